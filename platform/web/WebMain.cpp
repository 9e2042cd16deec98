// quillfen in the browser: the game on the page's canvas, the browser owning
// the loop (one turn per animation frame), or with the page's ?script= the
// scripted driver, whose JSON lines go to window.qfDriver. The page (site/
// index.html) turns its address into the arguments given here.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "game/editor/ShareSheet.h"
#include "game/sound/SoundClips.h"
#include "game/meta/LinkOpener.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Options.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/Renderer.h"
#include "engine/Files.h"
#include "platform/web/LevelLink.h"
#include "platform/web/PageServices.h"
#include "platform/web/PageState.h"

extern "C" void qf_js_driver_done(const char* lines, int exitCode);
extern "C" void qf_js_text_input(int active);

namespace {

// The game outlives main: the browser calls back into it every frame.
platform::sdl::DesktopApp* gApp = nullptr;
platform::web::PageShare gShare;
platform::web::PageLinks gLinks;
bool gSyncing = false;     // a copy to the browser's storage is under way
bool gFirstShown = false;
bool gClipsMade = false;
bool gSoundOpen = false;
bool gTextInput = false;  // what the page was last told of the selected text box

// What the turns that drew a frame took, in milliseconds, for the page's
// measuring script (tests/web/measure.js): the last few hundred.
constexpr std::size_t kKeptTimes = 512;
double gDrawnTurnMs[kKeptTimes];
std::size_t gDrawnTurns = 0;

void Synced(int /*failed*/) { gSyncing = false; }

void Turn(void*) {
  // A write the game has committed is in the browser's storage before the
  // game goes on: no turn runs while it is copied there.
  if (gSyncing || !gApp) return;
  const double began = emscripten_get_now();
  const std::uint64_t shown = gApp->framesPresented();
  if (!gApp->Tick()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (gApp->framesPresented() != shown) {
    gDrawnTurnMs[gDrawnTurns++ % kKeptTimes] = emscripten_get_now() - began;
  } else if (gFirstShown && !gSoundOpen) {
    // The page's first frame shows only once main has returned; the sound
    // (its music made first) follows in a turn of its own. The browser
    // starts it at the first touch or key.
    gSoundOpen = true;
    gApp->OpenSound();
  } else if (gFirstShown && !gClipsMade) {
    // The desktop makes the sounds on a thread beside the first frames; the
    // page makes one in each turn that draws nothing.
    gClipsMade = !game::PrepareNextSoundClip();
  }
  if (!gFirstShown && gApp->framesPresented() > 0) {
    gFirstShown = true;
    platform::web::FirstFramePresented();
  }
  if (const bool typing = SDL_IsTextInputActive() == SDL_TRUE; typing != gTextInput) {
    gTextInput = typing;
    qf_js_text_input(typing ? 1 : 0);
  }
  if (platform::web::StorageUnsynced()) {
    gSyncing = true;
    platform::web::SyncStorage(&Synced);
  }
}

// The driver's run, kept for the copy to storage that may follow it.
std::string gDriverLines;
int gDriverExit = 0;

void DriverSynced(int /*failed*/) { qf_js_driver_done(gDriverLines.c_str(), gDriverExit); }

int RunDriver(int argc, char** argv) {
  std::string error;
  auto options = platform::ParseDriverArgs(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "quillfen: %s\n", error.c_str());
    qf_js_driver_done("", 2);
    return 2;
  }
  std::ostringstream out;
  {
    // The desktop's offscreen pictures, drawn by the same code; they land in
    // the page's memory, where the script's later lines may look for them.
    platform::sdl::Screenshotter shooter;
    gDriverExit = platform::RunDriver(
        *options, [&shooter](const std::string& file) { return shooter(file); }, out);
  }
  gDriverLines = out.str();
  // With the page's own data folder (&keep=1) its writes are kept first.
  if (platform::web::StorageUnsynced()) {
    platform::web::SyncStorage(&DriverSynced);
  } else {
    DriverSynced(0);
  }
  return gDriverExit;
}

}  // namespace

extern "C" {

// The browser's back (a gesture or the back button): the game's back.
EMSCRIPTEN_KEEPALIVE void qf_back() {
  if (gApp) gApp->Back();
}

// Text the page was given to paste (the clipboard of a paste event).
EMSCRIPTEN_KEEPALIVE void qf_paste(const char* text) {
  if (gApp && text) gApp->Paste(text);
}

// One turn at once, from inside a press's own event: what the press does
// (open the store page, share) then runs while the browser still counts it
// as the player's doing, so pop-up blockers let it through.
EMSCRIPTEN_KEEPALIVE void qf_pump() { Turn(nullptr); }

// For the page's tests: the game's state, and where a board cell is.
EMSCRIPTEN_KEEPALIVE const char* qf_state() {
  static std::string json;
  json = gApp ? platform::web::StateJson(gApp->window()) : "null";
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qf_cell(int x, int z) {
  static std::string json;
  json = gApp ? platform::web::CellJson(gApp->window(), x, z) : "null";
  return json.c_str();
}

// The times of the drawn turns since the last call, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* qf_take_frame_times() {
  static std::string json;
  static std::size_t taken = 0;
  json = "[";
  if (gDrawnTurns - taken > kKeptTimes) taken = gDrawnTurns - kKeptTimes;
  for (; taken < gDrawnTurns; ++taken) {
    json += std::to_string(gDrawnTurnMs[taken % kKeptTimes]);
    if (taken + 1 < gDrawnTurns) json += ",";
  }
  json += "]";
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE double qf_frames_presented() {
  return gApp ? static_cast<double>(gApp->framesPresented()) : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  // Emscripten's libc starts with a umask of 0777, which would make every
  // file the game creates unreadable to itself.
  ::umask(022);
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0) return RunDriver(argc, argv);

  platform::sdl::DesktopOptions options;
  options.dataDir = "/data";
  options.renderer = platform::sdl::RendererMode::Gpu;  // WebGL
  options.soundAtStart = false;
  std::string offered;  // level records of a level link, for the import box
  for (int i = 1; i < argc; ++i) {
    platform::Option option;
    if (std::string why =
            platform::ReadOption(argc, argv, i, {"--data-dir", "--levels", "--ads", "--import"}, option);
        !why.empty()) {
      std::fprintf(stderr, "quillfen: %s\n", why.c_str());
      return 2;
    }
    if (option.name == "--import") {
      offered = engine::Files::Read(option.value).value_or("");
      continue;
    }
    if (option.name == "--ads") {
      if (auto ads = platform::house::ParseAdsChoice(option.value)) options.ads = *ads;
      continue;
    }
    (option.name == "--data-dir" ? options.dataDir : options.levelsFile) = option.value;
  }
  gApp = new platform::sdl::DesktopApp();
  if (auto e = gApp->Start(options); !e.empty()) {
    std::fprintf(stderr, "quillfen: %s\n", e.c_str());
    return 1;
  }
  if (!offered.empty()) platform::web::OfferLevels(std::move(offered));
  game::InstallShareSheet(&gShare);
  game::InstallLinkOpener(&gLinks);
  gFirstShown = gApp->framesPresented() > 0;
  if (gFirstShown) platform::web::FirstFramePresented();
  emscripten_set_main_loop_arg(&Turn, nullptr, 0, 0);
  return 0;
}
