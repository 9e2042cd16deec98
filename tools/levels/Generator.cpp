/*
 * Draws random boards, solves them and keeps the hardest distinct ones. GenerateLevels drives the
 * rest: a board from RandomRecord must pass a plain solve and a length check before Evaluate
 * scores it and Prune, which calls Evaluate again for each trial removal, strips it down. All
 * randomness comes from the one Rng passed by reference, so the order and number of its calls
 * decide which boards a seed yields. The caller's `taken` set carries puzzle keys from one batch
 * to the next.
 */
#include "tools/levels/Generator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/solver/LevelBoard.h"

namespace levels {

using game::CellBoard;
using game::DirectionName;
using game::LevelObject;
using game::LevelRecord;
using game::ObjectName;

std::uint64_t Rng::Next() {
  // splitmix64: tiny, and the same numbers on every platform.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Returns 0 without drawing when n is 1 or less, so such a call does not advance the sequence.
int Rng::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

// Orders by x, then by z. The sort is stable because LoadLevel lets the later of two objects on
// one cell win, so their order has to survive.
LevelRecord SortedRecord(LevelRecord record) {
  std::stable_sort(record.objects.begin(), record.objects.end(),
                   [](const LevelObject& a, const LevelObject& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  return record;
}

namespace {

constexpr DirectionName kDirections[4] = {DirectionName::Left, DirectionName::Right, DirectionName::Up,
                                          DirectionName::Down};

// No figures left means the level is already won, so no search is run. Any status other than
// Solved counts as not solvable.
bool Solvable(const BitLayout& layout, std::uint64_t figures, const CellBoard& statics) {
  if (figures == 0) return true;
  CellBoard b = statics;
  PutFigureBits(b, figures);
  (void)layout;
  return Solve(b).status == SolveStatus::Solved;
}

}  // namespace

Candidate Evaluate(const LevelRecord& record) {
  Candidate c;
  c.record = SortedRecord(record);
  const LoadedLevel loaded = LoadLevel(c.record);
  SolveOptions counting;
  counting.countShortest = true;
  // The score counts every position a player can reach, lost ones too (a
  // wide field to get lost in is part of a level's difficulty); the shipped
  // list was scored that way and regenerates exactly.
  counting.dropTrapped = false;
  c.solve = Solve(loaded.board, counting);
  if (c.solve.status != SolveStatus::Solved || !FitsBits(loaded.board) || !loaded.overlaps.empty()) {
    // Far below what the formula gives, so a rejected board loses to any scored one. `solve` stays
    // filled in, and its status can still be Solved here, for example when objects overlap.
    c.score = -1e9;
    return c;
  }
  // Walk the shortest solution and count the side moves that lose the level
  // for good: a death, or a position from which no solution is left.
  const BitLayout layout = MakeBitLayout(loaded.board, false);
  // Moves change only the figures, so one copy without them serves every Solvable call below.
  CellBoard statics = loaded.board;
  PutFigureBits(statics, 0);
  std::uint64_t figs = FigureBits(loaded.board);
  int traps = 0;
  for (char letter : c.solve.moves) {
    const DirectionName played = *game::DirectionFromLetter(letter);
    for (DirectionName d : kDirections) {
      if (d == played) continue;
      const BitMove m = PlayBitMove(layout, figs, d, true);
      // Only `died` matters once a figure is lost, so the move may stop there. A side move that
      // changes nothing is no trap, since the player stays where they were.
      if (m.died) {
        ++c.deadlyMoves;
        ++traps;
      } else if (m.counts() && !Solvable(layout, m.figures, statics)) {
        ++traps;
      }
    }
    // Advances only after the side moves are tried, as they all start from the same figures.
    figs = PlayBitMove(layout, figs, played).figures;
  }
  // A solution that only repeats a short cycle of letters is quickly seen
  // through; count its distinct runs of three letters.
  std::set<std::string> runs;
  // LRLRLR has four windows but only two distinct runs, LRL and RLR, so its variety is 2 / 4 =
  // 0.5. Adding 3 to i, rather than subtracting from the unsigned size, keeps short solutions from
  // wrapping around.
  for (std::size_t i = 0; i + 3 <= c.solve.moves.size(); ++i) runs.insert(c.solve.moves.substr(i, 3));
  const double moves = static_cast<double>(c.solve.moves.size());
  const double variety = moves > 2 ? static_cast<double>(runs.size()) / (moves - 2) : 1.0;
  // At least 1, so that the logarithm stays finite. Each doubling of the ways costs 1.5 points: 8
  // ways take off 4.5.
  const double ways = static_cast<double>(std::max<std::uint64_t>(c.solve.shortestCount, 1));
  c.score = moves + 0.6 * traps + 0.8 * loaded.figureCount - 1.5 * std::log2(ways) +
            std::log2(static_cast<double>(c.solve.states)) + 3.0 * variety;
  return c;
}

std::vector<int> ShuffledCells(int cells, Rng& rng) {
  std::vector<int> order(static_cast<std::size_t>(std::max(cells, 0)));
  for (int i = 0; i < cells; ++i) order[static_cast<std::size_t>(i)] = i;
  // Fisher-Yates from the top: place i swaps with a place at or below it, which uses cells - 1
  // draws.
  for (int i = cells - 1; i > 0; --i) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(rng.Below(i + 1))]);
  return order;
}

LevelRecord RandomRecord(const LevelRecipe& recipe, Rng& rng) {
  LevelRecord rec;
  rec.width = recipe.width;
  rec.height = recipe.height;
  const std::vector<int> order = ShuffledCells(recipe.width * recipe.height, rng);
  std::size_t next = 0;
  // Deals cells from one shuffled list, so no two objects share a cell. If the recipe asks for
  // more objects than there are cells, the kinds placed last go short. At width 5, cell 13 is x 3,
  // z 2.
  auto place = [&](ObjectName kind, int n) {
    for (int i = 0; i < n && next < order.size(); ++i, ++next) {
      rec.objects.push_back({kind, order[next] % recipe.width, order[next] / recipe.width});
    }
  };
  place(ObjectName::Door, recipe.doors);
  place(ObjectName::Player, recipe.figures);
  place(ObjectName::Static, recipe.blocks);
  place(ObjectName::Enemy, recipe.enemies);
  return rec;
}

// Takes the first removal that keeps the solution as long and the score as high, then starts over,
// since one removal can make another possible. Each round removes one object, so the loop ends.
Candidate Prune(Candidate best) {
  bool changed = true;
  while (changed) {
    changed = false;
    int doors = 0;
    for (const LevelObject& o : best.record.objects) doors += o.kind == ObjectName::Door ? 1 : 0;
    for (std::size_t i = 0; i < best.record.objects.size(); ++i) {
      const LevelObject o = best.record.objects[i];
      if (o.kind == ObjectName::Player || (o.kind == ObjectName::Door && doors <= 1)) continue;
      LevelRecord without = best.record;
      without.objects.erase(without.objects.begin() + static_cast<std::ptrdiff_t>(i));
      Candidate c = Evaluate(without);
      if (c.solve.status == SolveStatus::Solved && c.solve.moves.size() >= best.solve.moves.size() &&
          c.score >= best.score) {
        best = std::move(c);
        changed = true;
        // The index and the door count belong to the old record, so the scan has to restart.
        break;
      }
    }
  }
  return best;
}

std::vector<Candidate> GenerateLevels(const LevelRecipe& recipe, int count, int attempts, Rng& rng,
                                      std::set<std::string>& taken) {
  std::vector<Candidate> pool;
  std::set<std::string> poolKeys;
  for (int a = 0; a < attempts; ++a) {
    LevelRecord rec = RandomRecord(recipe, rng);
    const LoadedLevel loaded = LoadLevel(rec);
    const SolveResult quick = Solve(loaded.board);
    if (quick.status != SolveStatus::Solved) continue;
    const int len = static_cast<int>(quick.moves.size());
    if (len < recipe.minMoves || len > recipe.maxMoves) continue;
    Candidate c = Prune(Evaluate(rec));
    const int prunedLen = static_cast<int>(c.solve.moves.size());
    // Pruning never shortens the solution but can lengthen it, so the upper limit needs a second
    // check.
    if (prunedLen < recipe.minMoves || prunedLen > recipe.maxMoves) continue;
    const std::string key = PuzzleKey(LoadLevel(c.record).board);
    // Of two boards with the same key the first one drawn stays, whatever their scores.
    if (taken.count(key) || !poolKeys.insert(key).second) continue;
    pool.push_back(std::move(c));
  }
  std::sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  if (pool.size() > static_cast<std::size_t>(count)) pool.resize(static_cast<std::size_t>(count));
  // The first sort puts the hardest in front for the cut; this one hands the batch back from easy
  // to hard.
  std::sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  for (Candidate& c : pool) {
    // Only chosen boards are marked as taken; one that was cut may turn up again in a later batch.
    taken.insert(PuzzleKey(LoadLevel(c.record).board));
    c.record.autoValue = c.solve.moves;
    c.record.moveCount = static_cast<int>(c.solve.moves.size()) + recipe.margin;
  }
  return pool;
}

}  // namespace levels
