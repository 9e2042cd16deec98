#include "platform/sdl/Desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sound.h"
#include "engine/MainThread.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/sound/SoundClips.h"
#include "game/meta/MenuManager.h"
#include "platform/headless/AppSetup.h"
#include "platform/sdl/WideLayout.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

#ifndef QF_VERSION
#define QF_VERSION "0.0.0"
#endif

namespace platform::sdl {

namespace {

constexpr std::uint64_t kFrameMs = 16;   // about 60 frames a second while anything moves
constexpr std::uint64_t kIdleMs = 1000;  // a still screen still shows the clock once a second
constexpr int kMinWidth = 270;   // the smallest window in which the texts stay readable
constexpr int kMinHeight = 480;
constexpr int kTitleBar = 32;  // room kept for a window manager's title bar

// The window's icon, drawn here: a figure beside its door on a blue tile.
SDL_Surface* MakeWindowIcon() {
  constexpr int n = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  const int pitch = s->pitch / 4;
  auto inRound = [](float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      Uint8 r = 0, g = 0, b = 0, a = 0;
      if (inRound(fx, fy, 2, 2, 62, 62, 14)) r = 66, g = 140, b = 204, a = 255;            // blue tile
      if (inRound(fx, fy, 36, 12, 54, 52, 5)) r = 77, g = 176, b = 125, a = 255;           // the door
      const float dx = fx - 22, dy = fy - 26;
      if (dx * dx + dy * dy <= 64) r = 250, g = 191, b = 77, a = 255;                       // head
      if (inRound(fx, fy, 12, 36, 32, 54, 8)) r = 250, g = 191, b = 77, a = 255;           // body
      px[y * pitch + x] = SDL_MapRGBA(s->format, r, g, b, a);
    }
  return s;
}

#ifndef __EMSCRIPTEN__
// What a worker freed stays with the heap it allocated from until given back.
void ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
#endif

// The C library keeps up to 32 MB freed at the top of its heap, and raises
// that each time a large block is freed: a scene change's few freed
// megabytes stayed with the game for good. Given back from 128 KB.
void KeepLittleFreeMemory() {
#ifdef __GLIBC__
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

// The pause between frames while anything moves: the rate a scene asked for
// (the banner asks for 30 to spare the battery), else our own.
std::uint64_t FrameMs() {
  const int rate = engine::Application::targetFrameRate;
  if (rate <= 0) return kFrameMs;
  return std::clamp<std::uint64_t>(1000 / static_cast<std::uint64_t>(rate), 1, kIdleMs);
}

engine::InputField* FieldOf(engine::GameObject* o) {
  if (!o || !engine::UI::Visible(*o)) return nullptr;
  return o->GetComponent<engine::InputField>();
}

// Drops the last UTF-8 character.
void PopCharacter(std::string& s) {
  if (s.empty()) return;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

SDL_Rect FitToDisplay(int w, int h, int top, int left, int bottom, int right) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h < kMinHeight)
    return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), w, h};
  const int roomH = usable.h - top - bottom;
  const int roomW = usable.w - left - right;
  if (h > roomH) {
    // Keep the portrait shape on a short screen.
    h = std::max(kMinHeight, roomH);
    w = std::max(kMinWidth, h * 9 / 16);
  }
  w = std::min(w, std::max(kMinWidth, roomW));
  return {usable.x + left + std::max(0, (roomW - w) / 2), usable.y + top + std::max(0, (roomH - h) / 2), w, h};
}

// Adds pasted text to the field.
void PasteText(engine::InputField* f, const char* raw) {
  if (!f || !f->interactable) return;
  std::string pasted;
  for (const char* c = raw; *c; ++c) {
    if (*c == '\r') continue;  // shared text may come with Windows line ends
    pasted += (*c == '\n' && !f->multiline) ? ' ' : *c;
  }
  if (f->onPaste)
    f->onPaste(pasted, false);
  else
    f->text += pasted;
}

// Adds the clipboard's text to the field. A clipboard that has text but
// hands over none is reported to the field's owner, which says so.
void PasteInto(engine::InputField* f) {
  if (!f || !f->interactable || !SDL_HasClipboardText()) return;
  char* raw = SDL_GetClipboardText();
  if (raw && *raw) {
    PasteText(f, raw);
  } else if (f->onPaste) {
    engine::Log("paste: the clipboard has text but gave none");
    f->onPaste(std::string(), true);
  }
  SDL_free(raw);
}

}  // namespace

std::string NoDisplayText() {
  return "no display found: neither DISPLAY nor WAYLAND_DISPLAY names one that answers, so no window can open.\n"
         "  Play in a desktop session, or:\n"
         "  SDL_VIDEODRIVER=offscreen ./play      runs the game offscreen (nothing is shown)\n"
         "  ./play --web                          builds the browser version and serves it\n"
         "  build/quillfen --headless --script F  plays a script without a window (docs/driver.md)";
}

std::string Version() { return QF_VERSION; }

DesktopApp::~DesktopApp() {
  if (clipMaker_.joinable()) clipMaker_.join();
  if (started_) {
    KeepPlace();
    engine::SetSoundSink(nullptr);
    engine::MainThread::SetWake({});
    if (game::InstalledShareSheet() == &share_) game::InstallShareSheet(nullptr);
    if (game::InstalledLinkOpener() == &links_) game::InstallLinkOpener(nullptr);
    sink_.Close();
    frame_.reset();
    platform::TearDownApp();
  }
  frame_.reset();
  pads_.CloseAll();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(0)) SDL_Quit();
}

std::string DesktopApp::Start(const DesktopOptions& options) {
  sound_ = options.sound;
  KeepLittleFreeMemory();
  // The fonts open while the store and the window do: the first frame is
  // mostly text.
  OpenFacesAhead();
  // The data directory and the levels first: a bad command line stops the
  // game before any window opens.
  platform::AppOptions app;
  app.dataDir = options.dataDir;
  app.levelsFile = options.levelsFile;
  app.services = [ads = options.ads] { return house::DesktopServices(ads); };
  // The store opens while SDL and the window do.
  app.storeBeside = true;
  if (auto e = platform::SetUpApp(app); !e.empty()) {
    if (e != platform::kAlreadyRunning) return e;
    // The window says it, so a player who started the game twice sees why
    // the second one does nothing; nothing of the folder has been touched.
    std::fprintf(stderr, "quillfen: %s\n", e.c_str());
    refused_ = true;
    platform::TearDownApp();
    sound_ = false;
  }
  started_ = !refused_;

  // Touch arrives as the primary pointer through SDL's mouse events only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::string("cannot start SDL: ") + SDL_GetError();
  // Without a display SDL falls back to drawing offscreen: a game nobody can
  // see. Only a run that asked for that driver gets it.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (HeadlessVideoDriver(SDL_GetCurrentVideoDriver()) && (!asked || !*asked)) return NoDisplayText();

  const int w = std::max(kMinWidth, options.width), h = std::max(kMinHeight, options.height);
  // Where the player left it, while that is still on a screen; else fitted
  // to the display's usable area before it opens, with room for a title
  // bar: without a window manager nothing moves it afterwards.
  const std::optional<WindowPlace> kept = KeptPlace();
  const SDL_Rect first = kept ? SDL_Rect{kept->x, kept->y, kept->w, kept->h} : FitToDisplay(w, h, kTitleBar, 0, 0, 0);
  window_ = SDL_CreateWindow("Quillfen", first.x, first.y, first.w, first.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
  headless_ = HeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  // A desktop has a browser for the store page; without a display there is
  // none to show it in.
  game::SetExternalLinksEnabled(!headless_);
  OpenRenderer(options.renderer);
  if (!renderer_) return std::string("cannot start a renderer: ") + SDL_GetError();
  frame_ = std::make_unique<FrameRenderer>(renderer_, true, surface_);

  if (refused_) {
    ShowRefusal(std::string(platform::kAlreadyRunning));
    RunFrame();
    SetWindowIcon();
    return {};
  }

  if (std::string e = platform::AwaitStore(); !e.empty()) return e;
  engine::W().AddFrameHook([this] { RunQueued(); });
  // A service answering from a thread of its own wakes a sleeping loop.
  engine::MainThread::SetWake([] {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  });
  game::InstallShareSheet(&share_);
  game::InstallLinkOpener(&links_);
  game::Launch();
  lastFrame_ = SDL_GetTicks64();
  RunFrame();
  StartClipMaker();
  SetWindowIcon();
  OpenPads();
  if (!kept) FitWindow(w, h);
  NoteWindowedPlace();
  if (kept && kept->fullScreen) ToggleFullScreen();
  // The sound device opens once the window shows something: connecting to
  // a sound server can take longer than the whole first frame.
  if (options.soundAtStart) OpenSound();
  return {};
}

void DesktopApp::OpenRenderer(RendererMode mode) {
  // Nothing to show on (offscreen, dummy), or a GL that can only run on the
  // processor: SDL's software renderer straight into the window's own
  // memory, without starting a GL stack at all.
  const bool software =
      headless_ || mode == RendererMode::Software || (mode == RendererMode::Auto && KnownSoftwareGl());
  if (!software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Where a GPU device is there but GL still runs on the processor (a
    // virtual machine, a driver that is missing), its own name says so.
    if (renderer_ && mode == RendererMode::Auto && IsSoftwareRasteriser(GlRendererOf(renderer_))) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    // The window's surface in plain memory, never a texture of a GL stack.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!OpenSurfaceRenderer()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  software_ = renderer_ != nullptr && IsSoftwareRenderer(renderer_);
}

// Drawing on the window's surface ourselves lets a frame put only the
// rectangles it changed on the screen (SDL_UpdateWindowSurfaceRects); the
// renderer SDL makes for a window presents the whole surface every time,
// which under X is most of a frame.
bool DesktopApp::OpenSurfaceRenderer() {
#ifdef __EMSCRIPTEN__
  // The page's canvas takes the whole picture at every present anyway, and
  // the page finds the renderer through its window.
  return false;
#else
  surface_ = SDL_GetWindowSurface(window_);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) surface_ = nullptr;
  surfaceStale_ = false;
  return renderer_ != nullptr;
#endif
}

void DesktopApp::RenewSurface() {
  // The renderer goes first: asking for the new surface frees the old one
  // it still points at. Its textures go with it, so the drawing starts afresh.
  const bool drawing = frame_ != nullptr;
  frame_.reset();
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (!OpenSurfaceRenderer()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "quillfen: cannot draw on the resized window: %s\n", SDL_GetError());
    quit_ = true;
    return;
  }
  if (drawing) frame_ = std::make_unique<FrameRenderer>(renderer_, true, surface_);
  dirty_ = true;
  shown_ = 0;
}

bool DesktopApp::Present() {
  if (!surface_) {
    SDL_RenderPresent(renderer_);
    return true;
  }
  SDL_RenderFlush(renderer_);
  const std::vector<SDL_Rect>& damage = frame_->damage();
  int rc = 0;
  if (frame_->damagedWhole()) {
    rc = SDL_UpdateWindowSurface(window_);
  } else if (!damage.empty()) {
    rc = SDL_UpdateWindowSurfaceRects(window_, damage.data(), static_cast<int>(damage.size()));
    ++presentedInPart_;
  } else {
    return false;  // nothing on the screen changed
  }
  // The surface is gone (a resize SDL told of first): the next frame draws
  // whole on the new one.
  if (rc != 0) surfaceStale_ = true;
  return true;
}

void DesktopApp::RepaintWhole() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  frame_->Invalidate();
  frame_->Draw(w, h);
  SDL_RenderFlush(renderer_);
}

std::optional<WindowPlace> DesktopApp::KeptPlace() const {
  const std::optional<std::string> text = engine::Files::Read(engine::Files::PathFor(kWindowPlaceFile));
  if (!text) return std::nullopt;
  std::optional<WindowPlace> place = ReadWindowPlace(*text, kMinWidth, kMinHeight);
  if (!place) return std::nullopt;
  // A screen unplugged since: only a window whose middle shows on a display
  // opens where it was.
  const SDL_Point middle{place->x + place->w / 2, place->y + place->h / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&middle, &r)) return place;
  }
  return std::nullopt;
}

void DesktopApp::NoteWindowedPlace() {
  if (!window_ || coverFull_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void DesktopApp::KeepPlace() {
  if (!window_ || windowed_.w <= 0) return;
  const bool full = coverFull_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  const WindowPlace place{windowed_.x, windowed_.y, windowed_.w, windowed_.h, full};
  try {
    engine::Files::WriteAtomic(engine::Files::PathFor(kWindowPlaceFile), WindowPlaceText(place));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillfen: the window's place was not kept: %s\n", e.what());
  }
}

void DesktopApp::FitWindow(int w, int h) {
  // Once shown, the window manager's frame is known: keep its bottom edge on
  // the screen too.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || top + bottom == 0) return;
  SDL_Rect r = FitToDisplay(w, h, top, left, bottom, right);
  int cw = 0, ch = 0;
  SDL_GetWindowSize(window_, &cw, &ch);
  if (r.w == cw && r.h == ch) return;
  SDL_SetWindowSize(window_, r.w, r.h);
  SDL_SetWindowPosition(window_, r.x, r.y);
}

void DesktopApp::ToggleFullScreen() {
  dirty_ = true;
  if (coverFull_) {
    // Back from the covering window to the one the player had.
    coverFull_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, restore_.w, restore_.h);
    SDL_SetWindowPosition(window_, restore_.x, restore_.y);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  // Full screen is a request to the window manager; with none (a bare X
  // server, a kiosk) nothing would resize the window while the drawing
  // already took the screen's size. There the window itself covers the
  // display instead. A window manager tells the frame it draws.
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool managed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top + bottom + left + right > 0;
  SDL_Rect screen;
  if (managed || SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_GetWindowPosition(window_, &restore_.x, &restore_.y);
  SDL_GetWindowSize(window_, &restore_.w, &restore_.h);
  coverFull_ = true;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
}

void DesktopApp::SetWindowIcon() {
  // Drawn pixel by pixel: it waits until the first frame is on screen.
  if (SDL_Surface* icon = MakeWindowIcon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

void DesktopApp::StartClipMaker() {
  // The sounds are synthesised beside the frames after the first one: a
  // worker started earlier competed with the first frame for the processor
  // and the allocator, and doubled the time to it. Nothing can ask for a
  // sound before that frame shows; one asked for sooner than its clip is made
  // is made on the spot.
#ifndef __EMSCRIPTEN__
  // (The page has no thread for it: there each clip is made when first played.)
  if (sound_ && !clipMaker_.joinable())
    clipMaker_ = std::thread([this] {
      game::PrepareSoundClips([this](const engine::AudioClip& clip) { sink_.Keep(clip); });
      ReturnFreeMemory();
    });
#endif
}

void DesktopApp::OpenSound() {
  if (soundTried_ || !sound_) return;
  soundTried_ = true;
  std::string why;
  if (!sink_.Open(&why)) {
    std::fprintf(stderr, "quillfen: no audio device (%s); playing silent\n", why.c_str());
    return;
  }
  engine::SetSoundSink(&sink_);
  // What started before the device was there plays on from now.
  for (auto* source : engine::W().FindObjectsOfType<engine::AudioSource>())
    if (source->isPlaying()) sink_.OnPlay(*source);
}

int DesktopApp::Run() {
  // Without a display no one could close the refusal: it has been said on
  // stderr, and that is the end.
  if (refused_ && headless_) return 1;
  while (Step()) {
  }
  return refused_ ? 1 : 0;
}

void DesktopApp::ShowRefusal(const std::string& why) {
  using namespace game::ui;
  engine::GameObject& card = Element("Desktop.refusal", nullptr, {90, 700, 900, 520}, engine::UIStyle::Panel);
  ChildLabel(card, {150, 760, 780, 260}, why, 60);
  ChildLabel(card, {150, 1040, 780, 120}, "Close this window and go on in the other one.", 40, palette::kMuted);
}

bool DesktopApp::CanvasPoint(int x, int y, engine::Vec2* out) const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  if (ww <= 0 || wh <= 0) return false;
  Vec2 px{static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(ww),
          static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(wh)};
  // As the frame lays the canvas out: letterboxed, or in parts across a wide window.
  const ScreenLayout layout = ScreenLayout::For(engine::W().ActiveSceneName(), pw, ph);
  const std::optional<engine::Vec2> c = layout.ToCanvas(px, CanvasCovered());
  if (!c) {
    // Between the parts: where the large part's scale puts it, so a drag
    // that began on the board still ends somewhere.
    *out = layout.parts().front().map.ToCanvas(px);
    return false;
  }
  *out = *c;
  return c->x >= 0 && c->y >= 0 && c->x < engine::kCanvasWidth && c->y < engine::kCanvasHeight;
}

void DesktopApp::Queue(std::function<void()> action) {
  queue_.push_back(std::move(action));
  dirty_ = true;
}

void DesktopApp::RunQueued() {
  std::vector<std::function<void()>> run;
  run.swap(queue_);
  for (auto& a : run) a();
}

void DesktopApp::EndEdit(engine::GameObject* element) {
  if (engine::InputField* f = FieldOf(element)) f->EndEdit();
}

void DesktopApp::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          bool focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          Queue([focus] {
            if (!focus) game::PointerCancel();
            engine::W().SendApplicationFocus(focus);
          });
          break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (surface_) surfaceStale_ = true;
          [[fallthrough]];
        case SDL_WINDOWEVENT_MOVED:
          NoteWindowedPlace();
          dirty_ = true;
          break;
        default:
          dirty_ = true;  // resized, exposed, shown: draw again
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      engine::Vec2 cp;
      if (e.button.button == SDL_BUTTON_RIGHT) {
        // The right button pastes into the input field under it.
        if (!CanvasPoint(e.button.x, e.button.y, &cp)) break;
        Queue([cp] {
          engine::GameObject* target = engine::UI::HitTest(cp);
          engine::InputField* f = FieldOf(target);
          if (!f) return;
          engine::GameObject* old = engine::UI::Selected();
          if (old != target) {
            EndEdit(old);
            engine::UI::SetSelected(target);
          }
          SDL_StartTextInput();
          PasteInto(f);
        });
        break;
      }
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (!CanvasPoint(e.button.x, e.button.y, &cp)) break;
      Queue([cp] {
        engine::GameObject* target = game::PointerDown(cp);
        if (FieldOf(target)) SDL_StartTextInput();
        else SDL_StopTextInput();
      });
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // Outside the picture still ends a press or a swipe, there.
      engine::Vec2 cp{-1, -1};
      CanvasPoint(e.button.x, e.button.y, &cp);
      Queue([cp] { game::PointerUp(cp); });
      break;
    }
    case SDL_KEYDOWN:
      HandleKey(e.key);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      pads_.Added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.Removed(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      PadPress(GamePads::ButtonName(e.cbutton.button));
      break;
    case SDL_CONTROLLERAXISMOTION:
      PadPress(pads_.StickPush(e.caxis));
      break;
    case SDL_TEXTINPUT: {
      std::string typed = e.text.text;
      Queue([typed] {
        if (auto* f = FieldOf(engine::UI::Selected()); f && f->interactable) f->text += typed;
      });
      break;
    }
    case SDL_USEREVENT:
      dirty_ = true;  // a service's event waits for the next frame
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Text textures are gone with the device: start the drawing afresh.
      frame_ = std::make_unique<FrameRenderer>(renderer_, true, surface_);
      dirty_ = true;
      break;
    default:
      break;
  }
}

void DesktopApp::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  if (refused_) {
    // Nothing to play: the keys that close a panel close the window.
    if (k == SDLK_ESCAPE || k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) quit_ = true;
    return;
  }
  const bool ctrl = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  if (k == SDLK_F11) {
    ToggleFullScreen();
    return;
  }
  if (ctrl && k == SDLK_c) {
    Queue([] {
      if (auto* f = FieldOf(engine::UI::Selected())) SDL_SetClipboardText(f->text.c_str());
    });
    return;
  }
  if (ctrl && k == SDLK_v) {
    Queue([] { PasteInto(FieldOf(engine::UI::Selected())); });
    return;
  }
  if (FieldOf(engine::UI::Selected())) {
    // Keys edit the selected field instead of playing.
    if (k == SDLK_BACKSPACE) {
      Queue([] {
        if (auto* f = FieldOf(engine::UI::Selected()); f && f->interactable) PopCharacter(f->text);
      });
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
      // Enter ends the edit and presses the panel's main button (ADD LEVELS
      // in the import box); Shift+Enter is the line break of a long text.
      const bool newLine = (key.keysym.mod & KMOD_SHIFT) != 0;
      Queue([newLine] {
        auto* o = engine::UI::Selected();
        auto* f = FieldOf(o);
        if (!f) return;
        if (f->multiline && newLine) {
          if (f->interactable) f->text += "\n";
          return;
        }
        EndEdit(o);
        engine::UI::SetSelected(nullptr);
        SDL_StopTextInput();
        if (f->multiline) {
          engine::Input::PressKey("Enter");
          game::HandleKey("Enter");
        }
      });
      return;
    } else if (k == SDLK_ESCAPE || k == SDLK_TAB) {
      Queue([] {
        EndEdit(engine::UI::Selected());
        engine::UI::SetSelected(nullptr);
        SDL_StopTextInput();
      });
    }
    // Tab leaves the field and goes on to the focus ring.
    if (k != SDLK_TAB) return;
  }
  if (key.repeat) return;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const char* name = nullptr;
  switch (k) {
    case SDLK_LEFT: case SDLK_a: name = "Left"; break;
    case SDLK_RIGHT: case SDLK_d: name = "Right"; break;
    case SDLK_UP: case SDLK_w: name = "Up"; break;
    case SDLK_DOWN: case SDLK_s: name = "Down"; break;
    case SDLK_RETURN: case SDLK_KP_ENTER: name = "Enter"; break;
    case SDLK_SPACE: name = "Space"; break;
    case SDLK_TAB: name = shift ? "Shift+Tab" : "Tab"; break;
    case SDLK_r: name = "R"; break;
    case SDLK_h: name = "H"; break;
    case SDLK_ESCAPE: name = "Escape"; break;
    default: break;
  }
  if (!name || ctrl) return;
  std::string n = name;
  Queue([n] {
    engine::Input::PressKey(n);
    game::HandleKey(n);
  });
}

void DesktopApp::PadPress(const char* button) {
  if (!button) return;
  std::string b = button;
  Queue([b] {
    // A pad plays the game, not a text box: the edit ends first.
    if (FieldOf(engine::UI::Selected())) {
      EndEdit(engine::UI::Selected());
      engine::UI::SetSelected(nullptr);
      SDL_StopTextInput();
    }
    game::PressPadButton(b);
  });
}

// Opening SDL's controller support scans the system's input devices (udev,
// hidraw): that waits until the first frame is on screen. The pads already
// plugged in arrive as SDL_CONTROLLERDEVICEADDED on the next turn of the
// loop, as those plugged in later do.
void DesktopApp::OpenPads() {
  // Pads are a bonus: a system without joystick support plays on without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "quillfen: no game controller support (%s)\n", SDL_GetError());
}

void DesktopApp::RunFrame() {
  const Uint64 began = SDL_GetPerformanceCounter();
  std::uint64_t now = SDL_GetTicks64();
  float dt = frames_ == 0 ? 1.0f / 60.0f
                             : static_cast<float>(std::min<std::uint64_t>(now - lastFrame_, 1000)) / 1000.0f;
  lastFrame_ = now;
  nextFrame_ = now + FrameMs();
  if (surfaceStale_) RenewSurface();
  if (!frame_) return;
  const bool force = dirty_ || frames_ == 0;
  dirty_ = false;
  if (force) frame_->Invalidate();
  bool drawn = false;
  engine::W().Frame(dt, [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A still screen whose content has not changed is left as it is. While
    // something moves the frame is drawn anyway: its digest waits for the
    // first still frame, which is drawn once more.
    const bool moving = frame_->busy();
    const std::uint64_t sig = moving ? 0 : frame_->Signature(w, h);
    if (!force && !moving && sig == shown_) return;
    frame_->Draw(w, h);
    shown_ = sig;
    drawn = true;
  });
  if (drawn && Present()) {
    if (presented_++ == 0) firstPresented_ = SDL_GetPerformanceCounter();
  }
  lastFrameSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - began) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  ++frames_;
  // A scene that has just been built starts on the next frame: run it soon.
  if (!engine::W().TakeLoads().empty()) dirty_ = true;
}

bool DesktopApp::Active() const {
  return dirty_ || !queue_.empty() || engine::W().HasTimedWork() || (frame_ && frame_->busy()) || AnimationEventsDue() ||
         game::PointerHeld();
}

void DesktopApp::Back() {
  SDL_KeyboardEvent escape{};
  escape.keysym.sym = SDLK_ESCAPE;
  HandleKey(escape);
}

void DesktopApp::Paste(const std::string& text) {
  Queue([text] { PasteText(FieldOf(engine::UI::Selected()), text.c_str()); });
}

bool DesktopApp::Tick() {
  if (game::QuitRequested()) quit_ = true;
  if (quit_) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (quit_) return false;
  const std::uint64_t now = SDL_GetTicks64();
  // Input is answered at once; a still screen runs once a second for its clock.
  const bool input = dirty_ || !queue_.empty();
  if (input || (Active() ? now + 2 >= nextFrame_ : now >= lastFrame_ + kIdleMs)) RunFrame();
  return true;
}

bool DesktopApp::Step() {
  // QUIT in the menu: every stored value is already written, so the run can end.
  if (game::QuitRequested()) quit_ = true;
  if (quit_) return false;
  const bool active = Active();
  const std::uint64_t due = active ? nextFrame_ : lastFrame_ + kIdleMs;
  for (;;) {
    std::uint64_t now = SDL_GetTicks64();
    if (now >= due) break;
    SDL_Event e;
    int got = 0;
    if (headless_) {
      // No display, so no input can come; SDL would poll every millisecond
      // here, so sleep in longer stretches and look for a quit between them.
      got = SDL_PollEvent(&e);
      if (got == 0) {
        SDL_Delay(static_cast<Uint32>(std::min<std::uint64_t>(due - now, 100)));
        got = SDL_PollEvent(&e);
      }
    } else {
      got = SDL_WaitEventTimeout(&e, static_cast<int>(due - now));
    }
    if (got != 0) {
      Handle(e);
      while (SDL_PollEvent(&e)) Handle(e);
      if (quit_) return false;
      // Input is answered at once; a still screen wakes up for it.
      if (dirty_ && !active) break;
      if (dirty_ && SDL_GetTicks64() + 2 >= nextFrame_) break;
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (quit_) return false;
  RunFrame();
  return true;
}

}  // namespace platform::sdl
