#include "platform/web/PageState.h"

#include "engine/Object.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/Json.h"
#include "platform/headless/Tap.h"
#include "platform/sdl/Painter.h"

namespace platform::web {

namespace {

// Canvas units to CSS pixels of the page.
struct PageMap {
  explicit PageMap(SDL_Window* window) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &pw, &ph);
    map = sdl::CanvasMap::Letterbox(pw, ph);
    perPixel = pw > 0 ? static_cast<float>(ww) / static_cast<float>(pw) : 1;
  }
  engine::Vec2 ToPage(engine::Vec2 canvas) const {
    const engine::Vec2 px = map.ToPixels(canvas);
    return {px.x * perPixel, px.y * perPixel};
  }
  float Scale() const { return map.scale * perPixel; }
  sdl::CanvasMap map;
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
      e.Add("w", Json::FromFloat(r->rect.w * page.Scale()));
      e.Add("h", Json::FromFloat(r->rect.h * page.Scale()));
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
