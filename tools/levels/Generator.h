#pragma once
// Random levels behind the solver: boards are drawn at random, solved, kept
// when their shortest solution is long and narrow, stripped of objects that
// play no part, and told apart from near duplicates.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/core/LevelRecord.h"
#include "game/solver/Solver.h"

namespace levels {

// What one batch of levels should look like.
struct LevelRecipe {
  int width = 5;
  int height = 5;
  int figures = 2;
  int blocks = 4;
  int doors = 1;
  int enemies = 0;
  int minMoves = 4;   // shortest solution at least this long
  int maxMoves = 8;   // and at most this long
  int margin = 2;     // budget = shortest + margin
};

struct Candidate {
  game::LevelRecord record;  // objects in the writer's order, hint = shortest solution
  SolveResult solve;
  int deadlyMoves = 0;       // moves out of the positions met on the way that kill a figure
  double score = 0;          // higher: harder
};

// A small portable generator, so that a seed gives the same pack everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ULL + 1) {}
  std::uint64_t Next();
  int Below(int n);  // 0 <= result < n
 private:
  std::uint64_t state_;
};

// The cells 0 .. cells - 1 in a random order: the order every random board
// takes its objects' cells from, so that a seed always gives the same boards.
std::vector<int> ShuffledCells(int cells, Rng& rng);

// A board of the recipe's size with its objects on random cells.
game::LevelRecord RandomRecord(const LevelRecipe& recipe, Rng& rng);

// Drops every block, enemy and spare door that adds nothing to the puzzle
// (the level stays as long and scores as high without it).
Candidate Prune(Candidate best);

// Draws up to `attempts` boards and returns the best `count` distinct ones
// whose puzzle key is not in `taken` (the keys of the chosen ones are added).
std::vector<Candidate> GenerateLevels(const LevelRecipe& recipe, int count, int attempts, Rng& rng,
                                      std::set<std::string>& taken);

// Scores a level: longer and narrower solutions, more figures and more
// deadly side moves make it harder.
Candidate Evaluate(const game::LevelRecord& record);

// The record with its objects in the writer's order.
game::LevelRecord SortedRecord(game::LevelRecord record);

}  // namespace levels
