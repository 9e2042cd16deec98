#include "platform/sdl/Renderer.h"

#include "platform/sdl/WideLayout.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/UI.h"
#include "engine/MainThread.h"
#include "engine/World.h"
#include "platform/sdl/Png.h"
#include "scenes/UiKit.h"

namespace platform::sdl {

namespace pal = game::ui::palette;

namespace {

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return true;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
}

Uint32 Pack(Color c) {
  auto b = [](float v) { return static_cast<Uint32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return 0xFF000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

struct Disc {
  Vec2 centre;
  float radius;
  Color colour;  // its alpha is how much it shows
};

// A soft vertical gradient, and on screens without a board a few large,
// faint discs so the menu does not look bare.
struct BackdropLook {
  Color a, b;
  std::array<Disc, 3> discs{};
  int discCount = 0;

  static BackdropLook Of(bool withCamera, Color top) {
    BackdropLook look;
    look.a = withCamera ? Mix(top, {1, 1, 1, 1}, 0.3f) : Color{0.96f, 0.975f, 0.99f, 1};
    look.b = withCamera ? Shade(top, 0.9f) : Shade(pal::kBackdrop, 0.96f);
    if (!withCamera) {
      look.discs = {Disc{{960, 260}, 300, WithAlpha(pal::kAccent, 0.06f)},
                    Disc{{120, 880}, 220, WithAlpha(pal::kWarm, 0.06f)},
                    Disc{{900, 1700}, 360, WithAlpha(pal::kGood, 0.05f)}};
      look.discCount = 3;
    }
    return look;
  }
};

// The part `part` (in backdrop pixels) of a backdrop `h` pixels high at
// `scale`; `line(y)` is where row y's pixels start, `dx` the column of the
// backdrop's left edge in them.
template <class Line>
void PaintBackdrop(const BackdropLook& look, float scale, const SDL_Rect& part, int h, int dx, Line line) {
  const int c0 = part.x, c1 = part.x + part.w;
  for (int y = part.y; y < part.y + part.h; ++y) {
    Color row = Mix(look.a, look.b, static_cast<float>(y) / static_cast<float>(std::max(1, h - 1)));
    Uint32 packed = Pack(row);
    Uint32* const px = line(y);
    std::fill(px + (dx + c0), px + (dx + c1), packed);
    for (int k = 0; k < look.discCount; ++k) {
      const Disc& d = look.discs[static_cast<std::size_t>(k)];
      float cy = d.centre.y * scale, cx = d.centre.x * scale, r = d.radius * scale;
      float dy = static_cast<float>(y) + 0.5f - cy;
      if (std::abs(dy) > r + 1) continue;
      // Only the pixels at the rim need the distance; the inside is one colour.
      float half = std::sqrt(std::max(0.0f, r * r - dy * dy));
      float inner = std::sqrt(std::max(0.0f, (r - 1) * (r - 1) - dy * dy));
      if (std::abs(dy) > r - 1) inner = 0;
      Uint32 inside = Pack(Mix(row, d.colour, d.colour.a));
      int x0 = std::max(c0, static_cast<int>(cx - half - 1)), x1 = std::min(c1, static_cast<int>(cx + half + 2));
      int i0 = std::max(c0, static_cast<int>(std::ceil(cx - inner))), i1 = std::min(c1, static_cast<int>(cx + inner));
      if (inner > 0 && i1 > i0) std::fill(px + (dx + i0), px + (dx + i1), inside);
      for (int x = x0; x < x1; ++x) {
        if (inner > 0 && x >= i0 && x < i1) {
          x = i1 - 1;
          continue;
        }
        float ddx = static_cast<float>(x) + 0.5f - cx;
        float cover = std::clamp(r - std::sqrt(ddx * ddx + dy * dy) + 0.5f, 0.0f, 1.0f);
        if (cover <= 0) continue;
        px[dx + x] = Pack(Mix(row, d.colour, d.colour.a * cover));
      }
    }
  }
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, bool live, SDL_Surface* screen)
    : renderer_(renderer), screen_(screen), floor_(renderer), painter_(renderer), text_(renderer) {
  board_.SetSmoothing(live);
  ui_.SetAnimation(live);
  prepareText_ = live;
  // Soft edges on every triangle are cheap on a GPU and for still pictures;
  // the software renderer in a live window goes without them.
  painter_.SetSoftEdges(!live || !IsSoftware(renderer));
  SDL_RendererInfo info{};
  cacheAllowed_ = live && IsSoftware(renderer) && SDL_GetRendererInfo(renderer, &info) == 0 &&
                  (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

FrameRenderer::~FrameRenderer() {
  if (backdrop_) SDL_DestroyTexture(backdrop_);
}

bool FrameRenderer::busy() const { return board_.busy() || ui_.busy(); }

namespace {

// A digest of what a frame shows, fed a word at a time: it runs over every
// shown component each frame.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Word(std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  }
  void Add(bool v) { Word(v ? 1 : 2); }
  void Add(int v) { Word(static_cast<std::uint32_t>(v)); }
  void Add(std::uintptr_t v) { Word(v); }
  void Add(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    Word(b);
  }
  void Add(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    Word(b);
  }
  void Add(std::string_view s) {
    Word(s.size());
    Word(std::hash<std::string_view>{}(s));
  }
  void Add(engine::Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(engine::Quat q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
};

}  // namespace

std::uint64_t FrameRenderer::Signature(int outW, int outH) const { return Digest(outW, outH, false); }

std::uint64_t FrameRenderer::UiSignature(int outW, int outH) const { return Digest(outW, outH, true); }

std::uint64_t FrameRenderer::Digest(int outW, int outH, bool uiOnly) const {
  Hash d;
  d.Add(outW);
  d.Add(outH);
  d.Add(reinterpret_cast<std::uintptr_t>(engine::UI::Selected()));
  d.Add(engine::UI::FocusRingShown());
  for (auto& sp : engine::W().Objects()) {
    const engine::GameObject& o = *sp;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    d.Add(reinterpret_cast<std::uintptr_t>(&o));
    for (auto& c : o.components()) {
      if (!c->alive()) continue;
      // The engine's shown components by their exact type: one call each.
      const void* type = c->ExactType();
      if (type == engine::UIRect::StaticType()) {
        auto* r = static_cast<const engine::UIRect*>(c.get());
        d.Add(r->rect.x), d.Add(r->rect.y), d.Add(r->rect.w), d.Add(r->rect.h);
        d.Add(static_cast<int>(r->style));
        d.Add(r->color);
        d.Add(r->icon.str());
        d.Add(r->cornerRadius);
      } else if (type == engine::Text::StaticType()) {
        auto* t = static_cast<const engine::Text*>(c.get());
        d.Add(t->text);
        d.Add(t->fontSize);
        d.Add(t->color);
        d.Add(static_cast<int>(t->align));
        d.Add(t->bold);
      } else if (type == engine::Button::StaticType()) {
        auto* b = static_cast<const engine::Button*>(c.get());
        d.Add(b->interactable);
        d.Add(b->pressed);
        d.Add(b->Shaking());
      } else if (type == engine::InputField::StaticType()) {
        auto* f = static_cast<const engine::InputField*>(c.get());
        d.Add(f->text);
        d.Add(f->placeholder);
        d.Add(f->interactable);
        d.Add(f->multiline);
      } else if (type == engine::MeshRenderer::StaticType()) {
        if (uiOnly) continue;
        auto* m = static_cast<const engine::MeshRenderer*>(c.get());
        d.Add(m->mesh.str());
        d.Add(m->color);
        d.Add(m->emission);
        d.Add(m->textureOffset.x), d.Add(m->textureOffset.y);
        d.Add(m->visible);
        d.Add(o.position());
        d.Add(o.rotation());
        d.Add(o.localScale);
      } else if (type == engine::Animator::StaticType()) {
        auto* a = static_cast<const engine::Animator*>(c.get());
        for (auto& p : a->Parameters()) d.Add(p.value);
      } else if (type == engine::ParticleSystem::StaticType()) {
        if (uiOnly) continue;
        auto* ps = static_cast<const engine::ParticleSystem*>(c.get());
        d.Add(ps->playing);
        d.Add(ps->started);
      } else if (type == engine::Camera::StaticType()) {
        auto* cam = static_cast<const engine::Camera*>(c.get());
        if (!uiOnly) {
          d.Add(o.position());
          d.Add(o.rotation());
        }
        d.Add(cam->fieldOfView);
        d.Add(cam->viewportY);
        d.Add(cam->viewportHeight);
        d.Add(cam->background);
      }
    }
  }
  return d.h;
}

void FrameRenderer::Backdrop(bool withCamera, Color top) {
  // The menu's backdrop is painted straight onto the software renderer's
  // screen: a picture of the window's size would be made (its pages zeroed
  // twice) and copied in each frame for what costs no more to paint.
  if (!withCamera && BackdropOnScreen(top)) return;
  if (!MakeBackdrop(withCamera, top)) return;
  // Floored: the floor layer paints with the map moved up, above the picture.
  SDL_Rect dst{static_cast<int>(std::floor(map_.ox)), static_cast<int>(std::floor(map_.oy)), backdropW_, backdropH_};
  SDL_RenderCopy(renderer_, backdrop_, nullptr, &dst);
}

SDL_Point FrameRenderer::CanvasPixels() const {
  return {static_cast<int>(std::lround(engine::kCanvasWidth * map_.scale)),
          static_cast<int>(std::lround(engine::kCanvasHeight * map_.scale))};
}

bool FrameRenderer::MakeBackdrop(bool withCamera, Color top) {
  const SDL_Point canvas = CanvasPixels();
  const int w = canvas.x, h = canvas.y;
  if (w <= 0 || h <= 0) return false;
  // Under a board the backdrop is a gradient from top to bottom alone: one
  // column of it, stretched across, instead of a picture of the window's size.
  const int texW = withCamera ? 1 : w;
  if (!backdrop_ || w != backdropW_ || h != backdropH_ || withCamera != backdropCamera_ || !(top == backdropTop_)) {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    // Painted straight into the texture's own memory: a buffer of the
    // window's size beside it would be zeroed and copied for nothing.
    backdrop_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texW, h);
    backdropW_ = w;
    backdropH_ = h;
    backdropCamera_ = withCamera;
    backdropTop_ = top;
    void* pixels = nullptr;
    int pitch = 0;
    if (backdrop_ && SDL_LockTexture(backdrop_, nullptr, &pixels, &pitch) != 0) {
      SDL_DestroyTexture(backdrop_);
      backdrop_ = nullptr;
    }
    if (!backdrop_) return false;
    PaintBackdrop(BackdropLook::Of(withCamera, top), map_.scale, {0, 0, texW, h}, h, 0, [&](int y) {
      return reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    });
    SDL_UnlockTexture(backdrop_);
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
  }
  return backdrop_ != nullptr;
}

bool FrameRenderer::BackdropOnScreen(Color top) {
  // Only where the renderer draws into that surface now (not into the floor
  // layer) and its pixels are the texture's own 32 bits.
  if (!screen_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  const Uint32 format = screen_->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  const SDL_Point canvas = CanvasPixels();
  const int w = canvas.x, h = canvas.y;
  if (w <= 0 || h <= 0) return true;
  const int ox = static_cast<int>(std::floor(map_.ox)), oy = static_cast<int>(std::floor(map_.oy));
  SDL_Rect out{0, 0, screen_->w, screen_->h};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&out, &clip, &out)) return true;
  }
  const SDL_Rect whole{ox, oy, w, h};
  SDL_Rect cut;
  if (!SDL_IntersectRect(&whole, &out, &cut)) return true;
  // What was asked of the renderer before lies under the backdrop.
  SDL_RenderFlush(renderer_);
  if (SDL_MUSTLOCK(screen_) && SDL_LockSurface(screen_) != 0) return false;
  auto* pixels = static_cast<unsigned char*>(screen_->pixels);
  const int pitch = screen_->pitch;
  PaintBackdrop(BackdropLook::Of(false, top), map_.scale, {cut.x - ox, cut.y - oy, cut.w, cut.h}, h, ox, [&](int y) {
    return reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y + oy) * pitch);
  });
  if (SDL_MUSTLOCK(screen_)) SDL_UnlockSurface(screen_);
  return true;
}

void FrameRenderer::BackdropPart(Color top, const SDL_Rect& part) {
  // Only the rows of the part, from the column the whole frame stretches
  // across: a clipped stretch of the whole would round its rows otherwise.
  if (!MakeBackdrop(true, top)) return;
  const SDL_Rect whole{static_cast<int>(std::floor(map_.ox)), static_cast<int>(std::floor(map_.oy)), backdropW_,
                       backdropH_};
  SDL_Rect cut;
  if (!SDL_IntersectRect(&whole, &part, &cut)) return;
  const SDL_Rect from{0, cut.y - whole.y, 1, cut.h};
  SDL_RenderCopy(renderer_, backdrop_, &from, &cut);
}

SDL_Rect FrameRenderer::BoardBand(const engine::Camera& cam, int outW, int outH) const {
  const float viewH = cam.viewportHeight > 0 ? cam.viewportHeight : engine::kCanvasHeight;
  int y0 = std::clamp(static_cast<int>(std::floor(map_.oy + cam.viewportY * map_.scale)), 0, outH);
  int y1 = std::clamp(static_cast<int>(std::ceil(map_.oy + (cam.viewportY + viewH) * map_.scale)), y0, outH);
  return {0, y0, outW, y1 - y0};
}

void FrameRenderer::UnderBoard(const engine::Camera& cam, const SDL_Rect& band, bool bars) {
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 34, 39, 52, 255);
    SDL_RenderFillRect(renderer_, &band);
  }
  Backdrop(true, cam.background);
}

bool FrameRenderer::FloorReady(const engine::Camera& cam, int outW, int outH, bool bars, bool* repainted) {
  // The floor and what lies under it, painted again only when the board,
  // the camera or the output changed.
  std::uint64_t key = board_.FloorKey(cam);
  for (float v : {map_.scale, map_.ox, map_.oy}) {
    std::uint32_t bits = 0;  // the float's bits (std::bit_cast, which the browser's libc++ lacks)
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 1099511628211ull;
  }
  key = (key ^ static_cast<std::uint64_t>(painter_.softEdges())) * 1099511628211ull;
  const SDL_Rect band = BoardBand(cam, outW, outH);
  if (floor_.Fresh(key, band)) return true;
  if (repainted) *repainted = true;
  if (!floor_.BeginPaint(band)) return false;
  // The layer holds the band alone: painted as the screen would be, moved up
  // by the band's top.
  const CanvasMap screen = map_;
  map_.oy -= static_cast<float>(band.y);
  const SDL_Rect layer{0, 0, band.w, band.h};
  painter_.Begin(map_);
  painter_.PushClip(layer);
  UnderBoard(cam, layer, bars);
  board_.Draw(painter_, cam, BoardView::Faces::Floor);
  painter_.PopClip();
  painter_.Flush();
  map_ = screen;
  floor_.EndPaint(key);
  return true;
}

void FrameRenderer::DrawWide(const ScreenLayout& layout) {
  engine::Camera* cam = engine::Camera::Main();
  // One colour across the window: the parts stand on it apart.
  const Color ground = cam ? Mix(cam->background, {1, 1, 1, 1}, 0.3f) : Color{0.96f, 0.975f, 0.99f, 1};
  const SDL_Color g = ToSdl(ground);
  SDL_SetRenderDrawColor(renderer_, g.r, g.g, g.b, 255);
  SDL_RenderClear(renderer_);
  bool first = true;
  for (const ScreenPart& part : layout.parts()) {
    map_ = part.map;
    painter_.Begin(map_);
    painter_.PushClip(part.window);
    if (part.board && cam) board_.Draw(painter_, *cam, BoardView::Faces::All);
    ui_.Draw(painter_, text_, &part.canvas, UiView::Pass::Scene, first);
    painter_.PopClip();
    first = false;
  }
  // A card or a question over the scene: in the middle, its dimmed screen
  // across the whole window.
  map_ = layout.whole();
  painter_.Begin(map_);
  ui_.SetCoverArea(layout.WindowInCanvas());
  ui_.Draw(painter_, text_, nullptr, UiView::Pass::Cover, false);
  ui_.SetCoverArea(std::nullopt);
  painter_.Flush();
  uiBusy_ = ui_.busy();
  cacheValid_ = false;
  screenKept_ = false;
  damagedWhole_ = true;
  text_.EndFrame();
}

namespace {

// The output pixels an element may paint: its rectangle with room for its
// shadow, rim and focus ring, as the UI's own reach test allows for.
SDL_Rect ControlBox(const CanvasMap& map, const Rect& r) {
  constexpr float kRoom = 48;
  const Vec2 a = map.ToPixels({r.x - kRoom, r.y - kRoom});
  const Vec2 b = map.ToPixels({r.x + r.w + kRoom, r.y + r.h + kRoom});
  const int x0 = static_cast<int>(std::floor(a.x)) - 2, y0 = static_cast<int>(std::floor(a.y)) - 2;
  return {x0, y0, static_cast<int>(std::ceil(b.x)) + 2 - x0, static_cast<int>(std::ceil(b.y)) + 2 - y0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Output pixels to canvas units.
Rect InCanvas(const CanvasMap& map, const SDL_Rect& px) {
  const Vec2 a = map.ToCanvas({static_cast<float>(px.x), static_cast<float>(px.y)});
  const Vec2 b = map.ToCanvas({static_cast<float>(px.x + px.w), static_cast<float>(px.y + px.h)});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

void FrameRenderer::Draw(int outW, int outH) {
  if (const ScreenLayout layout = ScreenLayout::For(engine::W().ActiveSceneName(), outW, outH); layout.wide()) {
    DrawWide(layout);
    return;
  }
  map_ = CanvasMap::Letterbox(outW, outH);
  // The first frame is mostly new text: its lines are measured and drawn
  // beside the painting.
  if (prepareText_ && text_.fresh()) text_.Prepare(UiView::TextsShown(map_.scale));
  const SDL_Point canvas = CanvasPixels();
  const int w = canvas.x, h = canvas.y;
  const bool bars = w < outW || h < outH || map_.ox > 0 || map_.oy > 0;
  auto clearBars = [&] {
    // Beyond the 9:16 area: a deep slate that frames the game.
    SDL_SetRenderDrawColor(renderer_, 34, 39, 52, 255);
    SDL_RenderClear(renderer_);
  };
  engine::Camera* cam = engine::Camera::Main();
  const bool useCache = cam && cacheAllowed_ && !uiBusy_;
  if (!useCache) {
    // A moving UI is painted whole; the floor may still come from its layer.
    const bool layered = cam && cacheAllowed_ && FloorReady(*cam, outW, outH, bars);
    if (bars) clearBars();
    painter_.Begin(map_);
    Backdrop(cam != nullptr, cam ? cam->background : Color{});
    if (layered) floor_.Show();
    if (cam) board_.Draw(painter_, *cam, layered ? BoardView::Faces::AboveFloor : BoardView::Faces::All);
    ui_.Draw(painter_, text_);
    painter_.Flush();
    uiBusy_ = ui_.busy();
    cacheValid_ = false;
    screenKept_ = false;
    damagedWhole_ = true;
    text_.EndFrame();
    return;
  }

  // The software renderer in a window: what lies above and below the board
  // (backdrop and controls) stays in the window's own memory from the last
  // frame while it does not change, so a frame paints only the board and
  // what reaches into it. When it changes (or what was presented is gone),
  // the whole UI is painted straight onto the screen; the band is painted
  // over just below, as in every frame.
  const std::uint64_t sig = UiSignature(outW, outH);
  const bool kept = cacheValid_ && screenKept_ && outW == cacheW_ && outH == cacheH_;
  // The controls are compared in every frame, so the next frame compares
  // with what is on screen.
  const bool controlsKnown = NoteControls(*cam);
  damagedWhole_ = !kept || (sig != cacheSig_ && !controlsKnown);
  if (damagedWhole_) {
    clearBars();
    painter_.Begin(map_);
    Backdrop(true, cam->background);
    ui_.Draw(painter_, text_);
    painter_.Flush();
    cacheValid_ = true;
    screenKept_ = true;
    controlChanges_.clear();
  }
  cacheSig_ = sig;
  cacheW_ = outW;
  cacheH_ = outH;
  const SDL_Rect band = BoardBand(*cam, outW, outH);
  bool floorRepainted = false;
  const bool layered = FloorReady(*cam, outW, outH, bars, &floorRepainted);
  painter_.Begin(map_);
  board_.Prepare(painter_, *cam, layered ? BoardView::Faces::AboveFloor : BoardView::Faces::All);
  // A band painted otherwise than last time (moved, a new floor, painted
  // without its layer) is painted whole; else only where the board changed.
  const bool wholeBand = damagedWhole_ || floorRepainted || !layered || !keptLayered_ || !SameRect(band, keptBand_);
  SDL_Rect changed = BandChanges(band, wholeBand);
  damage_.clear();
  // A control that changed: the part of its boxes outside the band is
  // painted here, the part inside joins the band's changes.
  for (const SDL_Rect& r : controlChanges_) {
    const SDL_Rect above{r.x, r.y, r.w, std::min(r.y + r.h, band.y) - r.y};
    const SDL_Rect below{r.x, std::max(r.y, band.y + band.h), r.w, r.y + r.h - std::max(r.y, band.y + band.h)};
    for (const SDL_Rect& part : {above, below}) {
      SDL_Rect cut;
      const SDL_Rect output{0, 0, outW, outH};
      if (part.w <= 0 || part.h <= 0 || !SDL_IntersectRect(&part, &output, &cut)) continue;
      DrawAround(*cam, cut);
      damage_.push_back(cut);
    }
    SDL_Rect inside;
    if (!SDL_IntersectRect(&r, &band, &inside)) continue;
    if (changed.w <= 0 || changed.h <= 0) changed = inside;
    else SDL_UnionRect(&changed, &inside, &changed);
  }
  DrawBand(*cam, band, changed, layered, bars);
  keptBand_ = band;
  keptLayered_ = layered;
  uiBusy_ = ui_.busy();
  if (uiBusy_) cacheValid_ = false;
  if (damagedWhole_) damage_.clear();
  else if (changed.w > 0 && changed.h > 0) damage_.push_back(changed);
  text_.EndFrame();
}

bool FrameRenderer::NoteControls(const engine::Camera& cam) {
  ++controlsPass_;
  controlChanges_.clear();
  bool known = true;
  Hash look;
  look.Add(cam.background);
  look.Add(cam.viewportY);
  look.Add(cam.viewportHeight);
  look.Add(cam.fieldOfView);
  if (look.h != sceneLook_) known = false;
  sceneLook_ = look.h;
  const engine::GameObject* selected = engine::UI::Selected();
  const bool ring = engine::UI::FocusRingShown();
  const auto note = [&](const SDL_Rect& box) {
    if (box.w > 0 && box.h > 0) controlChanges_.push_back(box);
  };
  for (auto& sp : engine::W().Objects()) {
    const engine::GameObject& o = *sp;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    const auto* r = o.GetComponent<engine::UIRect>();
    if (!r) continue;
    Hash d;
    d.Add(r->rect.x), d.Add(r->rect.y), d.Add(r->rect.w), d.Add(r->rect.h);
    d.Add(static_cast<int>(r->style));
    d.Add(r->color);
    d.Add(r->icon.str());
    d.Add(r->cornerRadius);
    d.Add(selected == &o);
    d.Add(ring && selected == &o);
    for (auto& c : o.components()) {
      if (!c->alive()) continue;
      const void* type = c->ExactType();
      if (type == engine::Text::StaticType()) {
        auto* t = static_cast<const engine::Text*>(c.get());
        d.Add(t->text), d.Add(t->fontSize), d.Add(t->color), d.Add(static_cast<int>(t->align)), d.Add(t->bold);
      } else if (type == engine::Button::StaticType()) {
        auto* b = static_cast<const engine::Button*>(c.get());
        d.Add(b->interactable), d.Add(b->pressed), d.Add(b->Shaking());
      } else if (type == engine::InputField::StaticType()) {
        auto* f = static_cast<const engine::InputField*>(c.get());
        d.Add(f->text), d.Add(f->placeholder), d.Add(f->interactable), d.Add(f->multiline);
      } else if (type == engine::Animator::StaticType()) {
        for (auto& p : static_cast<const engine::Animator*>(c.get())->Parameters()) d.Add(p.value);
      }
    }
    const SDL_Rect box = ControlBox(map_, r->rect);
    auto [it, fresh] = controls_.try_emplace(&o);
    ControlShown& shown = it->second;
    if (fresh || shown.digest != d.h || !SameRect(shown.box, box)) {
      // A screen over everything reaches past any box.
      if (r->style == engine::UIStyle::Overlay || CoversCanvas(o)) known = false;
      if (!fresh) note(shown.box);
      note(box);
    }
    shown = {d.h, box, controlsPass_};
  }
  std::erase_if(controls_, [&](auto& kv) {
    if (kv.second.pass == controlsPass_) return false;
    note(kv.second.box);
    return true;
  });
  // Most of the window changed: painting it whole costs no more.
  long area = 0;
  for (const SDL_Rect& b : controlChanges_) area += static_cast<long>(b.w) * b.h;
  if (area * 2 > static_cast<long>(map_.outW) * map_.outH) known = false;
  return known;
}

void FrameRenderer::DrawAround(const engine::Camera& cam, const SDL_Rect& part) {
  painter_.Begin(map_);
  painter_.PushClip(part);
  // As the whole frame has it: the slate beyond the 9:16 area, the backdrop,
  // the controls over it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 34, 39, 52, 255);
  SDL_RenderFillRect(renderer_, &part);
  BackdropPart(cam.background, part);
  const Rect canvasPart = InCanvas(map_, part);
  ui_.Draw(painter_, text_, &canvasPart);
  painter_.PopClip();
  painter_.Flush();
}

SDL_Rect FrameRenderer::BandChanges(const SDL_Rect& band, bool whole) const {
  if (whole) return band;
  SDL_Rect joined{0, 0, 0, 0};
  for (const SDL_Rect& r : board_.changes()) {
    SDL_Rect cut;
    if (!SDL_IntersectRect(&r, &band, &cut)) continue;
    if (joined.w == 0) joined = cut;
    else SDL_UnionRect(&joined, &cut, &joined);
  }
  return joined;
}

void FrameRenderer::DrawBand(const engine::Camera& cam, const SDL_Rect& band, const SDL_Rect& changed, bool layered,
                             bool bars) {
  // Nothing moved: the band is left as it is, but the UI still follows
  // what it shows (what came into view when) without painting.
  static const Rect kNowhere{-1e6f, -1e6f, 0, 0};
  if (changed.w <= 0 || changed.h <= 0) {
    ui_.Draw(painter_, text_, &kNowhere);
    return;
  }
  if (layered) floor_.Show(changed);
  painter_.PushClip(changed);
  if (!layered) UnderBoard(cam, band, bars);
  board_.Paint(painter_, cam, &changed);
  // The controls that reach into the changed part.
  const Rect uiPart = InCanvas(map_, changed);
  ui_.Draw(painter_, text_, &uiPart);
  painter_.PopClip();
  painter_.Flush();
}

bool AnimationEventsDue() {
  for (auto* anim : engine::W().FindObjectsOfType<engine::Animator>()) {
    for (auto& clip : anim->clips) {
      if (clip.event.empty() || !anim->GetBool(clip.parameter)) continue;
      if (anim->TimeInState(clip.parameter) <= clip.eventTime + 0.05f) return true;
    }
  }
  return false;
}

std::string SavePng(SDL_Renderer* renderer, int w, int h, const std::string& file) {
  if (file.empty()) return "screenshot needs a file name";
  Image img;
  img.width = w;
  img.height = h;
  img.channels = 3;
  img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, img.pixels.data(), w * 3) != 0)
    return std::string("cannot read the picture back: ") + SDL_GetError();
  std::string png = EncodePng(img);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + file + ": " + std::strerror(errno);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) return "cannot write " + file + ": " + std::strerror(errno);
  return {};
}

Screenshotter::~Screenshotter() {
  frame_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Screenshotter::Start() {
  if (started_) return renderer_ ? std::string() : std::string("the offscreen renderer did not start");
  started_ = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Never a window: the offscreen driver, whatever display there is.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot start SDL video: ") + SDL_GetError();
    videoStarted_ = true;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(engine::kCanvasWidth),
                                            static_cast<int>(engine::kCanvasHeight), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) return std::string("cannot make the picture: ") + SDL_GetError();
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) return std::string("cannot start the software renderer: ") + SDL_GetError();
  frame_ = std::make_unique<FrameRenderer>(renderer_, false, surface_);
  return {};
}

std::string Screenshotter::operator()(const std::string& file) {
  if (auto e = Start(); !e.empty()) return e;
  // Another screen size asked for (the driver's `screen`): a picture of it.
  const int w = engine::Application::shotWidth > 0 ? engine::Application::shotWidth
                                                   : static_cast<int>(engine::kCanvasWidth);
  const int h = engine::Application::shotHeight > 0 ? engine::Application::shotHeight
                                                    : static_cast<int>(engine::kCanvasHeight);
  if (surface_->w != w || surface_->h != h) {
    frame_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return std::string("cannot make the picture: ") + SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return std::string("cannot start the software renderer: ") + SDL_GetError();
    frame_ = std::make_unique<FrameRenderer>(renderer_, false, surface_);
  }
  frame_->Draw(surface_->w, surface_->h);
  SDL_RenderFlush(renderer_);
  return SavePng(renderer_, surface_->w, surface_->h, file);
}

}  // namespace platform::sdl
