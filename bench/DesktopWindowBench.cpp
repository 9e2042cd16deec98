// The desktop game as a player meets it, each case in a fresh process:
//
// - BM_StartGameVsBareSdl/<video>/<start>: from starting the process to the
//   first presented frame, for the game (bench_game_start: the desktop game
//   as quillfen starts it) and for its floor, bench_bare_sdl: a program of
//   SDL2 alone that opens a window and the renderer the game drew with,
//   clears, presents once and quits. <start> 0 is a first start (a new data
//   directory each run), 1 a second (the data directory of an earlier start).
//   The two take turns, each going first in every other turn; the counters
//   give the medians, ranges, the median of the paired ratios and the load
//   average over the run.
// - BM_PlayInWindow/<video>/<renderer>: a level in play for five seconds,
//   the figures moving, sound on a dummy device: the process's peak memory
//   (VmHWM), the time a frame takes to run, draw and present, and the share
//   of frames that presented only what changed (in_part). This one
//   runs in this same program again, started with QF_WINDOW_BENCH_CHILD set.
// - BM_DesktopIdleLevelCpu: the processor share of a level left alone.
//
// <video> 0 is SDL's offscreen driver; 1 is the display's own (X11 or
// Wayland), skipped when there is none: under Xvfb that is GL on Mesa's
// llvmpipe. <renderer> 0 is what the game picks by itself, 1 forces SDL's
// accelerated renderer (GL), as before the game told rasterisers apart.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/Desktop.h"
#include "scenes/Scenes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVar = "QF_WINDOW_BENCH_CHILD";

using bench::CpuSeconds;
using bench::MonotonicNs;
using bench::TempDir;

long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// An 8 x 8 level whose figures can slide about for as long as the run lasts.
const char* const kBigLevel =
    "RULD#99#8#8#P|1,1#P|4,3#P|6,4#S|0,3#S|7,2#S|3,6#S|5,0#S|2,5#S|6,7#S|7,6#E|7,7#S|1,7#S|0,6#D|0,7#\n";

// --- the play child -------------------------------------------------------------------

// The direction button of a key name takes a press.
bool Usable(const char* key) {
  const int index = std::strcmp(key, "Left") == 0 ? 0 : std::strcmp(key, "Right") == 0 ? 1 : std::strcmp(key, "Up") == 0 ? 2 : 3;
  auto* o = engine::W().FindByName("Movement.buttons/" + std::to_string(index));
  auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
  return b && b->interactable;
}

void PlayInWindow() {
  TempDir dir;
  fs::path levels = dir.path / "levels.txt";
  std::ofstream(levels) << kBigLevel << kBigLevel << kBigLevel;
  platform::sdl::DesktopOptions options;
  options.dataDir = (dir.path / "data").string();
  options.levelsFile = levels.string();
  if (const char* r = std::getenv("QF_WINDOW_BENCH_RENDERER"))
    options.renderer = platform::sdl::ParseRendererMode(r).value_or(platform::sdl::RendererMode::Auto);
  platform::sdl::DesktopApp app;
  if (std::string e = app.Start(options); !e.empty()) {
    std::printf("QF-ERROR %s\n", e.c_str());
    return;
  }
  engine::Prefs().SetInt("Heart", 5);
  engine::Prefs().SetInt("Level", 3);
  engine::Prefs().SetInt("TempLevel", 3);
  game::Launch("02Game");
  const char* keys[] = {"Right", "Up", "Left", "Down"};
  std::vector<double> frames;
  int next = 0;
  const std::int64_t t0 = MonotonicNs();
  std::int64_t nextKey = t0 + 500'000'000;
  while (MonotonicNs() - t0 < 5'000'000'000) {
    if (MonotonicNs() >= nextKey) {
      // A direction at a time, once its button takes a press again, as a
      // player goes on when the last move is over.
      if (Usable(keys[next]) && game::HandleKey(keys[next])) next = (next + 1) % 4;
      if (!Usable(keys[next])) next = (next + 1) % 4;
      nextKey = MonotonicNs() + 100'000'000;
    }
    const std::uint64_t shown = app.framesPresented();
    if (!app.Step()) break;
    if (app.framesPresented() > shown) frames.push_back(app.lastFrameSeconds() * 1000);
  }
  std::printf("QF-PLAY %ld %zu %.4f %.4f %d %llu %llu\n", PeakKb(), frames.size(), Median(frames),
              Percentile(frames, 0.9), app.softwareRenderer() ? 1 : 0,
              static_cast<unsigned long long>(app.framesPresentedInPart()),
              static_cast<unsigned long long>(app.framesPresented()));
}

void WindowBenchChild(benchmark::State& state) {
  for (auto _ : state) {
  }
  const std::string what = std::getenv(kChildVar);
  if (what == "play") PlayInWindow();
  std::fflush(stdout);
  _exit(0);
}

[[maybe_unused]] const bool kChildRegistered = [] {
  if (std::getenv(kChildVar)) benchmark::RegisterBenchmark("WindowBenchChild", WindowBenchChild)->Iterations(1);
  return true;
}();

// --- the parent ------------------------------------------------------------------------

struct Run {
  std::string out;
  std::int64_t started = 0;
};

// A program with its arguments, on the given video driver, its output kept.
std::optional<Run> SpawnProgram(const std::string& program, std::vector<std::string> args, int video,
                                const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind(std::string(kChildVar) + "=", 0) == 0) continue;
    env.push_back(v);
  }
  if (video == 0) env.emplace_back("SDL_VIDEODRIVER=offscreen");
  for (const auto& e : extra) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  Run run;
  run.started = MonotonicNs();
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return run;
}

// This program again as a child of one kind.
std::optional<Run> Spawn(const std::string& kind, int video, std::vector<std::string> extra = {}) {
  extra.push_back(std::string(kChildVar) + "=" + kind);
  return SpawnProgram(fs::read_symlink("/proc/self/exe").string(), {"--benchmark_filter=^WindowBenchChild"}, video,
                      extra);
}

// Milliseconds from the spawn to the child's first frame and the renderer
// it drew with, or nothing.
struct FirstFrame {
  double ms = 0;
  std::string renderer;
};
std::optional<FirstFrame> FirstFrameOf(const std::optional<Run>& run) {
  if (!run) return std::nullopt;
  auto at = run->out.find("QF-AT ");
  if (at == std::string::npos) return std::nullopt;
  long long when = 0;
  char renderer[64] = {};
  if (std::sscanf(run->out.c_str() + at + 6, "%lld %63s", &when, renderer) != 2) return std::nullopt;
  return FirstFrame{static_cast<double>(when - run->started) / 1e6, renderer};
}

double LoadAverage() {
  double one = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &one) != 1) one = 0;
    std::fclose(f);
  }
  return one;
}

void Range(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
  state.counters[name] = Median(v);
  state.counters[name + "_min"] = *std::min_element(v.begin(), v.end());
  state.counters[name + "_max"] = *std::max_element(v.begin(), v.end());
}

void BM_StartGameVsBareSdl(benchmark::State& state) {
  const int video = static_cast<int>(state.range(0));
  const bool second = state.range(1) != 0;
  if (video == 1 && !HasDisplay()) {
    state.SkipWithError("no display (set DISPLAY, e.g. under xvfb-run)");
    return;
  }
  // The game with sound, on a device that takes it wherever the machine has none.
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
  TempDir dir;
  int fresh = 0;
  auto dataDir = [&] { return (dir.path / (second ? "data" : "data" + std::to_string(fresh++))).string(); };
  // One start unmeasured: both programs in the page cache, the data
  // directory of a second start made, and the renderer the game draws with.
  auto warm = FirstFrameOf(SpawnProgram(QF_GAME_START_PATH, {dataDir()}, video, env));
  if (!warm) {
    state.SkipWithError("the game did not present a frame");
    return;
  }
  const std::string bareRenderer = warm->renderer == "software" ? "software" : "auto";
  SpawnProgram(QF_BARE_SDL_PATH, {bareRenderer}, video, env);

  std::vector<double> game, bare, ratio, load;
  std::size_t turn = 0;
  for (auto _ : state) {
    load.push_back(LoadAverage());
    std::optional<Run> g, b;
    for (int k = 0; k < 2; ++k) {
      if ((turn + static_cast<std::size_t>(k)) % 2 == 0) g = SpawnProgram(QF_GAME_START_PATH, {dataDir()}, video, env);
      else b = SpawnProgram(QF_BARE_SDL_PATH, {bareRenderer}, video, env);
    }
    ++turn;
    auto gf = FirstFrameOf(g), bf = FirstFrameOf(b);
    if (!gf || !bf) {
      state.SkipWithError(("a child did not present a frame: " + (g ? g->out : "") + (b ? b->out : "")).c_str());
      return;
    }
    game.push_back(gf->ms);
    bare.push_back(bf->ms);
    ratio.push_back(gf->ms / bf->ms);
    state.SetIterationTime(gf->ms / 1000);
  }
  load.push_back(LoadAverage());
  Range(state, "game_ms", game);
  Range(state, "bare_sdl_ms", bare);
  Range(state, "ratio", ratio);
  Range(state, "load1", load);
  state.counters["software"] = warm->renderer == "software";
  state.SetLabel(std::string(second ? "second start" : "first start") + ", bare on " + bareRenderer);
}
BENCHMARK(BM_StartGameVsBareSdl)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

void BM_PlayInWindow(benchmark::State& state) {
  const int video = static_cast<int>(state.range(0));
  const bool gpu = state.range(1) != 0;
  if (video == 1 && !HasDisplay()) {
    state.SkipWithError("no display (set DISPLAY, e.g. under xvfb-run)");
    return;
  }
  std::vector<double> peak, median, p90, inPart;
  int soft = 0;
  for (auto _ : state) {
    auto run = Spawn("play", video,
                     {std::string("QF_WINDOW_BENCH_RENDERER=") + (gpu ? "gpu" : "auto"), "SDL_AUDIODRIVER=dummy"});
    long peakKb = 0;
    std::size_t frames = 0;
    double med = 0, high = 0;
    unsigned long long part = 0, presented = 0;
    auto at = run ? run->out.find("QF-PLAY ") : std::string::npos;
    if (at == std::string::npos ||
        std::sscanf(run->out.c_str() + at + 8, "%ld %zu %lf %lf %d %llu %llu", &peakKb, &frames, &med, &high, &soft,
                    &part, &presented) != 7 ||
        frames == 0 || presented == 0) {
      state.SkipWithError(("the level did not run: " + (run ? run->out : std::string("no child"))).c_str());
      return;
    }
    peak.push_back(static_cast<double>(peakKb) / 1024.0);
    median.push_back(med);
    p90.push_back(high);
    inPart.push_back(static_cast<double>(part) / static_cast<double>(presented));
    state.SetIterationTime(med / 1000);
  }
  Range(state, "peak_MB", peak);
  Range(state, "frame_ms", median);
  state.counters["frame_p90_ms"] = Median(p90);
  // The share of presented frames that put only what changed on the screen.
  state.counters["in_part"] = Median(inPart);
  state.counters["load1"] = LoadAverage();
  state.counters["software"] = soft;
}
BENCHMARK(BM_PlayInWindow)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

void BM_DesktopIdleLevelCpu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDir dir;
  fs::path levels = dir.path / "levels.txt";
  std::ofstream(levels) << kBigLevel << kBigLevel << kBigLevel;
  double percent = 0;
  for (auto _ : state) {
    platform::sdl::DesktopOptions options;
    options.dataDir = (dir.path / "data").string();
    options.levelsFile = levels.string();
    options.sound = false;
    auto& w = engine::World::Get();
    w.Reset();
    {
      platform::sdl::DesktopApp desk;
      if (auto e = desk.Start(options); !e.empty()) {
        state.SkipWithError(e.c_str());
        break;
      }
      engine::Prefs().SetInt("Heart", 5);
      engine::Prefs().SetInt("Level", 3);
      engine::Prefs().SetInt("TempLevel", 3);
      game::Launch("02Game");
      // The level settles (its music starts after three seconds); idle after that.
      std::int64_t until = MonotonicNs() + 4'000'000'000;
      while (MonotonicNs() < until && desk.Step()) {
      }
      double cpu0 = CpuSeconds();
      std::int64_t t0 = MonotonicNs();
      until = t0 + 5'000'000'000;
      while (MonotonicNs() < until && desk.Step()) {
      }
      double wall = static_cast<double>(MonotonicNs() - t0) / 1e9;
      percent = (CpuSeconds() - cpu0) / wall * 100;
      state.SetIterationTime(wall);
    }
    w.Reset();
  }
  state.counters["cpu_percent_of_a_core"] = percent;
}
BENCHMARK(BM_DesktopIdleLevelCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
