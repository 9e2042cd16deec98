#pragma once
// The desktop game: a portrait window letterboxed to 9:16, the frame loop
// that sleeps while nothing moves, mouse, touch and keys, the clipboard, the
// browser for the store page and the sound device.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "platform/house/HouseServices.h"
#include "platform/sdl/ClipboardShare.h"
#include "platform/sdl/GamePads.h"
#include "platform/sdl/MixerSink.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/WindowPlace.h"
#include "platform/sdl/XdgOpener.h"

namespace platform::sdl {

std::string Version();
// What the game says when it finds no display to open its window on.
std::string NoDisplayText();

struct DesktopOptions {
  std::string dataDir;     // empty: the default data directory
  std::string levelsFile;  // empty: the level list shipped with the game
  int width = 540;         // window size in screen points
  int height = 960;
  bool sound = true;       // false: never open the audio device
  // Open the audio device in Start (the desktop); else at the first OpenSound
  // (the page, once its first frame is on screen).
  bool soundAtStart = true;
  // The ad networks: the game's own cards, or none that ever load.
  house::AdsChoice ads = house::DefaultAds();
  RendererMode renderer = RendererMode::Auto;
};

class DesktopApp {
 public:
  DesktopApp() = default;
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Opens the window and the game and presents the first frame; an error
  // text when the game cannot start.
  std::string Start(const DesktopOptions& options);
  // One turn of the loop: waits for input or for the next frame that is due,
  // runs that frame and presents it. False once the window is closed.
  bool Step();
  // Another copy of the game holds the data folder: the window only says so
  // and closes on Escape, Enter or its close button (at once without a
  // display); Run then gives 1.
  bool refused() const { return refused_; }
  // Steps until the window closes; the process's exit status.
  int Run();
  // One turn for a loop someone else owns (the browser's animation frames):
  // never waits; runs a frame when one is due or input came. False once
  // the game has quit.
  bool Tick();
  // The system's back (a phone's back gesture): Escape, as the key does it.
  void Back();
  // Text from the system's clipboard into the selected input field.
  void Paste(const std::string& text);
  // Opens the audio device, once (and never when the options say no sound).
  void OpenSound();
  void RequestQuit() { quit_ = true; }

  // Frames that changed what the screen shows.
  std::uint64_t framesPresented() const { return presented_; }
  std::uint64_t framesRun() const { return frames_; }
  // SDL_GetPerformanceCounter() when the first frame was presented.
  std::uint64_t firstPresented() const { return firstPresented_; }
  // What the last frame took to run, draw and present, in seconds.
  double lastFrameSeconds() const { return lastFrameSeconds_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Game controllers open now.
  int padsOpen() const { return pads_.count(); }
  // The window draws with SDL's software renderer.
  bool softwareRenderer() const { return software_; }
  // Frames that put only the rectangles they changed on the screen.
  std::uint64_t framesPresentedInPart() const { return presentedInPart_; }
  // Paints the picture on screen again, whole, from the state as it is,
  // without presenting it or letting any time pass: what a frame that
  // painted only what changed must equal.
  void RepaintWhole();

 private:
  bool Active() const;
  void Handle(const SDL_Event& e);
  void HandleKey(const SDL_KeyboardEvent& key);
  void PadPress(const char* button);
  bool CanvasPoint(int x, int y, engine::Vec2* out) const;
  void RunFrame();
  void OpenPads();
  void SetWindowIcon();
  void StartClipMaker();  // the sound clips made on a worker, after the first frame
  void RunQueued();
  void Queue(std::function<void()> action);
  void OpenRenderer(RendererMode mode);
  // The software renderer on the window's own surface; false where the
  // window has none to give.
  bool OpenSurfaceRenderer();
  // After a resize SDL makes the window a new surface: draw on that one.
  void RenewSurface();
  // Puts what the frame drew on the screen; false when nothing changed.
  bool Present();
  void FitWindow(int w, int h);
  void ToggleFullScreen();
  void ShowRefusal(const std::string& why);
  std::optional<WindowPlace> KeptPlace() const;
  void NoteWindowedPlace();  // the window's place while it is a window
  void KeepPlace();          // written for the next run
  static void EndEdit(engine::GameObject* element);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The window's surface that renderer_ draws on, presented a rectangle at
  // a time; none for a renderer of SDL's that presents whole frames.
  SDL_Surface* surface_ = nullptr;
  bool surfaceStale_ = false;  // resized: SDL will make the window a new one
  std::unique_ptr<FrameRenderer> frame_;
  MixerSink sink_;
  ClipboardShare share_;
  XdgOpener links_;
  GamePads pads_;
  bool sound_ = true;
  bool headless_ = false;  // the offscreen or dummy video driver
  bool software_ = false;
  std::thread clipMaker_;  // makes the sound clips while the frames after the first run
  bool soundTried_ = false;
  bool started_ = false;
  bool refused_ = false;  // another copy holds the data folder
  bool quit_ = false;
  bool dirty_ = true;
  bool coverFull_ = false;  // full screen as a window covering the display (no window manager)
  SDL_Rect restore_{0, 0, 0, 0};
  SDL_Rect windowed_{0, 0, 0, 0};  // the last place it had as a window
  std::uint64_t lastFrame_ = 0;
  std::uint64_t nextFrame_ = 0;
  std::uint64_t presented_ = 0;
  std::uint64_t presentedInPart_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t shown_ = 0;  // signature of the picture on screen
  double lastFrameSeconds_ = 0;
  std::uint64_t firstPresented_ = 0;
  std::vector<std::function<void()>> queue_;
};

}  // namespace platform::sdl
