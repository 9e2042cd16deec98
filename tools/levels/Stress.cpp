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

int Between(Rng& rng, int lo, int hi) { return hi <= lo ? lo : lo + rng.Below(hi - lo + 1); }

CellBoard RandomBoard(const StressOptions& o, Rng& rng) {
  CellBoard b;
  b.width = o.width;
  b.height = o.height;
  const int cells = o.width * o.height;
  b.cells.assign(static_cast<std::size_t>(cells), CellKind::Empty);
  const int figures = Between(rng, o.minFigures, o.maxFigures);
  const int blocks = Between(rng, 0, o.maxBlocks);
  const int doors = Between(rng, o.minDoors, o.maxDoors);
  const int enemies = Between(rng, 0, o.maxEnemies);
  std::vector<std::size_t> order(static_cast<std::size_t>(cells));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[static_cast<std::size_t>(rng.Below(static_cast<int>(i)))]);
  }
  std::size_t next = 0;
  auto put = [&](CellKind kind, int n) {
    for (int i = 0; i < n && next < order.size(); ++i) b.cells[order[next++]] = kind;
  };
  put(CellKind::Player, figures);
  put(CellKind::Static, blocks);
  put(CellKind::Door, doors);
  put(CellKind::Enemy, enemies);
  return b;
}

}  // namespace

StressReport Stress(const StressOptions& options) {
  StressReport report;
  Rng rng(options.seed);
  const std::size_t keep = static_cast<std::size_t>(std::max(options.keep, 0));
  auto larger = [](const StressBoard& a, const StressBoard& b) { return a.solve.states > b.solve.states; };
  double total = 0;
  for (int i = 0; i < options.boards; ++i) {
    StressBoard s;
    s.board = RandomBoard(options, rng);
    const auto start = std::chrono::steady_clock::now();
    s.solve = Solve(s.board);
    s.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += s.milliseconds;
    ++report.boards;
    report.solved += s.solve.status == SolveStatus::Solved ? 1 : 0;
    // A small list kept in order: most boards are far below its last one.
    if (keep == 0 || (report.largest.size() == keep && !larger(s, report.largest.back()))) continue;
    if (report.largest.size() == keep) report.largest.pop_back();
    report.largest.insert(std::upper_bound(report.largest.begin(), report.largest.end(), s, larger), std::move(s));
  }
  report.meanMilliseconds = report.boards > 0 ? total / report.boards : 0;
  return report;
}

game::LevelRecord BoardRecord(const CellBoard& board, const SolveResult& solve) {
  game::LevelRecord record;
  record.width = board.width;
  record.height = board.height;
  if (solve.status == SolveStatus::Solved) {
    record.autoValue = solve.moves;
    record.moveCount = static_cast<int>(solve.moves.size());
  }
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
