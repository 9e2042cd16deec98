#pragma once
// The solver against many random boards, to find the ones it searches
// longest: the figures behind its speed budget, and boards to benchmark.

#include <cstdint>
#include <vector>

#include "game/core/BoardRule.h"
#include "game/core/LevelRecord.h"
#include "game/solver/Solver.h"

namespace levels {

struct StressOptions {
  int boards = 10'000;
  std::uint64_t seed = 1;
  int width = 8;
  int height = 8;
  // Each board draws its counts from these ranges, then places the objects
  // on distinct random cells.
  int minFigures = 12, maxFigures = 20;
  int maxBlocks = 24;
  int minDoors = 1, maxDoors = 4;
  int maxEnemies = 6;
  int keep = 5;  // boards reported, the most positions first
};

class Rng;

struct ObjectCounts {
  int figures = 0;
  int blocks = 0;
  int doors = 0;
  int enemies = 0;
};

// A board with the objects on distinct random cells (as many as fit).
game::CellBoard RandomBoard(int width, int height, const ObjectCounts& counts, Rng& rng);

struct StressBoard {
  game::CellBoard board;
  SolveResult solve;
  double milliseconds = 0;
};

struct StressReport {
  int boards = 0;
  int solved = 0;
  double meanMilliseconds = 0;
  std::vector<StressBoard> largest;  // by positions searched, most first
};

// Deterministic for a seed, apart from the times.
StressReport Stress(const StressOptions& options);

// The board as a record: hint and budget from the solution when there is one.
game::LevelRecord BoardRecord(const game::CellBoard& board, const SolveResult& solve);

}  // namespace levels
