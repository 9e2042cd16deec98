#include "platform/sdl/FloorLayer.h"

namespace platform::sdl {

FloorLayer::~FloorLayer() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool FloorLayer::BeginPaint(int outW, int outH) {
  valid_ = false;
  if (!texture_ || outW != w_ || outH != h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH);
    w_ = outW;
    h_ = outH;
    if (!texture_) return false;
    // Copied as it is: the floor covers its band, backdrop and all.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  return SDL_SetRenderTarget(renderer_, texture_) == 0;
}

void FloorLayer::EndPaint(std::uint64_t key) {
  SDL_SetRenderTarget(renderer_, nullptr);
  key_ = key;
  valid_ = true;
}

void FloorLayer::Show(const SDL_Rect& band) const {
  if (texture_ && band.w > 0 && band.h > 0) SDL_RenderCopy(renderer_, texture_, &band, &band);
}

}  // namespace platform::sdl
