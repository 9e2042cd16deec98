/*
 * Finds a shortest winning move list by breadth-first search over figure positions and counts how
 * many shortest ones exist. The same search template runs on two forms of a position: a 64-bit
 * mask of figure cells when the board fits one, otherwise a string of cell indices played by the
 * game's own rule. Each form brings a table that numbers positions, a step that plays one move and
 * refuses it when a figure dies or the move does not count, and a goal test that is met once no
 * figure is left. Boards with no figure or no door are answered before the search starts.
 */
#include "tools/levels/Solver.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/levels/LevelBoard.h"

namespace levels {

using game::CellBoard;
using game::CellKind;
using game::DirectionName;

std::string_view SolveStatusText(SolveStatus status) {
  switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::NoSolution: return "no solution";
    case SolveStatus::NoFigures: return "no figure on the board";
    case SolveStatus::LimitReached: return "search limit reached";
  }
  return "?";
}

namespace {

// Shares its index with kLetters, so both must keep the same order. That order also settles which
// of several equally short solutions is returned, as the first one found wins.
constexpr DirectionName kDirections[4] = {DirectionName::Left, DirectionName::Right, DirectionName::Up,
                                          DirectionName::Down};
constexpr char kLetters[4] = {'L', 'R', 'U', 'D'};
// Stands for the start's missing parent, and in Search also for "no win found yet".
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// An unsigned sum wraps on overflow and then comes out smaller than either operand, which is what
// the test looks for.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t s = a + b;
  return s < a ? std::numeric_limits<std::uint64_t>::max() : s;
}

// Open addressing over 64-bit positions. No reachable position has every
// bit set (there is at least one door), so that value marks a free slot.
class BitTable {
 public:
  BitTable() { Rehash(1u << 12); }
  // Index of the position, inserting `index` when it is new.
  std::pair<std::uint32_t, bool> Insert(std::uint64_t key, std::uint32_t index) {
    // At least half the slots stay free, so every probe ends at a match or a free slot. With 4096
    // slots, the insert that finds 2048 keys stored doubles the table first.
    if ((size_ + 1) * 2 > keys_.size()) Rehash(keys_.size() * 2);
    std::size_t slot = Mix(key) & mask_;
    while (keys_[slot] != kFree) {
      if (keys_[slot] == key) return {values_[slot], false};
      slot = (slot + 1) & mask_;
    }
    keys_[slot] = key;
    values_[slot] = index;
    ++size_;
    return {index, true};
  }

 private:
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  // The mask keeps only the low bits of the result, so the high bits must be folded down into
  // them.
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
  }
  // The capacity must be a power of two, since the mask is capacity - 1. Stored keys are distinct,
  // so putting them back needs no comparison, and size_ stays as it is.
  void Rehash(std::size_t capacity) {
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldValues = std::move(values_);
    keys_.assign(capacity, kFree);
    values_.assign(capacity, 0);
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldKeys[i] == kFree) continue;
      std::size_t slot = Mix(oldKeys[i]) & mask_;
      while (keys_[slot] != kFree) slot = (slot + 1) & mask_;
      keys_[slot] = oldKeys[i];
      values_[slot] = oldValues[i];
    }
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

// Offers the same Insert contract as BitTable, so Search can use either.
class StringTable {
 public:
  std::pair<std::uint32_t, bool> Insert(const std::string& key, std::uint32_t index) {
    auto [it, inserted] = map_.try_emplace(key, index);
    return {it->second, inserted};
  }

 private:
  std::unordered_map<std::string, std::uint32_t> map_;
};

// Breadth-first, layer by layer, so that the number of shortest solutions
// can be counted: a position reached again within the next layer adds its
// parent's count.
template <class State, class Table, class Step, class IsGoal>
SolveResult Search(const State& start, Table& table, Step step, IsGoal isGoal, const SolveOptions& options) {
  SolveResult result;
  // These four vectors run in parallel: the number the table gives a position is its index in each
  // of them.
  std::vector<State> states{start};
  std::vector<std::uint32_t> parent{kNoParent};
  std::vector<std::uint8_t> via{0};
  std::vector<std::uint64_t> ways{1};
  table.Insert(start, 0);

  std::size_t layerStart = 0;
  std::size_t layerEnd = 1;
  std::uint32_t goalParent = kNoParent;
  std::uint8_t goalVia = 0;
  std::uint64_t goalWays = 0;
  State child{};
  while (layerStart < layerEnd) {
    for (std::size_t i = layerStart; i < layerEnd; ++i) {
      for (std::uint8_t d = 0; d < 4; ++d) {
        if (!step(states[i], kDirections[d], child)) continue;
        if (isGoal(child)) {
          // A winning position is never stored, so each winning move adds its parent's count here.
          // Only the first one is kept for rebuilding the moves.
          goalWays = SaturatingAdd(goalWays, ways[i]);
          if (goalParent == kNoParent) {
            goalParent = static_cast<std::uint32_t>(i);
            goalVia = d;
          }
          continue;
        }
        if (goalParent != kNoParent) continue;  // the next layer is not needed any more
        const auto [index, inserted] = table.Insert(child, static_cast<std::uint32_t>(states.size()));
        if (inserted) {
          if (states.size() >= options.maxStates) {
            result.status = SolveStatus::LimitReached;
            result.states = states.size();
            return result;
          }
          states.push_back(child);
          parent.push_back(static_cast<std::uint32_t>(i));
          via.push_back(d);
          ways.push_back(ways[i]);
        } else if (index >= layerEnd) {
          ways[index] = SaturatingAdd(ways[index], ways[i]);
        }
      }
    }
    // Tested only after the whole layer, so that every win of this length has been counted.
    if (goalParent != kNoParent) {
      // Parents lead from the win back to the start, so the letters are gathered last move first
      // and then reversed.
      std::string moves(1, kLetters[goalVia]);
      for (std::uint32_t at = goalParent; parent[at] != kNoParent; at = parent[at]) moves += kLetters[via[at]];
      std::reverse(moves.begin(), moves.end());
      result.status = SolveStatus::Solved;
      result.moves = std::move(moves);
      result.shortestCount = goalWays;
      result.states = states.size();
      return result;
    }
    layerStart = layerEnd;
    layerEnd = states.size();
  }
  result.status = SolveStatus::NoSolution;
  result.states = states.size();
  return result;
}

bool HasDoor(const CellBoard& board) {
  return std::find(board.cells.begin(), board.cells.end(), CellKind::Door) != board.cells.end();
}

// Positions as the sorted list of figure cells, two bytes each.
std::string Positions(const CellBoard& board) {
  std::string key;
  for (std::size_t i = 0; i < board.cells.size(); ++i) {
    if (board.cells[i] != CellKind::Player) continue;
    // The low byte goes first: cell 300 becomes 44, then 1. Scanning in index order gives equal
    // sets of figures equal keys.
    key += static_cast<char>(i & 0xff);
    key += static_cast<char>((i >> 8) & 0xff);
  }
  return key;
}

SolveResult SearchByRule(const CellBoard& board, const SolveOptions& options) {
  CellBoard scratch = board;
  for (CellKind& k : scratch.cells) {
    if (k == CellKind::Player) k = CellKind::Empty;
  }
  // The board without its figures. Every step starts from this copy because PlayMove changes the
  // scratch board in place.
  const std::vector<CellKind> empty = scratch.cells;
  StringTable table;
  auto step = [&](const std::string& from, DirectionName dir, std::string& to) {
    scratch.cells = empty;
    for (std::size_t i = 0; i + 1 < from.size(); i += 2) {
      // Without the casts to unsigned char, a byte of 128 or more would turn negative where char
      // is signed and spoil the index.
      const std::size_t cell = static_cast<unsigned char>(from[i]) | (static_cast<std::size_t>(static_cast<unsigned char>(from[i + 1])) << 8);
      scratch.cells[cell] = CellKind::Player;
    }
    const game::MoveOutcome outcome = game::PlayMove(scratch, dir);
    if (outcome.died || !outcome.counts()) return false;
    to = Positions(scratch);
    return true;
  };
  auto isGoal = [](const std::string& s) { return s.empty(); };
  SolveResult r = Search(Positions(board), table, step, isGoal, options);
  r.bitSearch = false;
  return r;
}

}  // namespace

SolveResult SolveByRule(const CellBoard& board, const SolveOptions& options) {
  if (board.width <= 0 || board.height <= 0 ||
      board.cells.size() != static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height)) {
    return {SolveStatus::NoFigures, {}, 0, 0, false};
  }
  if (FiguresOnBoard(board) == 0) return {SolveStatus::NoFigures, {}, 1, 0, false};
  if (!HasDoor(board)) return {SolveStatus::NoSolution, {}, 1, 0, false};
  return SearchByRule(board, options);
}

SolveResult Solve(const CellBoard& board, const SolveOptions& options) {
  if (!FitsBits(board)) return SolveByRule(board, options);
  // Search never tests the start against the goal, so a board without figures has to be answered
  // here.
  if (FiguresOnBoard(board) == 0) return {SolveStatus::NoFigures, {}, 1, 0, true};
  // Besides sparing a hopeless search, this upholds the door that BitTable's free marker relies
  // on.
  if (!HasDoor(board)) return {SolveStatus::NoSolution, {}, 1, 0, true};
  const BitLayout layout = MakeBitLayout(board);
  BitTable table;
  auto step = [&](std::uint64_t from, DirectionName dir, std::uint64_t& to) {
    const BitMove m = PlayBitMove(layout, from, dir, true);
    if (m.died || !m.counts()) return false;
    to = m.figures;
    return true;
  };
  auto isGoal = [](std::uint64_t s) { return s == 0; };
  SolveResult r = Search(FigureBits(board), table, step, isGoal, options);
  r.bitSearch = true;
  return r;
}

}  // namespace levels
