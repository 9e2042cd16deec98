// The game's side of the start benchmark: the desktop game as `quillfen`
// starts it (the same libraries, nothing of the benchmark library), in the
// data directory given as its one argument. It prints
// `QF-AT <CLOCK_MONOTONIC ns of the first presented frame> <renderer>` and
// quits without running the loop.

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "platform/sdl/Desktop.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_start DATA_DIR\n");
    return 2;
  }
  platform::sdl::DesktopOptions options;
  options.dataDir = argv[1];
  platform::sdl::DesktopApp app;
  const std::string error = app.Start(options);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!error.empty()) {
    std::printf("QF-ERROR %s\n", error.c_str());
    return 1;
  }
  // Back from now to the moment the first frame was presented.
  const double since = static_cast<double>(SDL_GetPerformanceCounter() - app.firstPresented()) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  std::printf("QF-AT %lld %s\n", nowNs - static_cast<long long>(since * 1e9),
              app.softwareRenderer() ? "software" : "accelerated");
  std::fflush(stdout);
  return 0;
}
