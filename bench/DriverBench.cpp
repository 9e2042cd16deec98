// Ten minutes of game time through the scripted driver, with the game scene
// loaded and a move played: the figure of merit is game seconds per second
// of wall time (the driver must run at least 1000 times faster than real time).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/Driver.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir : scratch::ScratchDir {
  BenchDir() : ScratchDir("qf-driver-bench") {}
};

constexpr int kFps = 60;
constexpr int kGameSeconds = 600;

void BM_DriverTenMinutesOfGame(benchmark::State& state) {
  BenchDir dir;
  fs::path script = dir.path / "session.qfs";
  {
    std::ofstream out(script);
    out << "launch 02Game\n"
           "key Right\n"
           "wait 1\n"
           "dump\n"
           // The launch frame, the key frame and the wait are part of the ten minutes.
        << "frames " << kGameSeconds * kFps - 2 - kFps << "\n"
        << "expect frame == " << kGameSeconds * kFps << "\n"
        << "dump\n";
  }
  platform::DriverOptions options;
  options.script = script.string();
  options.dataDir = (dir.path / "data").string();
  options.fps = kFps;
  for (auto _ : state) {
    std::ostringstream out;
    int rc = platform::RunDriver(options, {}, out);
    if (rc != 0) {
      state.SkipWithError(("the session failed: " + out.str()).c_str());
      break;
    }
    benchmark::DoNotOptimize(out.str().size());
  }
  state.counters["game_s_per_s"] =
      benchmark::Counter(static_cast<double>(kGameSeconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriverTenMinutesOfGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
