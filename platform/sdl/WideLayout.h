#pragma once
// The portrait canvas laid out across a wide window. The game builds every
// scene on its 1080 x 1920 canvas; in a window wider than it is tall the
// front end shows the scene's parts side by side instead of letterboxed: the
// board (or the menu's level select) large on the left, the bars above and
// below it stacked in a column on the right. Each part keeps its own scale,
// so the layout is the same game, only placed differently; what covers the
// whole canvas (a result, a question, an ad card) is shown over the middle
// of the window, with its dimmed screen across all of it.

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "platform/sdl/Painter.h"

namespace platform::sdl {

struct ScreenPart {
  engine::Rect canvas;  // the part of the portrait canvas
  SDL_Rect window;      // where it shows, in pixels
  CanvasMap map;        // canvas to pixels for it
  bool board = false;   // the camera's part
};

class ScreenLayout {
 public:
  // Wide when the output is clearly wider than tall; else one letterboxed part.
  static ScreenLayout For(std::string_view scene, int outW, int outH);

  bool wide() const { return wide_; }
  const std::vector<ScreenPart>& parts() const { return parts_; }
  // The letterboxed whole canvas: what covers the whole canvas goes there.
  const CanvasMap& whole() const { return whole_; }
  // The canvas rectangle that covers the whole window through whole().
  engine::Rect WindowInCanvas() const;
  // The canvas point under a pixel; nothing over the gaps between parts.
  // With `covered` (a card or a question over the scene), through whole().
  std::optional<engine::Vec2> ToCanvas(engine::Vec2 px, bool covered) const;

 private:
  bool wide_ = false;
  std::vector<ScreenPart> parts_;
  CanvasMap whole_;
};

// Something covers the whole canvas now: a shown element drawn as a dimmed
// screen over all of it.
bool CanvasCovered();
bool CoversCanvas(const engine::GameObject& element);

}  // namespace platform::sdl
