// The desktop game's costs: start to the first presented frame, one frame of
// a level in play at 1080 x 1920 on the software renderer (the board still,
// the figures moving, a video card counting down over it), and the processor
// time an idle menu takes in the real loop. All under SDL's offscreen video
// driver, so they run on a machine without a display.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/AppSetup.h"
#include "platform/house/HouseServices.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/Renderer.h"
#include "game/services/VideoAdRewardDiamond.h"
#include "scenes/Scenes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::CpuSeconds;
using bench::MonotonicNs;
using bench::TempDir;

// An 8 x 8 level, the largest board the game camera is made for. Its door and
// its enemy sit in corners walled off by blocks, so the figures can slide
// about for as long as the benchmark runs.
const char* const kBigLevel =
    "RULD#99#8#8#P|1,1#P|4,3#P|6,4#S|0,3#S|7,2#S|3,6#S|5,0#S|2,5#S|6,7#S|7,6#E|7,7#S|1,7#S|0,6#D|0,7#\n";

// --- start to the first presented frame -----------------------------------------------
//
// Measured in a fresh process, so that nothing (the synthesised sounds, the
// fonts, SDL) is warm: the benchmark starts this same program again with
// QF_DESKTOP_BENCH_CHILD set and only the child benchmark below selected. The
// child reports the monotonic time at which its first frame was presented.

void DesktopColdStartChild(benchmark::State& state) {
  for (auto _ : state) {
  }
  TempDir dir;
  platform::sdl::DesktopOptions options;
  options.dataDir = (dir.path / "data").string();
  options.sound = false;
  platform::sdl::DesktopApp app;
  std::string error = app.Start(options);
  std::int64_t at = MonotonicNs();
  if (!error.empty()) {
    std::printf("QF-ERROR %s\n", error.c_str());
  } else {
    std::printf("QF-FIRST-FRAME %lld %llu\n", static_cast<long long>(at),
                static_cast<unsigned long long>(app.framesPresented()));
  }
  std::fflush(stdout);
  _exit(0);
}

[[maybe_unused]] const bool kChildRegistered = [] {
  if (std::getenv("QF_DESKTOP_BENCH_CHILD"))
    benchmark::RegisterBenchmark("DesktopColdStartChild", DesktopColdStartChild)->Iterations(1);
  return true;
}();

void BM_DesktopStartToFirstFrame(benchmark::State& state) {
  if (std::getenv("QF_DESKTOP_BENCH_CHILD")) {
    state.SkipWithError("child");
    return;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.emplace_back("QF_DESKTOP_BENCH_CHILD=1");
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--benchmark_filter=^DesktopColdStartChild";
  char* argv[] = {self.data(), filter.data(), nullptr};

  double worst = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    std::int64_t t0 = MonotonicNs();
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      state.SkipWithError("cannot start the child");
      return;
    }
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    auto at = out.find("QF-FIRST-FRAME ");
    if (at == std::string::npos) {
      state.SkipWithError(("the child did not present a frame: " + out).c_str());
      return;
    }
    long long when = std::atoll(out.c_str() + at + 15);
    double seconds = static_cast<double>(when - t0) / 1e9;
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_DesktopStartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// --- one frame of a level in play -------------------------------------------------------

struct Offscreen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Offscreen() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~Offscreen() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The direction button of a key takes a press.
bool Usable(std::string_view key) {
  const int index = key == "Left" ? 0 : key == "Right" ? 1 : key == "Up" ? 2 : 3;
  auto* o = engine::W().FindByName("Movement.buttons/" + std::to_string(index));
  auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
  return b && b->interactable;
}

void BM_DesktopPlayFrame1080(benchmark::State& state) {
  TempDir dir;
  fs::path levels = dir.path / "levels.txt";
  // The big board third, so that the guided first levels stay out of the way.
  std::ofstream(levels) << kBigLevel << kBigLevel << kBigLevel;
  platform::AppOptions app;
  app.dataDir = (dir.path / "data").string();
  app.levelsFile = levels.string();
  app.seed = 1;
  // The house ads as the window has them: the banner strip below the board.
  app.services = [] { return platform::house::DesktopServices(platform::house::AdsChoice::House); };
  if (auto e = platform::SetUpApp(app); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  engine::Prefs().SetInt("Heart", 5);
  engine::Prefs().SetInt("Level", 3);
  engine::Prefs().SetInt("TempLevel", 3);
  Offscreen off;
  if (!off.renderer) {
    state.SkipWithError("no software renderer");
    platform::TearDownApp();
    return;
  }
  const bool moving = state.range(0) == 1, card = state.range(0) == 2;
  {
    // As the window draws on the software renderer.
    platform::sdl::FrameRenderer frame(off.renderer, true);
    auto& w = engine::World::Get();
    w.Reset();
    game::Launch("02Game");
    auto draw = [&] { frame.Draw(1080, 1920); };
    for (int i = 0; i < 120; ++i) w.Frame(1.0f / 60, draw);
    if (card) {
      // The diamond's video card over the level, its bar filling for five seconds.
      auto* video = w.FindObjectOfType<game::VideoAdRewardDiamond>();
      if (!video || !video->ISReadyAd()) {
        state.SkipWithError("no video card to show");
        w.Reset();
        platform::TearDownApp();
        return;
      }
      video->ShowRewardedVideo();
    }
    const char* keys[] = {"Right", "Left", "Up", "Down"};
    int next = 0, moves = 0;
    // Frames whose controls changed: those paint the UI again and copy the
    // rows above and below the board; the others paint the board alone.
    std::uint64_t lastUi = frame.UiSignature(1080, 1920);
    std::int64_t uiFrames = 0, frames = 0;
    for (auto _ : state) {
      // Moves one after another: the figures glide, buttons and counters change.
      // A press only once the last move is over: a refused one would shake
      // its button, and the frames would show that instead.
      if (moving && Usable(keys[next]) && game::HandleKey(keys[next])) next = (next + 1) % 4, ++moves;
      w.Frame(1.0f / 60, draw);
      SDL_RenderFlush(off.renderer);
      const std::uint64_t ui = frame.UiSignature(1080, 1920);
      uiFrames += ui != lastUi;
      lastUi = ui;
      ++frames;
    }
    state.counters["moves"] = moves;
    state.counters["ui_changed_frames_pct"] = frames ? 100.0 * static_cast<double>(uiFrames) / static_cast<double>(frames) : 0;
    w.Reset();
  }
  platform::TearDownApp();
}
BENCHMARK(BM_DesktopPlayFrame1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The card counts down five seconds of frames; four of them are measured.
BENCHMARK(BM_DesktopPlayFrame1080)->Arg(2)->Iterations(240)->Unit(benchmark::kMillisecond);

// --- an idle menu in the real loop ---------------------------------------------------------

void BM_DesktopIdleMenuCpu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDir dir;
  double percent = 0;
  for (auto _ : state) {
    platform::sdl::DesktopOptions options;
    options.dataDir = (dir.path / "data").string();
    options.sound = false;
    auto& w = engine::World::Get();
    w.Reset();
    {
      platform::sdl::DesktopApp desk;
      if (auto e = desk.Start(options); !e.empty()) {
        state.SkipWithError(e.c_str());
        break;
      }
      // The menu starts its music after three seconds; idle begins after that.
      std::int64_t until = MonotonicNs() + 4'000'000'000;
      while (MonotonicNs() < until && desk.Step()) {
      }
      double cpu0 = CpuSeconds();
      std::int64_t t0 = MonotonicNs();
      std::uint64_t frames0 = desk.framesRun(), drawn0 = desk.framesPresented();
      until = t0 + 5'000'000'000;
      while (MonotonicNs() < until && desk.Step()) {
      }
      double wall = static_cast<double>(MonotonicNs() - t0) / 1e9;
      percent = (CpuSeconds() - cpu0) / wall * 100;
      state.counters["idle_frames_per_s"] = static_cast<double>(desk.framesRun() - frames0) / wall;
      state.counters["idle_draws_per_s"] = static_cast<double>(desk.framesPresented() - drawn0) / wall;
      state.SetIterationTime(wall);
    }
    w.Reset();
  }
  state.counters["cpu_percent_of_a_core"] = percent;
}
BENCHMARK(BM_DesktopIdleMenuCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// --- the pace of busy frames ---------------------------------------------------------------

// Frames a second while something waits on the clock (the menu's first three
// seconds, before its music starts), at the loop's own pace (0) and at the
// 30 frames a second the banner asks for.
void BM_DesktopBusyFramesAtTargetRate(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDir dir;
  for (auto _ : state) {
    platform::sdl::DesktopOptions options;
    options.dataDir = (dir.path / "data").string();
    options.sound = false;
    options.ads = platform::house::AdsChoice::None;
    auto& w = engine::World::Get();
    w.Reset();
    {
      platform::sdl::DesktopApp desk;
      if (auto e = desk.Start(options); !e.empty()) {
        state.SkipWithError(e.c_str());
        break;
      }
      engine::Application::targetFrameRate = static_cast<int>(state.range(0));
      std::int64_t t0 = MonotonicNs();
      std::uint64_t frames0 = desk.framesRun();
      std::int64_t until = t0 + 2'500'000'000;
      while (MonotonicNs() < until && desk.Step()) {
      }
      double wall = static_cast<double>(MonotonicNs() - t0) / 1e9;
      state.counters["busy_frames_per_s"] = static_cast<double>(desk.framesRun() - frames0) / wall;
      state.SetIterationTime(wall);
    }
    w.Reset();
  }
}
BENCHMARK(BM_DesktopBusyFramesAtTargetRate)->Arg(0)->Arg(30)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
