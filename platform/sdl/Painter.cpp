/*
 * Draws flat shapes, given in canvas units, on an SDL renderer. Points go through Px, which
 * applies the letterbox map and then the stacked scales and shifts; lengths are multiplied by
 * scale_. Polygons, lines and partial arcs gather as triangles in verts_, while rectangles, round
 * corners and whole discs go straight to the renderer as fills and cached textures. To keep the
 * painting order, the batch is flushed before each direct draw, clip change or change of blend
 * mode. A frame starts with Begin and needs a Flush after its last shape, since Begin discards
 * triangles still waiting.
 */
#include "platform/sdl/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sdl {

namespace {

constexpr float kRimPx = 1.0f;
// A threshold for clearing out, not a hard limit: discs used in the last frames stay even when
// there are more.
constexpr std::size_t kMaxDiscs = 256;

// Adding a half rounds to the nearest step: 0.5 gives 128. Values outside 0 to 1 are clamped, so
// overbright colours are fine up to here.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Vertex V(Vec2 p, SDL_Color c) { return SDL_Vertex{{p.x, p.y}, c, {0, 0}}; }

// Outward normals of a closed path, whichever way it winds.
void Normals(std::span<const Vec2> p, std::vector<Vec2>& out) {
  const std::size_t n = p.size();
  out.resize(n);
  float area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = p[i], b = p[(i + 1) % n];
    // Sums to twice the signed area; only its sign matters, to tell the winding.
    area += a.x * b.y - b.x * a.y;
  }
  const float sign = area >= 0 ? 1.0f : -1.0f;
  auto edgeNormal = [sign](Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float l = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points have no direction; a zero normal avoids the division and leaves the corner
    // to the neighbouring edge.
    if (l < 1e-6f) return Vec2{0, 0};
    // With positive area (clockwise on a y-down screen) the outside lies to
    // the left of each edge.
    return Vec2{d.y / l * sign, -d.x / l * sign};
  };
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 n1 = edgeNormal(p[(i + n - 1) % n], p[i]), n2 = edgeNormal(p[i], p[(i + 1) % n]);
    Vec2 m = n1 + n2;
    float l = std::sqrt(m.x * m.x + m.y * m.y);
    // The two normals cancel where the path doubles back on itself, so there is no middle
    // direction to take.
    if (l < 1e-6f) {
      out[i] = n2;
      continue;
    }
    m = m * (1.0f / l);
    // Keep the rim about a pixel wide at sharp corners too, within reason.
    float c = m.x * n2.x + m.y * n2.y;
    // c is the cosine between the corner's direction and the edge's normal. A right angle has c =
    // 0.71 and a normal 1.41 long, which puts the rim one pixel off both edges; the cap stops a
    // needle-sharp corner at about 2.9.
    out[i] = m * (c > 0.35f ? 1.0f / c : 1.0f / 0.35f);
  }
}

}  // namespace

// The smaller ratio wins, so the whole canvas fits and the rest becomes bars on two sides. The
// offsets are floored to whole pixels: 101 spare pixels leave 50 before the canvas and 51 after.
CanvasMap CanvasMap::Letterbox(int outW, int outH) {
  CanvasMap m;
  m.outW = outW;
  m.outH = outH;
  float sx = static_cast<float>(outW) / engine::kCanvasWidth;
  float sy = static_cast<float>(outH) / engine::kCanvasHeight;
  m.scale = std::min(sx, sy);
  m.ox = std::floor((static_cast<float>(outW) - engine::kCanvasWidth * m.scale) * 0.5f);
  m.oy = std::floor((static_cast<float>(outH) - engine::kCanvasHeight * m.scale) * 0.5f);
  return m;
}

SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Blends alpha as well. t is not clamped, so a value outside 0 to 1 runs past the two colours.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // Stays false without a renderer or when the query fails; FillPx then never takes the veil path.
  software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

// The renderer is not ours to destroy, but it must outlive the painter, because these textures
// belong to it.
Painter::~Painter() {
  for (auto& [k, d] : discs_) SDL_DestroyTexture(d.texture);
  if (veil_) SDL_DestroyTexture(veil_);
}

void Painter::Begin(const CanvasMap& map) {
  map_ = map;
  ++frame_;
  stack_.clear();
  // Clips left from the last frame are still set in the renderer, so clearing the stack alone
  // would leave drawing cut off.
  if (!clips_.empty()) {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  scale_ = map.scale;
  verts_.clear();
}

// The pivot is stored in pixels, as moved by the entries already stacked, so nested scales
// compose. With the pivot at pixel 100 and k = 1.5, a point at 120 lands on 130. k must not be
// zero, as PopScale divides by it.
void Painter::PushScale(Vec2 pivot, float k) {
  Vec2 p = Px(pivot);
  stack_.push_back({p, k});
  scale_ *= k;
}

// The delta is turned into pixels at the scale in force now: 10 units at scale 2 move things by 20
// pixels. Its k of 1 lets PopScale remove a shift as well.
void Painter::PushShift(Vec2 canvasDelta) { stack_.push_back({{0, 0}, 1, canvasDelta * scale_}); }

void Painter::PopScale() {
  if (stack_.empty()) return;
  scale_ /= stack_.back().k;
  stack_.pop_back();
}

Vec2 Painter::Px(Vec2 canvas) const {
  Vec2 p = map_.ToPixels(canvas);
  // Oldest entry first: each pivot was worked out with just the entries below it applied.
  for (const auto& s : stack_) p = s.pivot + (p - s.pivot) * s.k + s.shift;
  return p;
}

// Takes output pixels, not canvas units. A nested clip can only narrow the one around it; without
// overlap it is kept with zero size, so clips pushed inside it come out empty too.
void Painter::PushClip(SDL_Rect px) {
  // Triangles already gathered belong under the old clip.
  Flush();
  if (!clips_.empty()) {
    SDL_Rect cut;
    if (!SDL_IntersectRect(&clips_.back(), &px, &cut)) cut = {px.x, px.y, 0, 0};
    px = cut;
  }
  clips_.push_back(px);
  // SDL treats an empty clip as none at all; one pixel off screen clips all.
  SDL_Rect r = px.w > 0 && px.h > 0 ? px : SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::PopClip() {
  Flush();
  if (!clips_.empty()) clips_.pop_back();
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    // The clip returned to may itself be empty and needs the same off-screen pixel as in PushClip.
    SDL_Rect r = clips_.back().w > 0 && clips_.back().h > 0 ? clips_.back() : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
  }
}

// To be called before adding triangles: one batch has one blend mode, so a change sends off what
// was gathered under the other.
void Painter::Batch(bool blend) {
  if (!verts_.empty() && batchBlend_ != blend) Flush();
  batchBlend_ = blend;
}

void Painter::Flush() {
  if (verts_.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, batchBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  // Without an index list, every three vertices make one triangle, so whatever fills verts_ must
  // add them in threes.
  SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
  verts_.clear();
}

void Painter::Triangle(Vec2 a, Vec2 b, Vec2 c, SDL_Color col) {
  verts_.push_back(V(a, col));
  verts_.push_back(V(b, col));
  verts_.push_back(V(c, col));
}

// Softens the outline with a strip along each edge that fades from the solid colour to alpha 0,
// one pixel outside the shape. It needs a blending batch, which callers get by passing soft_ to
// Batch.
void Painter::Rim(std::span<const Vec2> px, SDL_Color solid) {
  Normals(px, normals_);
  SDL_Color clear = solid;
  clear.a = 0;
  const std::size_t n = px.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    Vec2 a = px[i], b = px[j];
    Vec2 ao = a + normals_[i] * kRimPx, bo = b + normals_[j] * kRimPx;
    verts_.push_back(V(a, solid));
    verts_.push_back(V(b, solid));
    verts_.push_back(V(bo, clear));
    verts_.push_back(V(a, solid));
    verts_.push_back(V(bo, clear));
    verts_.push_back(V(ao, clear));
  }
}

void Painter::ConvexPx(std::span<const Vec2> px, Color c) {
  // An alpha this low comes to at most 1 of 255, so the shape is skipped.
  if (px.size() < 3 || c.a <= 0.002f) return;
  SDL_Color s = ToSdl(c);
  Batch(soft_ || s.a < 255);
  // A fan from the first point: five points make three triangles. This covers the shape correctly
  // only if it is convex.
  for (std::size_t i = 1; i + 1 < px.size(); ++i) Triangle(px[0], px[i], px[i + 1], s);
  if (soft_) Rim(px, s);
}

void Painter::Convex(std::span<const Vec2> points, Color c) {
  std::vector<Vec2> px;
  px.reserve(points.size());
  for (Vec2 p : points) px.push_back(Px(p));
  ConvexPx(px, c);
}

void Painter::Fan(Vec2 centre, std::span<const Vec2> points, Color c) {
  if (points.size() < 3 || c.a <= 0.002f) return;
  std::vector<Vec2> px;
  px.reserve(points.size());
  for (Vec2 p : points) px.push_back(Px(p));
  Vec2 m = Px(centre);
  SDL_Color s = ToSdl(c);
  Batch(soft_ || s.a < 255);
  // One triangle per edge, the last closing back to the first point. The outline may be concave as
  // long as the centre sees every edge.
  for (std::size_t i = 0; i < px.size(); ++i) Triangle(m, px[i], px[(i + 1) % px.size()], s);
  if (soft_) Rim(px, s);
}

void Painter::FillPx(float x, float y, float w, float h, Color c) {
  if (w <= 0 || h <= 0 || c.a <= 0.002f) return;
  Flush();
  SDL_Color s = ToSdl(c);
  const SDL_Rect whole{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
  // On the software renderer, a translucent fill of at least a quarter of the output goes through
  // the veil texture: on 1000 by 800 that is from 200,000 pixels. If Veil fails, the plain fill
  // below does the job.
  if (software_ && s.a < 255 && whole.w * whole.h * 4 >= map_.outW * map_.outH && Veil(whole, s)) return;
  SDL_SetRenderDrawBlendMode(renderer_, s.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
}

// Keeps one opaque texture of the last size and colour and puts the transparency in the alpha
// modulation, so a fade rewrites no pixels. A new colour refills it; a new size makes it anew.
bool Painter::Veil(const SDL_Rect& px, SDL_Color c) {
  const Uint32 rgb = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
  if (!veil_ || px.w != veilW_ || px.h != veilH_ || rgb != veilRgb_) {
    if (!veil_ || px.w != veilW_ || px.h != veilH_) {
      if (veil_) SDL_DestroyTexture(veil_);
      veil_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, px.w, px.h);
      veilW_ = px.w;
      veilH_ = px.h;
      if (!veil_) return false;
      SDL_SetTextureBlendMode(veil_, SDL_BLENDMODE_BLEND);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(veil_, nullptr, &pixels, &pitch) != 0) {
      // Dropped rather than kept unfilled: if its size and colour matched the next call, it would
      // be drawn without ever being written.
      SDL_DestroyTexture(veil_);
      veil_ = nullptr;
      return false;
    }
    for (int y = 0; y < px.h; ++y) {
      // The pitch is in bytes and may be wider than the row, so rows are stepped in bytes.
      auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
      std::fill(row, row + px.w, rgb);
    }
    SDL_UnlockTexture(veil_);
    veilRgb_ = rgb;
  }
  SDL_SetTextureAlphaMod(veil_, c.a);
  return SDL_RenderCopy(renderer_, veil_, nullptr, &px) == 0;
}

void Painter::FillRect(const Rect& r, Color c) {
  Vec2 a = Px({r.x, r.y}), b = Px({r.x + r.w, r.y + r.h});
  // Edges are rounded, not sizes, so rectangles sharing an edge meet without a gap: 10.4 to 15.6
  // fills 10 to 16, and a neighbour starting at 15.6 begins at 16.
  float x0 = std::round(a.x), y0 = std::round(a.y), x1 = std::round(b.x), y1 = std::round(b.y);
  FillPx(x0, y0, x1 - x0, y1 - y0, c);
}

// Returns a square texture of side 2 * outer, a ring if inner is above 0, with colour and alpha
// baked in. The cache owns it; null means it could not be made, and that is not remembered.
SDL_Texture* Painter::Disc(int outer, int inner, SDL_Color colour) {
  DiscKey key{outer, inner,
              (Uint32{colour.a} << 24) | (Uint32{colour.r} << 16) | (Uint32{colour.g} << 8) | Uint32{colour.b}};
  if (auto it = discs_.find(key); it != discs_.end()) {
    it->second.used = frame_;
    return it->second.texture;
  }
  if (discs_.size() >= kMaxDiscs) {
    // Drop what the last frames did not use (a pulse passes through many sizes).
    Flush();
    // Commands already queued may still use the textures about to be destroyed.
    SDL_RenderFlush(renderer_);
    for (auto it = discs_.begin(); it != discs_.end();) {
      // In frame 10 this drops discs last used in frame 7 or before.
      if (it->second.used + 2 < frame_) {
        SDL_DestroyTexture(it->second.texture);
        it = discs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  const int size = outer * 2;
  std::vector<Uint32> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  const float ro = static_cast<float>(outer), ri = static_cast<float>(inner);
  const Uint32 rgb = (Uint32{colour.r} << 16) | (Uint32{colour.g} << 8) | Uint32{colour.b};
  // One quadrant worked out, mirrored into the other three: a pixel's
  // distance from the centre is the same, bit for bit, in each.
  const auto at = [&](int x, int y) -> Uint32& {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
  };
  for (int y = 0; y < outer; ++y) {
    for (int x = 0; x < outer; ++x) {
      float dx = static_cast<float>(x) + 0.5f - ro, dy = static_cast<float>(y) + 0.5f - ro;
      float d = std::sqrt(dx * dx + dy * dy);
      // Coverage from the pixel centre's distance: with radius 10, a distance of 9.5 gives 1, 10
      // gives a half and 10.5 gives 0. The inner edge below works the other way round.
      float a = std::clamp(ro - d + 0.5f, 0.0f, 1.0f);
      if (inner > 0) a *= std::clamp(d - ri + 0.5f, 0.0f, 1.0f);
      a *= static_cast<float>(colour.a) / 255.0f;
      const Uint32 px = (static_cast<Uint32>(a * 255.0f + 0.5f) << 24) | rgb;
      at(x, y) = at(size - 1 - x, y) = at(x, size - 1 - y) = at(size - 1 - x, size - 1 - y) = px;
    }
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), size * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  discs_[key] = {t, frame_};
  return t;
}

// Puts the disc's four quarters, unscaled, in the corners of the box; r must be the outer radius
// the texture was made with.
void Painter::CopyQuadrants(SDL_Texture* t, int r, float x, float y, float w, float h) {
  const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
  const float fr = static_cast<float>(r);
  const SDL_FRect dst[4] = {{x, y, fr, fr}, {x + w - fr, y, fr, fr}, {x, y + h - fr, fr, fr}, {x + w - fr, y + h - fr, fr, fr}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopyF(renderer_, t, &src[i], &dst[i]);
}

void Painter::RoundRectPx(float x, float y, float w, float h, float radius, Color c) {
  if (c.a <= 0.002f) return;
  float x0 = std::round(x), y0 = std::round(y), x1 = std::round(x + w), y1 = std::round(y + h);
  float W = x1 - x0, H = y1 - y0;
  if (W <= 0 || H <= 0) return;
  int r = static_cast<int>(std::lround(std::clamp(radius, 0.0f, std::min(W, H) * 0.5f)));
  if (r < 1) {
    FillPx(x0, y0, W, H, c);
    return;
  }
  Flush();
  float fr = static_cast<float>(r);
  if (SDL_Texture* t = Disc(r, 0, ToSdl(c))) CopyQuadrants(t, r, x0, y0, W, H);
  // A 100 by 40 box with r = 10 gets a middle of 80 by 40 and two sides of 10 by 20 between the
  // corners, so no pixel takes a translucent colour twice. FillPx skips strips that shrink to
  // nothing.
  FillPx(x0 + fr, y0, W - 2 * fr, H, c);
  FillPx(x0, y0 + fr, fr, H - 2 * fr, c);
  FillPx(x1 - fr, y0 + fr, fr, H - 2 * fr, c);
}

void Painter::RoundRect(const Rect& r, float radius, Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 a = Px({r.x, r.y});
  RoundRectPx(a.x, a.y, r.w * scale_, r.h * scale_, radius * scale_, c);
}

void Painter::RoundRectRing(const Rect& rc, float radius, float width, Color c) {
  if (rc.w <= 0 || rc.h <= 0 || c.a <= 0.002f) return;
  Vec2 a = Px({rc.x, rc.y});
  float x0 = std::round(a.x), y0 = std::round(a.y);
  float x1 = std::round(a.x + rc.w * scale_), y1 = std::round(a.y + rc.h * scale_);
  float W = x1 - x0, H = y1 - y0;
  int wd = std::max(1, static_cast<int>(std::lround(width * scale_)));
  // The corners never pass half the shorter side, rounded down: a round
  // control's ring at an odd pixel size is still a ring, not a disc.
  const int half = static_cast<int>(std::floor(std::min(W, H) * 0.5f));
  int r = std::min(static_cast<int>(std::lround(std::max(radius * scale_, 0.0f))), half);
  // The corner must be at least as large as the ring is thick, or the inner radius r - wd would be
  // negative. A 10 by 10 box with width 6 gets r = 6, past its half of 5, and is filled whole.
  r = std::max(r, wd);
  if (r > half) {
    // Thicker than the box is wide: all ring.
    RoundRectPx(x0, y0, W, H, static_cast<float>(half), c);
    return;
  }
  Flush();
  float fr = static_cast<float>(r), fw = static_cast<float>(wd);
  if (SDL_Texture* t = Disc(r, r - wd, ToSdl(c))) CopyQuadrants(t, r, x0, y0, W, H);
  FillPx(x0 + fr, y0, W - 2 * fr, fw, c);
  FillPx(x0 + fr, y1 - fw, W - 2 * fr, fw, c);
  FillPx(x0, y0 + fr, fw, H - 2 * fr, c);
  FillPx(x1 - fw, y0 + fr, fw, H - 2 * fr, c);
}

void Painter::Circle(Vec2 centre, float radius, Color c) {
  Vec2 p = Px(centre);
  float rad = radius * scale_;
  if (rad < 0.5f || c.a <= 0.002f) return;
  int r = std::max(1, static_cast<int>(std::lround(rad)));
  SDL_Texture* t = Disc(r, 0, ToSdl(c));
  if (!t) return;
  Flush();
  // Whole pixels and the texture's own size: an unscaled blit is the fast one.
  SDL_Rect dst{static_cast<int>(std::lround(p.x)) - r, static_cast<int>(std::lround(p.y)) - r, 2 * r, 2 * r};
  SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

// The radius runs along the middle of the stroke. Angles start at the right and grow clockwise on
// screen; a negative span sweeps the other way.
void Painter::Arc(Vec2 centre, float radius, float width, float fromDeg, float toDeg, Color c) {
  if (c.a <= 0.002f) return;
  Vec2 p = Px(centre);
  float ro = (radius + width * 0.5f) * scale_;
  float ri = std::max(0.0f, (radius - width * 0.5f) * scale_);
  float span = toDeg - fromDeg;
  if (std::abs(span) >= 359.9f) {
    // A whole ring comes from a texture, smooth on every renderer.
    int r = std::max(1, static_cast<int>(std::lround(ro)));
    // At most r - 1, so that even a hairline ring keeps a pixel of thickness.
    int in = std::clamp(static_cast<int>(std::lround(ri)), 0, r - 1);
    SDL_Texture* t = Disc(r, in, ToSdl(c));
    if (!t) return;
    Flush();
    SDL_Rect dst{static_cast<int>(std::lround(p.x)) - r, static_cast<int>(std::lround(p.y)) - r, 2 * r, 2 * r};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    return;
  }
  // Segments follow the arc's length: a quarter turn at 100 pixels gets 22, while one at 10 pixels
  // is raised to 6.
  int seg = std::clamp(static_cast<int>(std::abs(span) / 360.0f * ro * 0.9f), 6, 120);
  SDL_Color s = ToSdl(c), z = s;
  z.a = 0;
  Batch(soft_ || s.a < 255);
  auto at = [&](int i, float r) {
    float a = (fromDeg + span * static_cast<float>(i) / static_cast<float>(seg)) * engine::kDeg2Rad;
    return Vec2{p.x + std::cos(a) * r, p.y + std::sin(a) * r};
  };
  for (int i = 0; i < seg; ++i) {
    Vec2 o0 = at(i, ro), o1 = at(i + 1, ro), i0 = at(i, ri), i1 = at(i + 1, ri);
    Triangle(o0, o1, i1, s);
    Triangle(o0, i1, i0, s);
    // The fade follows the radii, so no normals are needed. It runs along the outer and inner
    // curves; the two straight ends stay hard.
    if (soft_) {
      Vec2 oo0 = at(i, ro + kRimPx), oo1 = at(i + 1, ro + kRimPx);
      Vec2 ii0 = at(i, std::max(0.0f, ri - kRimPx)), ii1 = at(i + 1, std::max(0.0f, ri - kRimPx));
      verts_.push_back(V(o0, s));
      verts_.push_back(V(o1, s));
      verts_.push_back(V(oo1, z));
      verts_.push_back(V(o0, s));
      verts_.push_back(V(oo1, z));
      verts_.push_back(V(oo0, z));
      verts_.push_back(V(i0, s));
      verts_.push_back(V(i1, s));
      verts_.push_back(V(ii1, z));
      verts_.push_back(V(i0, s));
      verts_.push_back(V(ii1, z));
      verts_.push_back(V(ii0, z));
    }
  }
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color c, bool roundCaps) {
  Vec2 pa = Px(a), pb = Px(b);
  Vec2 d = pb - pa;
  float l = std::sqrt(d.x * d.x + d.y * d.y);
  // Too short to have a direction; the caps are left out as well.
  if (l < 1e-4f) return;
  float hw = width * 0.5f * scale_;
  // The line's perpendicular, half the width long, so the quad reaches equally to both sides.
  Vec2 n{-d.y / l * hw, d.x / l * hw};
  const Vec2 quad[4] = {pa + n, pb + n, pb - n, pa - n};
  ConvexPx(quad, c);
  if (roundCaps) {
    Circle(a, width * 0.5f, c);
    Circle(b, width * 0.5f, c);
  }
}

}  // namespace platform::sdl
