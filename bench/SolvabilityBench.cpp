// The editor's solvability line: from Check to the final label on the
// hardest 8 x 8 boards known, and what a frame pays to ask for it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/core/LevelRecord.h"
#include "game/solver/Solvability.h"

namespace {

using game::LevelRecord;
using game::ObjectName;

LevelRecord Record(const std::vector<std::string>& rows) {
  LevelRecord r;
  r.moveCount = 10;
  r.height = static_cast<int>(rows.size());
  r.width = static_cast<int>(rows.front().size());
  for (int x = 0; x < r.width; ++x) {
    for (int z = 0; z < r.height; ++z) {
      const char c = rows[static_cast<std::size_t>(r.height - 1 - z)][static_cast<std::size_t>(x)];
      if (c == 'P') r.objects.push_back({ObjectName::Player, x, z});
      if (c == 'S') r.objects.push_back({ObjectName::Static, x, z});
      if (c == 'D') r.objects.push_back({ObjectName::Door, x, z});
      if (c == 'E') r.objects.push_back({ObjectName::Enemy, x, z});
    }
  }
  return r;
}

// 0: the slowest of 300,000 random boards (69 moves, 848,000 positions; see
// BM_SolveHardest8x8With20Figures). 1: that board changed cell by cell
// towards more positions until the search passes the editor's bound, so
// the answer is "Too large to check".
LevelRecord Board(int which) {
  if (which == 0) {
    return Record({"P..SS.SD", "S...PS..", "..S.PSPS", "PSSP.S.P", "P.SPP.P.", "PPPS..SP", "S.PPSPS.", ".S.SSPPS"});
  }
  return Record({"P..SS.SD", "SP..PS..", "..S.PS.S", "..SP.S.P", ".SSPP.PS", "PPPSP.SP", "S.PPSP.P", ".S..SPP."});
}

// Wall time from Check to the label the editor ends on, with the worker
// already running as it is once the editor has checked its first board.
void BM_SolvabilityLabel(benchmark::State& state) {
  game::Solvability solvability;
  const LevelRecord record = Board(static_cast<int>(state.range(0)));
  std::string label;
  for (auto _ : state) {
    solvability.Check(record);
    solvability.WaitForAnswer(std::chrono::minutes(1));
    label = solvability.Poll();
    state.PauseTiming();
    solvability.Cancel();
    state.ResumeTiming();
  }
  state.SetLabel(label);
}
BENCHMARK(BM_SolvabilityLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame's Poll while the worker searches the hardest board.
void BM_SolvabilityPollWhileSearching(benchmark::State& state) {
  game::Solvability solvability;
  const LevelRecord record = Board(0);
  solvability.Check(record);
  std::size_t checking = 0;
  for (auto _ : state) {
    const std::string label = solvability.Poll();
    if (label == "Checking...") {
      ++checking;
    } else {
      state.PauseTiming();
      solvability.Cancel();  // the same board again would keep its answer
      solvability.Check(record);
      state.ResumeTiming();
    }
  }
  state.counters["checking"] = static_cast<double>(checking) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolvabilityPollWhileSearching)->Unit(benchmark::kNanosecond);

}  // namespace
