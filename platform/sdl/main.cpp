// quillfen: the desktop game, or with --headless the scripted driver whose
// `screenshot` command draws with the desktop's own drawing code.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/Driver.h"
#include "platform/headless/Options.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/Renderer.h"

namespace {

// Printed with fputs or as a %s argument, not as a format, so a percent sign in it would show as
// written.
const char* const kUsage =
    "usage: quillfen [--data-dir DIR] [--levels FILE] [--ads house|none] [--renderer auto|software|gpu]\n"
    "                [--help] [--version]\n"
    "       quillfen --headless [--script FILE] [--data-dir DIR] [--seed N] [--levels FILE] [--fps N]\n"
    "                           [--ads scripted|house|none] [--shots DIR]\n"
    "\n"
    "  --data-dir DIR  keep the player's progress and levels in DIR\n"
    "                  (default: $XDG_DATA_HOME/quillfen or ~/.local/share/quillfen)\n"
    "  --levels FILE   play the built-in levels from FILE instead of the shipped list\n"
    "  --ads house     show the game's own cards as its ads (no internet, no tracking)\n"
    "  --ads none      show no ads at all; the reward buttons stay greyed out\n"
    "  --renderer MODE how the window draws: gpu (SDL's accelerated renderer),\n"
    "                  software (SDL's own, on the processor) or auto (the default:\n"
    "                  the GPU unless the GL driver is a software rasteriser)\n"
    "  --headless      run the scripted driver without a window (see docs/driver.md)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Keys: arrows or WASD move (a swipe on the board too), Enter or Space press the main\n"
    "button, Tab / Shift+Tab move the focus, R restarts, H takes the hint, Esc closes a\n"
    "panel or goes back, F11 toggles full screen, Ctrl+C / Ctrl+V copy and paste level\n"
    "text in a text box. A game controller: d-pad or stick move (and walk the focus),\n"
    "A presses, B goes back, Start opens the back menu.\n";

int Headless(int argc, char** argv) {
  // Screenshots never open a window, whatever display there is.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto options = platform::ParseDriverArgs(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "quillfen: %s\n", error.c_str());
    return 2;
  }
  // The inner block destroys the Screenshotter before SDL_Quit, so anything of SDL it holds is
  // released while SDL still runs; rc stands outside the block to outlive it.
  int rc = 0;
  {
    platform::sdl::Screenshotter shooter;
    rc = platform::RunDriver(*options, [&shooter](const std::string& file) { return shooter(file); });
  }
  // With 0, SDL_WasInit returns the mask of every initialised subsystem, so a run that started
  // none skips the shutdown.
  if (SDL_WasInit(0)) SDL_Quit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // Looked for before other options are read, so it counts in any position: in "--seed 3
  // --headless" the window's option list below, which has no --seed, is not reached, and the
  // driver's parser gets the whole command line.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0) return Headless(argc, argv);

  // Options are all read before the app is made, so a bad argument ends with 2 before a window
  // opens. When one is repeated, the later value replaces the earlier.
  platform::sdl::DesktopOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quillfen %s\n", platform::sdl::Version().c_str());
      return 0;
    }
    platform::Option option;
    if (std::string why =
            platform::ReadOption(argc, argv, i, {"--data-dir", "--levels", "--ads", "--renderer"}, option);
        !why.empty()) {
      std::fprintf(stderr, "quillfen: %s\n%s", why.c_str(), kUsage);
      return 2;
    }
    // This branch and the next end in continue because the last statement of the loop treats every
    // name but --data-dir as --levels. A new name in the list above needs its own branch before
    // that statement, or its value would land in levelsFile.
    if (option.name == "--ads") {
      auto ads = platform::house::ParseAdsChoice(option.value);
      if (!ads) {
        std::fprintf(stderr, "quillfen: --ads needs house or none, not %s\n%s", option.value.c_str(), kUsage);
        return 2;
      }
      options.ads = *ads;
      continue;
    }
    if (option.name == "--renderer") {
      auto mode = platform::sdl::ParseRendererMode(option.value);
      if (!mode) {
        std::fprintf(stderr, "quillfen: --renderer takes auto, software or gpu, not \"%s\"\n%s",
                     option.value.c_str(), kUsage);
        return 2;
      }
      options.renderer = *mode;
      continue;
    }
    (option.name == "--data-dir" ? options.dataDir : options.levelsFile) = option.value;
  }

  platform::sdl::DesktopApp app;
  // A failed start exits with 1, apart from the 2 of a bad command line.
  if (auto e = app.Start(options); !e.empty()) {
    std::fprintf(stderr, "quillfen: %s\n", e.c_str());
    return 1;
  }
  return app.Run();
}
