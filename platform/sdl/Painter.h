#pragma once
// 2D drawing on the 1080 x 1920 canvas through SDL_Renderer.
//
// Round shapes (discs, rings, the corners of rounded rectangles) come from
// small anti-aliased textures made once per size; straight parts are filled
// rectangles; other shapes are SDL_RenderGeometry triangles. With `soft
// edges` on, those triangles get a one-pixel fading rim so they look smooth;
// that costs little on a GPU but much on SDL's software renderer (it blends
// every triangle through a scratch surface), so the window turns it off there
// and draws opaque triangles without blending.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/UI.h"

namespace platform::sdl {

using engine::Color;
using engine::Rect;
using engine::Vec2;

// Canvas to output pixels: the letterboxed 9:16 area of the window.
struct CanvasMap {
  float scale = 1;
  float ox = 0, oy = 0;
  int outW = 1080, outH = 1920;
  Vec2 ToPixels(Vec2 p) const { return {ox + p.x * scale, oy + p.y * scale}; }
  Vec2 ToCanvas(Vec2 px) const { return {(px.x - ox) / scale, (px.y - oy) / scale}; }
  static CanvasMap Letterbox(int outW, int outH);
};

SDL_Color ToSdl(Color c);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float k);  // rgb scaled, alpha kept
Color WithAlpha(Color c, float a);

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  void SetSoftEdges(bool on) { soft_ = on; }
  bool softEdges() const { return soft_; }

  void Begin(const CanvasMap& map);
  const CanvasMap& map() const { return map_; }

  // An extra scale about a canvas point for what follows (counter pulses).
  void PushScale(Vec2 pivot, float k);
  void PopScale();
  // A shift by a canvas offset for what follows (a refused button's shake);
  // undone with PopScale.
  void PushShift(Vec2 canvasDelta);
  // Canvas point to pixels, through the pushed scales.
  Vec2 Px(Vec2 canvas) const;
  // Canvas length to pixels.
  float Len(float canvas) const { return canvas * scale_; }

  void FillRect(const Rect& r, Color c);
  void RoundRect(const Rect& r, float radius, Color c);
  void RoundRectRing(const Rect& r, float radius, float width, Color c);
  void Circle(Vec2 centre, float radius, Color c);
  // Angles in degrees, 0 to the right, growing clockwise on screen.
  void Arc(Vec2 centre, float radius, float width, float fromDeg, float toDeg, Color c);
  void Line(Vec2 a, Vec2 b, float width, Color c, bool roundCaps = true);
  // A convex polygon in canvas units.
  void Convex(std::span<const Vec2> points, Color c);
  // A polygon every point of which `centre` sees (a star, a heart).
  void Fan(Vec2 centre, std::span<const Vec2> points, Color c);

  // Pixel-space forms, for the board.
  void ConvexPx(std::span<const Vec2> px, Color c);
  // A rectangle in pixels, corners rounded by radius pixels.
  void RoundRectPx(float x, float y, float w, float h, float radius, Color c);

  void Flush();

  // Clipping in output pixels; a pushed clip is cut by the one it is inside.
  void PushClip(SDL_Rect px);
  void PopClip();

 private:
  // A disc (inner 0) or ring of `colour`, alpha = coverage. The colour is
  // baked in: SDL's software blitter is several times faster on a plain
  // alpha blit than on one with colour modulation.
  SDL_Texture* Disc(int outer, int inner, SDL_Color colour);
  void Triangle(Vec2 a, Vec2 b, Vec2 c, SDL_Color col);
  void Rim(std::span<const Vec2> px, SDL_Color solid);
  void Batch(bool blend);
  void FillPx(float x, float y, float w, float h, Color c);
  // A translucent colour over a large part of the output (the dimmed
  // screen under a panel), as one plain blit of a kept texture.
  bool Veil(const SDL_Rect& px, SDL_Color c);
  void CopyQuadrants(SDL_Texture* t, int r, float x, float y, float w, float h);

  SDL_Renderer* renderer_;
  bool soft_ = true;
  // SDL's software renderer: its blended fills go pixel by pixel, several
  // times slower than its blit of an opaque texture at a given alpha.
  bool software_ = false;
  SDL_Texture* veil_ = nullptr;
  int veilW_ = 0, veilH_ = 0;
  Uint32 veilRgb_ = 0;
  CanvasMap map_;
  struct Pushed {
    Vec2 pivot;  // pixels
    float k;
    Vec2 shift{};  // pixels
  };
  std::vector<Pushed> stack_;
  float scale_ = 1;  // canvas unit to pixels, with the pushed scales
  std::vector<SDL_Vertex> verts_;
  bool batchBlend_ = true;
  std::vector<SDL_Rect> clips_;
  std::vector<Vec2> scratch_, normals_;
  struct DiscKey {
    int outer, inner;
    Uint32 colour;
    friend bool operator<(const DiscKey& a, const DiscKey& b) {
      if (a.outer != b.outer) return a.outer < b.outer;
      if (a.inner != b.inner) return a.inner < b.inner;
      return a.colour < b.colour;
    }
  };
  struct DiscEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t used = 0;
  };
  std::map<DiscKey, DiscEntry> discs_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
