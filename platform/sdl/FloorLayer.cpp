#include "platform/sdl/FloorLayer.h"

namespace platform::sdl {

FloorLayer::~FloorLayer() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool FloorLayer::BeginPaint(const SDL_Rect& band) {
  valid_ = false;
  if (band.w <= 0 || band.h <= 0) return false;
  if (!texture_ || band.w != band_.w || band.h != band_.h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, band.w, band.h);
    if (!texture_) return false;
    // Copied as it is: the floor covers its band, backdrop and all.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  band_ = band;
  return SDL_SetRenderTarget(renderer_, texture_) == 0;
}

void FloorLayer::EndPaint(std::uint64_t key) {
  SDL_SetRenderTarget(renderer_, nullptr);
  key_ = key;
  valid_ = true;
}

void FloorLayer::Show() const {
  if (texture_ && valid_) SDL_RenderCopy(renderer_, texture_, nullptr, &band_);
}

void FloorLayer::Show(const SDL_Rect& part) const {
  SDL_Rect cut;
  if (!texture_ || !valid_ || !SDL_IntersectRect(&part, &band_, &cut)) return;
  // Pixel for pixel, so a part shows just what the whole would there.
  const SDL_Rect from{cut.x - band_.x, cut.y - band_.y, cut.w, cut.h};
  SDL_RenderCopy(renderer_, texture_, &from, &cut);
}

}  // namespace platform::sdl
