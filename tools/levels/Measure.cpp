/*
 * Measures a level by building the graph of all positions reachable by safe moves and computing
 * everything else on that graph. MeasureLevel runs its checks, then Explore and Winnable, and for
 * a solvable level CountShortest and two passes of WinChance. These steps rely on the graph's
 * breadth-first order: index 0 is the start, and depth never falls as the index grows. Move d of
 * position i is moves[i * 4 + d]. A level that fails a check comes back unmeasured, with the
 * reason in `why`.
 */
#include "tools/levels/Measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace levels {

using game::CellKind;
using game::DirectionName;

namespace {

constexpr std::uint32_t kNoMove = std::numeric_limits<std::uint32_t>::max();  // a death, or given back
// Both marks lie above every real index, so testing `to < n` is enough to pick out moves that lead
// to a stored position.
constexpr std::uint32_t kWon = kNoMove - 1;

// Position -> index, open addressing; a position always holds a figure, so
// the empty set marks a free slot.
class PositionTable {
 public:
  // The size must be a power of two, because Slot masks with size - 1. An expected 1024 gives 2048
  // slots.
  explicit PositionTable(std::size_t expected) { Grow(std::bit_ceil(std::max<std::size_t>(expected * 2, 64))); }
  // The position's index, adding it as `next` when new.
  std::uint32_t Find(std::uint64_t key, std::uint32_t next, bool& added) {
    // Keeps the table at most half full, so that probing always meets a free slot and ends. This
    // has to come before Slot, since growing moves every key.
    if ((used_ + 1) * 2 > keys_.size()) Grow(keys_.size() * 2);
    std::size_t i = Slot(key);
    while (keys_[i] != 0) {
      if (keys_[i] == key) {
        added = false;
        return values_[i];
      }
      i = (i + 1) & (keys_.size() - 1);
    }
    keys_[i] = key;
    values_[i] = next;
    ++used_;
    added = true;
    return next;
  }

 private:
  // The mask keeps only the low bits, so the high bits are mixed down first; otherwise positions
  // that differ only in the upper rows would collide.
  std::size_t Slot(std::uint64_t key) const {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & (keys_.size() - 1);
  }
  // A new size means a new mask, so every key is placed again. The keys are known to be distinct,
  // so finding a free slot is enough.
  void Grow(std::size_t size) {
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldValues = std::move(values_);
    keys_.assign(size, 0);
    values_.assign(size, 0);
    for (std::size_t j = 0; j < oldKeys.size(); ++j) {
      if (oldKeys[j] == 0) continue;
      std::size_t i = Slot(oldKeys[j]);
      while (keys_[i] != 0) i = (i + 1) & (size - 1);
      keys_[i] = oldKeys[j];
      values_[i] = oldValues[j];
    }
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t used_ = 0;
};

// Every position reachable by safe moves, in breadth-first order, with its
// four moves (Left, Right, Up, Down) as indexes, kWon or kNoMove.
struct PositionGraph {
  std::vector<std::uint64_t> positions;
  std::vector<std::uint32_t> moves;  // 4 per position
  // Fewest moves from the start to this position.
  std::vector<int> depth;
  // False when the limit cut the search short. The last positions then have no moves stored, so
  // the other functions must not be given such a graph.
  bool complete = true;
};

PositionGraph Explore(const BitLayout& layout, std::uint64_t start, std::size_t limit) {
  PositionGraph g;
  PositionTable table(1024);
  bool added = false;
  table.Find(start, 0, added);
  g.positions.push_back(start);
  g.depth.push_back(0);
  // `positions` is also the queue: new ones are added at the end while `at` walks through it. A
  // won state is never stored, only marked on the move that reaches it.
  for (std::size_t at = 0; at < g.positions.size(); ++at) {
    BitMove out[4];
    PlayBitMoves(layout, g.positions[at], out);
    for (const BitMove& m : out) {
      std::uint32_t to = kNoMove;
      if (!m.died && m.counts()) {
        if (m.figures == 0) {
          to = kWon;
        } else {
          // The table gives a new position the index it will have in `positions`, so the push
          // below must follow before the next Find.
          to = table.Find(m.figures, static_cast<std::uint32_t>(g.positions.size()), added);
          if (added) {
            if (g.positions.size() >= limit) {
              g.complete = false;
              return g;
            }
            g.positions.push_back(m.figures);
            g.depth.push_back(g.depth[at] + 1);
          }
        }
      }
      g.moves.push_back(to);
    }
  }
  return g;
}

// Which positions can still be won: walked back from the won moves.
std::vector<bool> Winnable(const PositionGraph& g) {
  const std::size_t n = g.positions.size();
  // Builds one flat list of predecessors. Counts are stored one place late, so that the running
  // sum makes firstIn[i] the start and firstIn[i + 1] the end of position i's part. Incoming
  // counts of 2, 0 and 1 become 0, 2, 2, 3.
  std::vector<std::uint32_t> firstIn(n + 1, 0);
  for (std::uint32_t to : g.moves) {
    if (to < n) ++firstIn[to + 1];
  }
  for (std::size_t i = 0; i < n; ++i) firstIn[i + 1] += firstIn[i];
  std::vector<std::uint32_t> from(firstIn[n]);
  // The next free place in each part; a copy, because firstIn is needed unchanged for the walk
  // back.
  std::vector<std::uint32_t> fill(firstIn.begin(), firstIn.end() - 1);
  for (std::size_t i = 0; i < g.moves.size(); ++i) {
    const std::uint32_t to = g.moves[i];
    // Move i belongs to position i / 4. A position with two moves to the same target is listed
    // twice, which the winnable test below absorbs.
    if (to < n) from[fill[to]++] = static_cast<std::uint32_t>(i / 4);
  }
  std::vector<bool> winnable(n, false);
  std::vector<std::uint32_t> queue;
  for (std::size_t i = 0; i < n; ++i) {
    for (int d = 0; d < 4; ++d) {
      if (g.moves[i * 4 + static_cast<std::size_t>(d)] == kWon && !winnable[i]) {
        winnable[i] = true;
        queue.push_back(static_cast<std::uint32_t>(i));
      }
    }
  }
  // The queue grows during the loop, so it is walked by index; a push may move its storage.
  for (std::size_t q = 0; q < queue.size(); ++q) {
    for (std::uint32_t k = firstIn[queue[q]]; k < firstIn[queue[q] + 1]; ++k) {
      if (!winnable[from[k]]) {
        winnable[from[k]] = true;
        queue.push_back(from[k]);
      }
    }
  }
  return winnable;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  // Compares before adding, because the unsigned sum itself would wrap. A result at the maximum
  // means that many or more.
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Counts the shortest solutions and fingerprints their set: the sum, over
// all of them, of a polynomial hash of the letters (wrapping), worked out
// along the breadth-first layers without listing a single solution.
void CountShortest(const PositionGraph& g, LevelMeasure& m) {
  const std::size_t n = g.positions.size();
  int fewest = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < n; ++i) {
    for (int d = 0; d < 4; ++d) {
      if (g.moves[i * 4 + static_cast<std::size_t>(d)] == kWon) fewest = std::min(fewest, g.depth[i] + 1);
    }
  }
  // No move wins, so the measure keeps the values it came with.
  if (fewest == std::numeric_limits<int>::max()) return;
  m.fewestMoves = fewest;
  int letter[8][4];
  for (int t = 0; t < 8; ++t) {
    // The letter that move d turns into under turn t, so that one pass gives all eight prints.
    // Numbering from 1 makes every letter add something to the hash.
    for (int d = 0; d < 4; ++d) letter[t][d] = 1 + static_cast<int>(TurnDirection(static_cast<DirectionName>(d), t));
  }
  constexpr std::uint64_t kBase = 0x100000001b3ULL;
  // `count` stops at the maximum and is for reporting; `wrapped` is the same number modulo 2^64,
  // which the hash sums need to stay consistent.
  std::vector<std::uint64_t> count(n, 0), wrapped(n, 0);
  std::vector<std::array<std::uint64_t, 8>> print(n);
  count[0] = wrapped[0] = 1;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Moves that count come from one layer up, and so from smaller indexes, which means the sums
    // for i are complete by now. Positions at the winning depth or deeper cannot lie on a shortest
    // solution.
    if (count[i] == 0 || g.depth[i] >= fewest) continue;
    for (int d = 0; d < 4; ++d) {
      const std::uint32_t to = g.moves[i * 4 + static_cast<std::size_t>(d)];
      const bool toWin = to == kWon && g.depth[i] + 1 == fewest;
      // Only a step to the next layer can be part of a shortest solution; sideways and backward
      // moves are dropped.
      if (!toWin && (to >= n || g.depth[to] != g.depth[i] + 1)) continue;
      std::array<std::uint64_t, 8> step;
      // Appending letter c turns a path's hash h into h * kBase + c. Summed over all paths into i,
      // that needs only their hash sum and their number: two paths with hashes 1 and 2 and letter
      // 3 give 3 * kBase + 6.
      for (int t = 0; t < 8; ++t) {
        step[static_cast<std::size_t>(t)] =
            print[i][static_cast<std::size_t>(t)] * kBase + wrapped[i] * static_cast<std::uint64_t>(letter[t][d]);
      }
      if (toWin) {
        total = SaturatingAdd(total, count[i]);
        for (std::size_t t = 0; t < 8; ++t) m.solutionPrints[t] += step[t];
      } else {
        count[to] = SaturatingAdd(count[to], count[i]);
        wrapped[to] += wrapped[i];
        for (std::size_t t = 0; t < 8; ++t) print[to][t] += step[t];
      }
    }
  }
  m.shortestSolutions = total;
}

// The chance to win within `budget` moves for a player who picks at random
// among the safe moves of each position that `allowed` lets through.
template <typename Allowed>
double WinChance(const PositionGraph& g, int budget, Allowed allowed) {
  const std::size_t n = g.positions.size();
  // `chance` holds the results for one move fewer and `next` those being worked out, so a pass
  // never reads its own values. If a position has two allowed moves and one wins, its chance with
  // one move left is 0.5.
  std::vector<double> chance(n, 0.0), next(n, 0.0);
  for (int left = 1; left <= budget; ++left) {
    for (std::size_t i = 0; i < n; ++i) {
      // Skipped entries may hold old values, but they are not read: a position within this limit
      // leads at most one layer deeper, and the pass before covered that layer.
      if (g.depth[i] > budget - left) continue;  // never reached with this many moves left
      double sum = 0;
      int options = 0;
      for (int d = 0; d < 4; ++d) {
        const std::uint32_t to = g.moves[i * 4 + static_cast<std::size_t>(d)];
        // Deaths and moves without effect take no share of the random choice. A position with no
        // options left has chance 0.
        if (to == kNoMove || !allowed(i, d)) continue;
        ++options;
        sum += to == kWon ? 1.0 : chance[to];
      }
      next[i] = options ? sum / options : 0.0;
    }
    chance.swap(next);
  }
  return budget >= 1 ? chance[0] : 0.0;
}

// The sum over figures of the distance (along rows and columns) to the
// nearest door: what the door seeker makes as small as it can.
std::vector<int> DoorDistance(const BitLayout& layout) {
  // Indexed by bit number, so a figure's bit looks up its distance directly. Blocks and other
  // figures are ignored: from (1,2) to a door at (4,0) is 3 + 2 = 5. A board without doors would
  // leave the cells at the integer maximum, so this is called only once the level is known to be
  // solvable.
  std::vector<int> distance(64, 0);
  for (int z = 0; z < layout.height; ++z) {
    for (int x = 0; x < layout.width; ++x) {
      int best = std::numeric_limits<int>::max();
      for (int b = 0; b < 64; ++b) {
        if (!(layout.doors >> b & 1)) continue;
        best = std::min(best, std::abs(b % layout.stride - x) + std::abs(b / layout.stride - z));
      }
      distance[static_cast<std::size_t>(z * layout.stride + x)] = best;
    }
  }
  return distance;
}

}  // namespace

// Applies the swap before the mirrors, as Turned does for cells. Turn 4 makes Right into Up; turn
// 5 also makes Up into Left, which is a quarter turn.
DirectionName TurnDirection(DirectionName dir, int turn) {
  game::StepVector v = game::DirectionStep(dir);
  if (turn & 4) std::swap(v.dx, v.dz);
  if (turn & 1) v.dx = -v.dx;
  if (turn & 2) v.dz = -v.dz;
  if (v.dx < 0) return DirectionName::Left;
  if (v.dx > 0) return DirectionName::Right;
  return v.dz > 0 ? DirectionName::Up : DirectionName::Down;
}

// The chances must be equal to the last bit. The dead-end share and the difficulty need no test of
// their own, as they follow from values compared here.
bool LevelMeasure::SameAs(const LevelMeasure& o) const {
  // Branching is left out: with every other figure the same, an object
  // that changes it only rewires the moves among lost positions.
  return measured == o.measured && solvable == o.solvable && positions == o.positions && deadEnds == o.deadEnds &&
         fewestMoves == o.fewestMoves &&
         shortestSolutions == o.shortestSolutions && solutionPrints == o.solutionPrints &&
         carefulWin == o.carefulWin && doorSeekerWin == o.doorSeekerWin;
}

LevelMeasure MeasureLevel(const LoadedLevel& level, int budget, std::size_t maxPositions) {
  LevelMeasure m;
  if (!FitsBits(level.board)) {
    m.why = "more than 64 cells";
    return m;
  }
  // The second test also catches a figure that lies off the board, which leaves no overlap behind.
  if (!level.overlaps.empty() || FiguresOnBoard(level.board) < level.figureCount) {
    m.why = "a figure is covered and can never leave";
    return m;
  }
  const std::uint64_t start = FigureBits(level.board);
  if (start == 0) {
    m.why = "no figure";
    return m;
  }
  if (budget > kMaxMeasuredBudget) {
    m.why = "a budget above " + std::to_string(kMaxMeasuredBudget) + " moves";
    return m;
  }
  const BitLayout layout = MakeBitLayout(level.board);
  const PositionGraph g = Explore(layout, start, maxPositions);
  if (!g.complete) {
    m.why = "more than " + std::to_string(maxPositions) + " positions";
    return m;
  }
  const std::size_t n = g.positions.size();
  // WinChance visits every position once per move of the budget, so this product bounds its work.
  // It is taken in double so that it cannot overflow.
  if (static_cast<double>(n) * budget > kMaxChanceWork) {
    m.why = "too many positions for the chances within " + std::to_string(budget) + " moves";
    return m;
  }
  m.measured = true;
  m.positions = n;
  const std::vector<bool> winnable = Winnable(g);
  std::size_t safeMoves = 0;
  for (std::size_t i = 0; i < n; ++i) {
    m.deadEnds += winnable[i] ? 0 : 1;
    for (int d = 0; d < 4; ++d) safeMoves += g.moves[i * 4 + static_cast<std::size_t>(d)] != kNoMove ? 1 : 0;
  }
  m.deadEndShare = static_cast<double>(m.deadEnds) / static_cast<double>(n);
  m.safeBranching = static_cast<double>(safeMoves) / static_cast<double>(n);
  m.solvable = winnable[0];
  // An unsolvable level still counts as measured, but its solution counts, chances and difficulty
  // are left as they were.
  if (!m.solvable) return m;
  CountShortest(g, m);

  m.carefulWin = WinChance(g, budget, [](std::size_t, int) { return true; });
  const std::vector<int> toDoor = DoorDistance(layout);
  // Must not be given kNoMove, which is no index into positions. Clearing the lowest set bit each
  // time visits every figure once: 0b0110 gives bits 1 and 2. A win counts as 0, below any
  // position with a figure left.
  auto spread = [&](std::uint32_t to) {
    if (to == kWon) return 0;
    int sum = 0;
    for (std::uint64_t f = g.positions[to]; f; f &= f - 1) sum += toDoor[static_cast<std::size_t>(std::countr_zero(f))];
    return sum;
  };
  // The smallest spread that a safe move from each position can reach. It is worked out once here
  // because WinChance asks for it again on every pass.
  std::vector<int> nearest(n, std::numeric_limits<int>::max());
  for (std::size_t i = 0; i < n; ++i) {
    for (int d = 0; d < 4; ++d) {
      const std::uint32_t to = g.moves[i * 4 + static_cast<std::size_t>(d)];
      if (to != kNoMove) nearest[i] = std::min(nearest[i], spread(to));
    }
  }
  // WinChance drops kNoMove before it asks this, so spread gets a valid target. Moves that tie for
  // the nearest all stay allowed, and the player picks among them at random.
  m.doorSeekerWin = WinChance(g, budget, [&](std::size_t i, int d) {
    return spread(g.moves[i * 4 + static_cast<std::size_t>(d)]) == nearest[i];
  });
  // A chance of 1 in 8 gives 3. A budget below the shortest solution leaves no chance at all, and
  // so an infinite difficulty.
  m.difficulty = m.carefulWin > 0 ? -std::log2(m.carefulWin) : std::numeric_limits<double>::infinity();
  return m;
}

std::string MeasureText(const LevelMeasure& m) {
  if (!m.measured) return "not measured: " + m.why;
  char buf[256];
  // snprintf cuts the text at the buffer's size and still ends it with a zero. The cast makes the
  // count match %llu on platforms where the 64-bit type is a different one.
  std::snprintf(buf, sizeof buf,
                "%zu positions, dead ends %.0f%%, branching %.2f, %llu shortest, careful %.3g, door seeker %.3g, "
                "difficulty %.1f",
                m.positions, 100.0 * m.deadEndShare, m.safeBranching,
                static_cast<unsigned long long>(m.shortestSolutions), m.carefulWin, m.doorSeekerWin, m.difficulty);
  return buf;
}

}  // namespace levels
