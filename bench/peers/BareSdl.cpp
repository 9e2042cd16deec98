// The floor a start is measured against: an SDL2-only program that opens a
// window and a renderer, clears, presents once and quits. It links SDL2 and
// nothing else, so the dynamic loader does for it only what any SDL program
// needs. `bare_sdl software` takes SDL's software renderer straight into the
// window's memory (as the game draws without a GPU); `bare_sdl auto` the
// first renderer SDL starts. It prints `QF-AT <CLOCK_MONOTONIC ns> <renderer>`
// at the moment the frame was presented.

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool software = argc > 1 && std::strcmp(argv[1], "software") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("QF-ERROR %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = !w ? nullptr
                   : software ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE)
                              : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    std::printf("QF-ERROR %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 40, 60, 90, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::printf("QF-AT %lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, info.name);
  std::fflush(stdout);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
