#pragma once
// The board's floor, with the backdrop under it, kept as a picture: painted
// again only when what it shows changes (the board, the camera, the output),
// and copied into every other frame. A floor is hundreds of faces; filling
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

  // The kept picture shows `key` at an output of outW x outH.
  bool Fresh(std::uint64_t key, int outW, int outH) const {
    return texture_ && valid_ && key == key_ && outW == w_ && outH == h_;
  }
  // Points drawing at the layer (the size of the output); false where the
  // renderer has no picture to give, and drawing stays on the screen.
  bool BeginPaint(int outW, int outH);
  // Back to the screen; the layer now shows `key`.
  void EndPaint(std::uint64_t key);
  // Copies the band of the layer to the same place on the screen.
  void Show(const SDL_Rect& band) const;
  bool usable() const { return texture_ != nullptr && valid_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  std::uint64_t key_ = 0;
  bool valid_ = false;
};

}  // namespace platform::sdl
