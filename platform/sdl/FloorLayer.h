#pragma once
// The board's floor, with the backdrop under it, kept as a picture of the
// board's band of the window: painted again only when what it shows changes
// (the board, the camera, the output), and copied into every other frame. A floor is hundreds of faces; filling
// them anew each frame is most of a software frame.

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

class FloorLayer {
 public:
  explicit FloorLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~FloorLayer();
  FloorLayer(const FloorLayer&) = delete;
  FloorLayer& operator=(const FloorLayer&) = delete;

  // The kept picture shows `key` on the board's band `band` of the output.
  bool Fresh(std::uint64_t key, const SDL_Rect& band) const {
    return texture_ && valid_ && key == key_ && band.x == band_.x && band.y == band_.y && band.w == band_.w &&
           band.h == band_.h;
  }
  // Points drawing at the layer, a picture of the band alone (whose top
  // left is the band's); false where the renderer has no picture to give,
  // and drawing stays on the screen.
  bool BeginPaint(const SDL_Rect& band);
  // Back to the screen; the layer now shows `key`.
  void EndPaint(std::uint64_t key);
  // Copies the layer to its band on the screen; with `part`, only the
  // pixels of the band inside it.
  void Show() const;
  void Show(const SDL_Rect& part) const;
  bool usable() const { return texture_ != nullptr && valid_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect band_{0, 0, 0, 0};
  std::uint64_t key_ = 0;
  bool valid_ = false;
};

}  // namespace platform::sdl
