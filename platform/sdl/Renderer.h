#pragma once
// One picture of the game: the backdrop, the board through the main camera
// and the UI on top, letterboxed into any output size.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "platform/sdl/Board.h"
#include "platform/sdl/FloorLayer.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/Text.h"
#include "platform/sdl/Ui.h"

namespace platform::sdl {

class ScreenLayout;

class FrameRenderer {
 public:
  // `live`: figures glide and panels pop in (the window); off, every frame
  // shows the state as it is (screenshots). `screen`: the surface a
  // software renderer draws into, where the caller made it on one.
  FrameRenderer(SDL_Renderer* renderer, bool live, SDL_Surface* screen = nullptr);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Clears and draws the whole output of outW x outH pixels.
  void Draw(int outW, int outH);
  // Something on screen still moves by itself, or an animation event is due.
  bool busy() const;
  // A digest of everything the picture shows; equal digests, equal pictures
  // (while nothing is busy), so a still screen need not be drawn again.
  std::uint64_t Signature(int outW, int outH) const;
  // The same for what the UI alone shows.
  std::uint64_t UiSignature(int outW, int outH) const;
  const CanvasMap& map() const { return map_; }
  TextRenderer& text() { return text_; }
  // Off: the UI is painted afresh every frame even where it could be kept.
  void AllowUiCache(bool on) {
    cacheAllowed_ = on && cacheAllowed_;
    cacheValid_ = false;
  }
  // What was presented is gone (exposed, resized, redrawn by someone else):
  // the next frame paints the whole output again.
  void Invalidate() { screenKept_ = false; }
  // What the last Draw changed on the output: the whole of it, or only the
  // rectangles in `damage()` (none at all when nothing moved).
  bool damagedWhole() const { return damagedWhole_; }
  const std::vector<SDL_Rect>& damage() const { return damage_; }

 private:
  // The canvas's size in output pixels at the current map.
  SDL_Point CanvasPixels() const;
  void Backdrop(bool withCamera, Color top);
  // The backdrop's picture for this size and colour, made if need be.
  bool MakeBackdrop(bool withCamera, Color top);
  // The menu's backdrop painted into `screen_` itself; false where it
  // cannot be (no such surface, a render target set, other pixels).
  bool BackdropOnScreen(Color top);
  // The rows of the board's backdrop inside `part` alone.
  void BackdropPart(Color top, const SDL_Rect& part);
  // The rows of the output the board's camera draws into.
  SDL_Rect BoardBand(const engine::Camera& cam, int outW, int outH) const;
  void UnderBoard(const engine::Camera& cam, const SDL_Rect& band, bool bars);
  // The floor layer shows the board as it is now, painted again if needed;
  // false where the renderer cannot keep one.
  bool FloorReady(const engine::Camera& cam, int outW, int outH, bool bars, bool* repainted = nullptr);
  // The part of the board's band that differs from the last frame: the
  // boxes of what moved on the board, joined; the whole band when unsure.
  SDL_Rect BandChanges(const SDL_Rect& band, bool whole) const;
  void DrawBand(const engine::Camera& cam, const SDL_Rect& band, const SDL_Rect& changed, bool layered, bool bars);
  // Compares every shown control with what it showed in the last frame and
  // keeps the output boxes of those that changed (then and now) in
  // `controlChanges_`; false when a change reaches further than its box (a
  // covering screen, the backdrop, the camera's view).
  bool NoteControls(const engine::Camera& cam);
  // Paints a part of the output outside the board's band again: the
  // backdrop and the controls that reach into it.
  void DrawAround(const engine::Camera& cam, const SDL_Rect& part);
  std::uint64_t Digest(int outW, int outH, bool uiOnly) const;
  // A wide window: the scene's parts side by side, painted whole each frame.
  void DrawWide(const ScreenLayout& layout);

  SDL_Renderer* renderer_;
  SDL_Surface* screen_;
  SDL_Texture* backdrop_ = nullptr;
  int backdropW_ = 0, backdropH_ = 0;
  bool backdropCamera_ = false;
  Color backdropTop_;
  // The UI over the backdrop, kept on the screen while it does not change
  // (live software drawing only): what it showed when last painted.
  int cacheW_ = 0, cacheH_ = 0;
  std::uint64_t cacheSig_ = 0;
  bool cacheValid_ = false;
  bool cacheAllowed_ = false;
  bool prepareText_ = false;  // a window's first frame: its texts ahead on a worker
  bool uiBusy_ = true;
  // The output still holds that UI above and below the board.
  bool screenKept_ = false;
  // The board's band the output holds, as the last frame painted it.
  SDL_Rect keptBand_{0, 0, 0, 0};
  bool keptLayered_ = false;
  bool damagedWhole_ = true;
  std::vector<SDL_Rect> damage_;
  // What each control showed in the last frame: a digest and its box.
  struct ControlShown {
    std::uint64_t digest = 0;
    SDL_Rect box{0, 0, 0, 0};
    std::uint64_t pass = 0;
  };
  std::unordered_map<const engine::GameObject*, ControlShown> controls_;
  std::uint64_t controlsPass_ = 0;
  std::uint64_t sceneLook_ = 0;  // the backdrop and the view under the controls
  std::vector<SDL_Rect> controlChanges_;
  FloorLayer floor_;
  Painter painter_;
  TextRenderer text_;
  BoardView board_;
  UiView ui_;
  CanvasMap map_;
};

// An animator whose clip event is still to come: frames must keep running.
bool AnimationEventsDue();

// Reads the renderer's output into an RGB image and writes it as PNG;
// returns an error text, empty on success.
std::string SavePng(SDL_Renderer* renderer, int w, int h, const std::string& file);

// The picture of the current frame at 1080 x 1920 on the software renderer
// under SDL's offscreen video driver: the driver's `screenshot` command.
class Screenshotter {
 public:
  Screenshotter() = default;
  ~Screenshotter();
  Screenshotter(const Screenshotter&) = delete;
  Screenshotter& operator=(const Screenshotter&) = delete;
  std::string operator()(const std::string& file);

 private:
  std::string Start();
  bool started_ = false;
  bool videoStarted_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameRenderer> frame_;
};

}  // namespace platform::sdl
