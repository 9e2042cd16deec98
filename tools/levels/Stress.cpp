/*
 * Draws random boards from one seeded generator, runs the solver on each, and keeps the few with
 * the most states searched. Stress owns the generator and passes it to RandomBoard, so the counts
 * and cells of each board depend on the draws made before it. Another function turns a board and
 * its solve result into a level record.
 */
#include "tools/levels/Stress.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "tools/levels/Generator.h"

namespace levels {

using game::CellBoard;
using game::CellKind;

namespace {

// Both ends are meant to be reachable: 12 to 20 asks Below for 9. When hi <= lo it returns lo
// without drawing, which shifts later draws for the same seed.
int Between(Rng& rng, int lo, int hi) { return hi <= lo ? lo : lo + rng.Below(hi - lo + 1); }

}  // namespace

CellBoard RandomBoard(int width, int height, const ObjectCounts& counts, Rng& rng) {
  CellBoard b;
  b.width = width;
  b.height = height;
  b.cells.assign(static_cast<std::size_t>(width * height), CellKind::Empty);
  const std::vector<int> order = ShuffledCells(width * height, rng);
  std::size_t next = 0;
  auto put = [&](CellKind kind, int n) {
    // next carries over between calls, so each kind continues where the last stopped. When cells
    // run out the rest are dropped, enemies first.
    for (int i = 0; i < n && next < order.size(); ++i) b.cells[static_cast<std::size_t>(order[next++])] = kind;
  };
  put(CellKind::Player, counts.figures);
  put(CellKind::Static, counts.blocks);
  put(CellKind::Door, counts.doors);
  put(CellKind::Enemy, counts.enemies);
  return b;
}

StressReport Stress(const StressOptions& options) {
  StressReport report;
  Rng rng(options.seed);
  // Clamped first, since a negative keep would become a huge size_t.
  const std::size_t keep = static_cast<std::size_t>(std::max(options.keep, 0));
  auto larger = [](const StressBoard& a, const StressBoard& b) { return a.solve.states > b.solve.states; };
  double total = 0;
  for (int i = 0; i < options.boards; ++i) {
    StressBoard s;
    // Counts first, then cells: the order the benchmark's boards were drawn in.
    ObjectCounts counts;
    counts.figures = Between(rng, options.minFigures, options.maxFigures);
    counts.blocks = Between(rng, 0, options.maxBlocks);
    counts.doors = Between(rng, options.minDoors, options.maxDoors);
    counts.enemies = Between(rng, 0, options.maxEnemies);
    s.board = RandomBoard(options.width, options.height, counts, rng);
    // The clock covers only the solve, not drawing the board.
    const auto start = std::chrono::steady_clock::now();
    s.solve = Solve(s.board);
    s.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += s.milliseconds;
    ++report.boards;
    report.solved += s.solve.status == SolveStatus::Solved ? 1 : 0;
    // A small list kept in order: most boards are far below its last one.
    if (keep == 0 || (report.largest.size() == keep && !larger(s, report.largest.back()))) continue;
    if (report.largest.size() == keep) report.largest.pop_back();
    // Equal state counts go after those already listed. insert takes s by reference, so
    // upper_bound still compares it intact.
    report.largest.insert(std::upper_bound(report.largest.begin(), report.largest.end(), s, larger), std::move(s));
  }
  report.meanMilliseconds = report.boards > 0 ? total / report.boards : 0;
  return report;
}

game::LevelRecord BoardRecord(const CellBoard& board, const SolveResult& solve) {
  game::LevelRecord record;
  record.width = board.width;
  record.height = board.height;
  // Without a solution both fields keep the record's defaults.
  if (solve.status == SolveStatus::Solved) {
    record.autoValue = solve.moves;
    record.moveCount = static_cast<int>(solve.moves.size());
  }
  // Objects are listed column by column, z rising within each x.
  for (int x = 0; x < board.width; ++x) {
    for (int z = 0; z < board.height; ++z) {
      switch (board.at(x, z)) {
        case CellKind::Door: record.objects.push_back({game::ObjectName::Door, x, z}); break;
        case CellKind::Player: record.objects.push_back({game::ObjectName::Player, x, z}); break;
        case CellKind::Static: record.objects.push_back({game::ObjectName::Static, x, z}); break;
        case CellKind::Enemy: record.objects.push_back({game::ObjectName::Enemy, x, z}); break;
        case CellKind::Empty: break;
      }
    }
  }
  return record;
}

}  // namespace levels
