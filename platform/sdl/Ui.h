#pragma once
// The UI model drawn over the board: every shown element, parents before
// their children, in the look its UIStyle names.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/Object.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/Text.h"

namespace engine {
class UIRect;
}  // namespace engine

namespace platform::sdl {

class UiView {
 public:
  // Off: panels appear at once (screenshots of a scripted run).
  void SetAnimation(bool on) { animate_ = on; }

  // Which elements a call draws: all, the scene up to the first element
  // that covers the whole canvas, or that element and all after it.
  enum class Pass { All, Scene, Cover };

  // With `only`, elements that do not reach that canvas rectangle are
  // skipped (their state is still followed). A frame drawn in several calls
  // (a wide window's parts) passes `newFrame` false after its first.
  void Draw(Painter& painter, TextRenderer& text, const Rect* only = nullptr, Pass pass = Pass::All,
            bool newFrame = true);
  // Where a covering element's dimmed screen reaches in canvas units (the
  // whole window of a wide layout); none: its own rectangle.
  void SetCoverArea(std::optional<Rect> area) { coverArea_ = area; }
  // Something in the UI still moves by itself.
  bool busy() const { return busy_; }
  // The texts of the shown elements, in the order a drawing fits them, at
  // the size each starts from on an output of that scale.
  static std::vector<TextRenderer::Wanted> TextsShown(float scale);

 private:
  void DrawTree(const engine::GameObject& o);
  void DrawElement(const engine::GameObject& o);
  void DrawOverlay(const engine::GameObject& o, const engine::UIRect& r);
  // Seconds since the element came into view this time.
  float ShownFor(const engine::GameObject& o);

  struct Seen {
    std::weak_ptr<const engine::GameObject> object;
    double since = 0;
    std::uint64_t pass = 0;
  };

  Painter* painter_ = nullptr;
  const Rect* only_ = nullptr;
  TextRenderer* text_ = nullptr;
  bool animate_ = true;
  Pass pass_kind_ = Pass::All;
  bool covered_ = false;  // the traversal has reached a covering element
  std::optional<Rect> coverArea_;
  bool busy_ = false;
  std::uint64_t pass_ = 0;
  std::unordered_map<const engine::GameObject*, Seen> seen_;
};

}  // namespace platform::sdl
