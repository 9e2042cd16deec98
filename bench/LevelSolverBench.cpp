// The level checker's speed: the whole shipped pack, and 8 x 8 boards with
// 20 figures, random ones and the hardest one met while testing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/solver/LevelBoard.h"
#include "game/solver/Solver.h"
#include "tools/levels/Checker.h"
#include "tools/levels/Measure.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Stress.h"

namespace {

using game::CellBoard;
using game::CellKind;

CellBoard FromRows(const std::vector<std::string>& rows) {
  CellBoard b;
  b.height = static_cast<int>(rows.size());
  b.width = static_cast<int>(rows.front().size());
  b.cells.assign(static_cast<std::size_t>(b.width * b.height), CellKind::Empty);
  for (int z = 0; z < b.height; ++z) {
    for (int x = 0; x < b.width; ++x) {
      const char c = rows[static_cast<std::size_t>(b.height - 1 - z)][static_cast<std::size_t>(x)];
      b.at(x, z) = c == 'P' ? CellKind::Player : c == 'S' ? CellKind::Static : c == 'D' ? CellKind::Door
                 : c == 'E' ? CellKind::Enemy : CellKind::Empty;
    }
  }
  return b;
}

// 20 figures among random blocks, doors and enemies, the same boards on every run.
std::vector<CellBoard> RandomBoards() {
  std::vector<CellBoard> boards;
  levels::Rng rng(42);
  for (int blocks : {0, 4, 8, 12, 16, 20}) {
    for (int doors : {1, 2, 4}) {
      for (int enemies : {0, 2, 6}) {
        for (int round = 0; round < 12; ++round) {
          boards.push_back(levels::RandomBoard(8, 8, {20, blocks, doors, enemies}, rng));
        }
      }
    }
  }
  return boards;
}

void BM_CheckShippedPack(benchmark::State& state) {
  const std::string text(game::BuiltInLevelText());
  for (auto _ : state) {
    const levels::ListReport report = levels::CheckPack(text);
    benchmark::DoNotOptimize(report.lines.size());
  }
  state.counters["levels"] = static_cast<double>(levels::ListLines(text, levels::LineRules::BuiltIn).size());
}
BENCHMARK(BM_CheckShippedPack)->Unit(benchmark::kMillisecond);

// The difficulty measure of every shipped level with its budget: the part
// of the check that walks every safe position.
void BM_MeasureShippedPack(benchmark::State& state) {
  std::vector<game::LevelRecord> records;
  for (const std::string& line : levels::ListLines(game::BuiltInLevelText(), levels::LineRules::BuiltIn)) {
    records.push_back(game::ReadLevelRecord(line).record);
  }
  for (auto _ : state) {
    for (const game::LevelRecord& r : records) {
      benchmark::DoNotOptimize(levels::MeasureLevel(levels::LoadLevel(r), r.moveCount).positions);
    }
  }
}
BENCHMARK(BM_MeasureShippedPack)->Unit(benchmark::kMillisecond);

void BM_SolveShippedPack(benchmark::State& state) {
  std::vector<CellBoard> boards;
  for (const std::string& line : levels::ListLines(game::BuiltInLevelText(), levels::LineRules::BuiltIn)) {
    boards.push_back(levels::LoadLevel(game::ReadLevelRecord(line).record).board);
  }
  for (auto _ : state) {
    for (const CellBoard& b : boards) benchmark::DoNotOptimize(levels::Solve(b).moves.size());
  }
}
BENCHMARK(BM_SolveShippedPack)->Unit(benchmark::kMillisecond);

// Time per board, averaged over 648 random boards (solvable and not).
void BM_SolveRandom8x8With20Figures(benchmark::State& state) {
  const std::vector<CellBoard> boards = RandomBoards();
  std::size_t at = 0, positions = 0, solved = 0, runs = 0;
  for (auto _ : state) {
    const levels::SolveResult r = levels::Solve(boards[at]);
    positions += r.states;
    solved += r.status == levels::SolveStatus::Solved ? 1 : 0;
    ++runs;
    at = (at + 1) % boards.size();
  }
  state.counters["positions"] = static_cast<double>(positions) / static_cast<double>(runs);
  state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(runs);
}
BENCHMARK(BM_SolveRandom8x8With20Figures)->Unit(benchmark::kMicrosecond);

// The slowest of 300,000 random 8 x 8 boards with 12 to 20 figures (from
// `quillfen-levels stress --boards 20000` with seeds 1 to 15; this is seed
// 4's): a 69-move solution through one door, 848,000 positions before it. Solved
// as `solve` and the generator do (argument 0), and as the checker does,
// counting the shortest solutions (1).
void BM_SolveHardest8x8With20Figures(benchmark::State& state) {
  const CellBoard b = FromRows({"P..SS.SD", "S...PS..", "..S.PSPS", "PSSP.S.P", "P.SPP.P.", "PPPS..SP",
                                "S.PPSPS.", ".S.SSPPS"});
  levels::SolveOptions options;
  options.countShortest = state.range(0) != 0;
  std::size_t positions = 0;
  for (auto _ : state) {
    const levels::SolveResult r = levels::Solve(b, options);
    positions = r.states;
    benchmark::DoNotOptimize(r.status);
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(BM_SolveHardest8x8With20Figures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The unsolvable board of those with the most positions once the trapped
// cells are known, and the worst one before: there a figure stands in a
// pocket from the start, and every one of 1.1 million positions had to be
// visited to learn that no move ever empties it.
void BM_SolveHardestUnsolvable8x8(benchmark::State& state) {
  const CellBoard after = FromRows({".SEPP..P", "EPDSS..P", "E.S.SSPP", "S..SS.P.", ".P.SS.P.", ".S.SS...",
                                    "..P.PPPS", ".P...S.."});
  const CellBoard before = FromRows({".PS.PPPS", "DP.SPS.P", "S.SP..SP", "S..PS.PS", "S.PPP..P", "..SS.SSS",
                                     "PSSS..P.", "PPP.S..."});
  const CellBoard& b = state.range(0) == 0 ? after : before;
  std::size_t positions = 0;
  for (auto _ : state) {
    const levels::SolveResult r = levels::Solve(b);
    positions = r.states;
    benchmark::DoNotOptimize(r.status);
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(BM_SolveHardestUnsolvable8x8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlayBitMoves(benchmark::State& state) {
  const std::vector<CellBoard> boards = RandomBoards();
  const levels::BitLayout layout = levels::MakeBitLayout(boards[100]);
  std::uint64_t figures = levels::FigureBits(boards[100]);
  levels::Rng rng(5);
  for (auto _ : state) {
    levels::BitMove m[4];
    levels::PlayBitMoves(layout, figures, m);
    benchmark::DoNotOptimize(m[0].figures ^ m[3].figures);
    figures = rng.Next() & layout.open;
  }
}
BENCHMARK(BM_PlayBitMoves);

}  // namespace
