/*
 * Describes the running game as JSON, with positions in page coordinates. StateJson and CellJson
 * build a PageMap on each call, so scene, window size and cover are those of the moment. A canvas
 * point passes through the map of the layout part that holds it to output pixels, then through
 * perPixel to CSS pixels.
 */
#include "platform/web/PageState.h"

#include "engine/Object.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/Json.h"
#include "platform/headless/Tap.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/WideLayout.h"

namespace platform::web {

namespace {

// Canvas units to CSS pixels of the page, through the same layout the
// front end draws with (letterboxed, or in a wide window the scene's parts
// side by side).
struct PageMap {
  explicit PageMap(SDL_Window* window) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &pw, &ph);
    layout = sdl::ScreenLayout::For(engine::W().ActiveSceneName(), pw, ph);
    covered = sdl::CanvasCovered();
    // Output pixels can be denser than the page's: an 800 wide window with a 1600 wide output
    // gives 0.5, so pixel 600 is at 300. Without a renderer pw stays 0 and the factor is 1, which
    // avoids a division by zero.
    perPixel = pw > 0 ? static_cast<float>(ww) / static_cast<float>(pw) : 1;
  }
  const sdl::CanvasMap& MapAt(engine::Vec2 canvas) const {
    // The parts count only while nothing covers the canvas. A point in no part falls back to the
    // whole canvas map.
    if (layout.wide() && !covered)
      for (const sdl::ScreenPart& part : layout.parts())
        if (part.canvas.Contains(canvas)) return part.map;
    return layout.whole();
  }
  engine::Vec2 ToPage(engine::Vec2 canvas) const {
    const engine::Vec2 px = MapAt(canvas).ToPixels(canvas);
    return {px.x * perPixel, px.y * perPixel};
  }
  float Scale(engine::Vec2 canvas) const { return MapAt(canvas).scale * perPixel; }
  sdl::ScreenLayout layout;
  bool covered = false;
  float perPixel = 1;
};

Json Point(engine::Vec2 p) {
  Json j = Json::Object{};
  j.Add("x", Json::FromFloat(p.x));
  j.Add("y", Json::FromFloat(p.y));
  return j;
}

}  // namespace

std::string StateJson(SDL_Window* window) {
  const PageMap page(window);
  Json state = Json::Object{};
  state.Add("scene", engine::W().ActiveSceneName());
  Json prefs = Json::Object{};
  // A counter not yet stored reads as 0.
  for (const char* key : {"Heart", "Diamond", "Level", "Score", "Create"})
    prefs.Add(key, engine::Prefs().GetInt(key, 0));
  state.Add("prefs", std::move(prefs));
  Json ui = Json::Object{};
  for (engine::GameObject* o : engine::UI::Elements()) {
    if (!o || !engine::UI::Visible(*o)) continue;
    Json e = Json::Object{};
    if (auto* r = o->GetComponent<engine::UIRect>()) {
      const engine::Vec2 c = page.ToPage(r->rect.Center());
      e.Add("x", Json::FromFloat(c.x));
      e.Add("y", Json::FromFloat(c.y));
      // Size is scaled at the centre, as the position is, so both come from the same part even
      // when an edge lies in another.
      e.Add("w", Json::FromFloat(r->rect.w * page.Scale(r->rect.Center())));
      e.Add("h", Json::FromFloat(r->rect.h * page.Scale(r->rect.Center())));
    }
    if (auto* t = o->GetComponent<engine::Text>()) e.Add("text", t->text);
    if (auto* f = o->GetComponent<engine::InputField>()) e.Add("text", f->text);
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::InputField>())
      e.Add("reachable", engine::UI::Reachable(*o));
    ui.Add(o->name, std::move(e));
  }
  state.Add("ui", std::move(ui));
  return state.Dump();
}

std::string CellJson(SDL_Window* window, int x, int z) {
  std::string error;
  auto p = CellScreenPoint(x, z, &error);
  if (!p) {
    Json e = Json::Object{};
    e.Add("error", error);
    return e.Dump();
  }
  return Point(PageMap(window).ToPage(*p)).Dump();
}

}  // namespace platform::web
