#pragma once
// How hard a level is, worked out over every position a player can reach
// without losing a figure: how many there are, how many of them can no
// longer be won, how many safe moves a position offers, how many shortest
// solutions there are, and the exact chance that two simple players win
// within the budget. docs/levels.md says what each figure means.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/solver/LevelBoard.h"

namespace levels {

struct LevelMeasure {
  bool measured = false;        // false: no bit form, no figure, or too many positions
  std::string why;              // why not, when not measured
  bool solvable = false;
  std::size_t positions = 0;    // reachable without a death, the start included, the won one not
  std::size_t deadEnds = 0;     // of those, the ones from which no win is left
  double deadEndShare = 0;      // deadEnds / positions
  double safeBranching = 0;     // mean number of safe moves (no death, not given back) per position
  int fewestMoves = -1;
  std::uint64_t shortestSolutions = 0;  // saturates at 2^64 - 1
  // A fingerprint of the set of shortest solutions, with the letters taken
  // through each of the board's eight turns and mirrors (index 0: as they
  // are). Two levels whose sets are turned or mirrored copies share a value.
  std::array<std::uint64_t, 8> solutionPrints{};
  double carefulWin = 0;        // a random player who never walks into an enemy
  double doorSeekerWin = 0;     // one who always takes the safe move that ends nearest the doors
  double difficulty = 0;        // -log2(carefulWin): bits of luck a careless guess needs
  // Every figure above equal but the branching (see Measure.cpp).
  bool SameAs(const LevelMeasure& other) const;
};

inline constexpr std::size_t kMeasureLimit = 3'000'000;
// The chances are worked out move by move over every position: a budget
// above this, or one that makes that work too long, leaves the level
// unmeasured rather than hang the checker on a hostile record.
inline constexpr int kMaxMeasuredBudget = 1000;
inline constexpr double kMaxChanceWork = 4e8;  // positions x budget

// Measures the level as loaded, with `budget` moves for the two players.
LevelMeasure MeasureLevel(const LoadedLevel& level, int budget, std::size_t maxPositions = kMeasureLimit);

// One line for reports: "412 positions, dead ends 38%, branching 2.4, ...".
std::string MeasureText(const LevelMeasure& m);

// The eight turns and mirrors of a direction, as PuzzleKey numbers them
// (bit 2 swaps the axes, bit 0 mirrors x, bit 1 mirrors z).
game::DirectionName TurnDirection(game::DirectionName dir, int turn);

}  // namespace levels
