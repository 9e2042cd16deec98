#include "platform/sdl/WideLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/UI.h"
#include "engine/World.h"

namespace platform::sdl {

namespace {

using engine::Rect;

// Where each scene's parts lie on the portrait canvas: the large one (the
// board, or the menu's title and level select) and the bars above and below it.
struct SceneParts {
  Rect top;     // empty: none
  Rect large;
  Rect bottom;
  bool board;
};

SceneParts PartsOf(std::string_view scene) {
  const float W = engine::kCanvasWidth, H = engine::kCanvasHeight;
  if (scene == "02Game" || scene == "04Test") return {{0, 0, W, 370}, {0, 370, W, 860}, {0, 1230, W, H - 1230}, true};
  if (scene == "03Create") return {{0, 0, W, 380}, {0, 380, W, 900}, {0, 1280, W, H - 1280}, true};
  // The menu: the header, title and level select, then what starts and opens.
  return {{}, {0, 0, W, 1180}, {0, 1180, W, H - 1180}, false};
}

// A uniform scale and shift that fits `canvas` into `box`, centred.
CanvasMap Fit(const Rect& canvas, const SDL_Rect& box, int outW, int outH) {
  CanvasMap m;
  m.outW = outW;
  m.outH = outH;
  m.scale = std::min(static_cast<float>(box.w) / canvas.w, static_cast<float>(box.h) / canvas.h);
  m.ox = std::floor(static_cast<float>(box.x) + (static_cast<float>(box.w) - canvas.w * m.scale) * 0.5f - canvas.x * m.scale);
  m.oy = std::floor(static_cast<float>(box.y) + (static_cast<float>(box.h) - canvas.h * m.scale) * 0.5f - canvas.y * m.scale);
  return m;
}

SDL_Rect Shown(const Rect& canvas, const CanvasMap& m) {
  const engine::Vec2 a = m.ToPixels({canvas.x, canvas.y}), b = m.ToPixels({canvas.x + canvas.w, canvas.y + canvas.h});
  const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
  return {x0, y0, static_cast<int>(std::lround(b.x)) - x0, static_cast<int>(std::lround(b.y)) - y0};
}

}  // namespace

ScreenLayout ScreenLayout::For(std::string_view scene, int outW, int outH) {
  ScreenLayout l;
  l.whole_ = CanvasMap::Letterbox(outW, outH);
  // A window up to a little wider than square keeps the portrait layout.
  l.wide_ = outW * 5 > outH * 6;
  if (!l.wide_) {
    l.parts_.push_back({{0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, {0, 0, outW, outH}, l.whole_, true});
    return l;
  }
  const SceneParts s = PartsOf(scene);
  const int margin = outH / 40;
  // The large part takes what the column beside it leaves.
  const int columnW = static_cast<int>(std::lround(static_cast<float>(outW) * 0.38f));
  const SDL_Rect left{margin, margin, outW - columnW - 2 * margin, outH - 2 * margin};
  const CanvasMap large = Fit(s.large, left, outW, outH);
  l.parts_.push_back({s.large, Shown(s.large, large), large, s.board});
  // The bars share one scale, stacked and centred in the column.
  const float stackH = s.top.h + s.bottom.h;
  const SDL_Rect column{outW - columnW - margin, margin, columnW, outH - 2 * margin};
  const float k = std::min(static_cast<float>(column.w) / engine::kCanvasWidth, static_cast<float>(column.h) / stackH);
  const float y0 = static_cast<float>(column.y) + (static_cast<float>(column.h) - stackH * k) * 0.5f;
  const float x0 = static_cast<float>(column.x) + (static_cast<float>(column.w) - engine::kCanvasWidth * k) * 0.5f;
  float y = y0;
  for (const Rect& bar : {s.top, s.bottom}) {
    if (bar.h <= 0) continue;
    CanvasMap m = l.whole_;
    m.scale = k;
    m.ox = std::floor(x0 - bar.x * k);
    m.oy = y - bar.y * k;  // the bar's top on a whole pixel row
    const SDL_Rect shown = Shown(bar, m);
    l.parts_.push_back({bar, shown, m, false});
    // The next bar begins on the pixel row after this one, never on it.
    y = static_cast<float>(shown.y + shown.h);
  }
  return l;
}

engine::Rect ScreenLayout::WindowInCanvas() const {
  const engine::Vec2 a = whole_.ToCanvas({0, 0});
  const engine::Vec2 b = whole_.ToCanvas({static_cast<float>(whole_.outW), static_cast<float>(whole_.outH)});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

std::optional<engine::Vec2> ScreenLayout::ToCanvas(engine::Vec2 px, bool covered) const {
  if (!wide_ || covered) return whole_.ToCanvas(px);
  for (const ScreenPart& p : parts_) {
    const SDL_Point at{static_cast<int>(px.x), static_cast<int>(px.y)};
    if (SDL_PointInRect(&at, &p.window)) return p.map.ToCanvas(px);
  }
  return std::nullopt;
}

bool CoversCanvas(const engine::GameObject& element) {
  auto* r = element.GetComponent<engine::UIRect>();
  return r && r->style == engine::UIStyle::Overlay && r->rect.x <= 0 && r->rect.y <= 0 &&
         r->rect.w >= engine::kCanvasWidth && r->rect.h >= engine::kCanvasHeight;
}

bool CanvasCovered() {
  for (auto& o : engine::W().Objects())
    if (!o->destroyed() && engine::UI::Visible(*o) && CoversCanvas(*o)) return true;
  return false;
}

}  // namespace platform::sdl
