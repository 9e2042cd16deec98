#include "game/solver/Solver.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Coroutine.h"
#include "game/solver/LevelBoard.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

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
    case SolveStatus::Cancelled: return "cancelled";
  }
  return "?";
}

namespace {

constexpr DirectionName kDirections[4] = {DirectionName::Left, DirectionName::Right, DirectionName::Up,
                                          DirectionName::Down};
constexpr char kLetters[4] = {'L', 'R', 'U', 'D'};
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
// A position's `via`: the direction of the move that first reached it, and
// whether that move took no figure off the board.
constexpr std::uint8_t kDirectionBits = 3;
constexpr std::uint8_t kKeptCounts = 4;
constexpr std::uint8_t kStart = 8;  // the start was reached by no move
// Directions are Left, Right, Up, Down.
constexpr std::uint8_t Opposite(int d) { return static_cast<std::uint8_t>(d ^ 1); }

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t s = a + b;
  return s < a ? std::numeric_limits<std::uint64_t>::max() : s;
}

// A search as a coroutine: its frame keeps every position met, so a search
// given a budget of batches stops when the budget is spent and goes on from
// there when resumed. Without a budget it runs to its answer in one go.
class SearchRun {
 public:
  struct promise_type {
    SolveResult result;
    std::exception_ptr failure;
    SearchRun get_return_object() { return SearchRun(Handle::from_promise(*this)); }
    engine::co::suspend_always initial_suspend() noexcept { return {}; }
    engine::co::suspend_always final_suspend() noexcept { return {}; }
    engine::co::suspend_always yield_value(int) noexcept { return {}; }
    void return_value(SolveResult r) { result = std::move(r); }
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = engine::co::coroutine_handle<promise_type>;

  SearchRun(SearchRun&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  SearchRun& operator=(SearchRun&& o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;
  ~SearchRun() {
    if (h_) h_.destroy();
  }
  // Goes on until the answer or the end of the budget; true once answered.
  // What the search threw (running out of memory) is thrown here.
  bool Resume() {
    if (!h_.done()) h_.resume();
    if (h_.promise().failure) std::rethrow_exception(std::exchange(h_.promise().failure, nullptr));
    return h_.done();
  }
  SolveResult& result() { return h_.promise().result; }

 private:
  explicit SearchRun(Handle h) : h_(h) {}
  Handle h_;
};

// What a sliced search may still do before it pauses.
struct SliceBudget {
  std::size_t batches;
};

SolveResult RunToEnd(SearchRun run) {
  while (!run.Resume()) {
  }
  return std::move(run.result());
}

// The slots of a big table. Look-ups land all over it, so on Linux it asks
// for huge pages: with small ones nearly every look-up of a table of tens of
// megabytes also misses the address cache.
template <class Slot>
class SlotBuffer {
 public:
  SlotBuffer() = default;
  explicit SlotBuffer(std::size_t n) : size_(n) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t bytes = n * sizeof(Slot);
    if (bytes >= kHuge) {
      const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
      data_ = static_cast<Slot*>(std::aligned_alloc(kHuge, rounded));
#ifdef __linux__
      if (data_) madvise(data_, rounded, MADV_HUGEPAGE);
#endif
    } else {
      data_ = static_cast<Slot*>(std::malloc(bytes));
    }
    if (!data_) throw std::bad_alloc();
    std::uninitialized_fill_n(data_, n, Slot{});
  }
  SlotBuffer(SlotBuffer&& o) noexcept : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  SlotBuffer& operator=(SlotBuffer&& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    return *this;
  }
  SlotBuffer(const SlotBuffer&) = delete;
  SlotBuffer& operator=(const SlotBuffer&) = delete;
  ~SlotBuffer() { std::free(data_); }
  std::size_t size() const { return size_; }
  Slot& operator[](std::size_t i) { return data_[i]; }
  const Slot& operator[](std::size_t i) const { return data_[i]; }

 private:
  Slot* data_ = nullptr;
  std::size_t size_ = 0;
};

// Open addressing over 64-bit positions. No reachable position has every
// bit set (there is at least one door), so that value marks a free slot.
// Counting shortest solutions needs each position's index beside its key;
// without it the table is half the size, which matters once it outgrows the
// caches. There is no small cache of recent positions in front of it: its
// look-ups were not prefetched and, with the table's prefetches filling the
// memory queue, cost more than the look-ups they saved (about 7 % of the
// worst 8 x 8 board's time).
template <bool kWithIndex>
class BitTable {
 public:
  BitTable() { Rehash(1u << 10); }
  static std::uint64_t Hash(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
  }
  // The search looks a batch of positions up at once; asking for their
  // slots early hides the memory latency of the big table.
  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  // Index of the position (when kept), inserting `index` when it is new.
  std::pair<std::uint32_t, bool> Insert(std::uint64_t key, std::uint64_t hash, std::uint32_t index) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 4);
    std::size_t slot = hash & mask_;
    while (slots_[slot].key != kFree) {
      if (slots_[slot].key == key) return {slots_[slot].Index(), false};
      slot = (slot + 1) & mask_;
    }
    slots_[slot].key = key;
    slots_[slot].SetIndex(index);
    ++size_;
    return {index, true};
  }

 private:
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  struct KeyOnly {
    std::uint64_t key = kFree;
    std::uint32_t Index() const { return 0; }
    void SetIndex(std::uint32_t) {}
  };
  struct KeyAndIndex {
    std::uint64_t key = kFree;
    std::uint32_t value = 0;
    std::uint32_t Index() const { return value; }
    void SetIndex(std::uint32_t v) { value = v; }
  };
  using Slot = std::conditional_t<kWithIndex, KeyAndIndex, KeyOnly>;
  void Rehash(std::size_t capacity) {
    SlotBuffer<Slot> old = std::move(slots_);
    slots_ = SlotBuffer<Slot>(capacity);
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < old.size(); ++i) {
      const Slot& s = old[i];
      if (s.key == kFree) continue;
      std::size_t slot = Hash(s.key) & mask_;
      while (slots_[slot].key != kFree) slot = (slot + 1) & mask_;
      slots_[slot] = s;
    }
  }
  SlotBuffer<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

class StringTable {
 public:
  static std::uint64_t Hash(const std::string&) { return 0; }
  void Prefetch(std::uint64_t) const {}
  std::pair<std::uint32_t, bool> Insert(const std::string& key, std::uint64_t, std::uint32_t index) {
    auto [it, inserted] = map_.try_emplace(key, index);
    return {it->second, inserted};
  }

 private:
  std::unordered_map<std::string, std::uint32_t> map_;
};

// Breadth-first, layer by layer, so that the number of shortest solutions
// can be counted: a position reached again within the next layer adds its
// parent's count. Parents are expanded in small batches: all their moves
// first, then the table look-ups, in the same order as one by one.
template <class State, class Table, class Step, class IsGoal>
SearchRun Search(State start, Table& table, Step& step, IsGoal isGoal, SolveOptions options, SliceBudget* slice) {
  SolveResult result;
  const bool count = options.countShortest;
  const bool skipBack = options.skipMovesBack;
  std::vector<State> states{start};
  std::vector<std::uint32_t> parent{kNoParent};
  std::vector<std::uint8_t> via{kStart};
  std::vector<std::uint64_t> ways;
  if (count) ways.push_back(1);
  table.Insert(start, Table::Hash(start), 0);

  // Look-ups are pipelined: the moves of one batch of parents are made (and
  // their slots prefetched) while the batch before waits, then that batch
  // goes into the table; the order of insertion stays the plain one.
  constexpr std::size_t kBatch = 16;
  struct Child {
    State state;
    std::uint64_t hash;
    std::uint32_t parent;
    std::uint8_t via;
  };
  std::vector<Child> ready(kBatch * 4), making(kBatch * 4);
  std::size_t readyCount = 0;

  std::size_t layerStart = 0;
  std::size_t layerEnd = 1;
  std::uint32_t goalParent = kNoParent;
  std::uint8_t goalVia = 0;
  std::uint64_t goalWays = 0;
  bool full = false;
  auto flush = [&]() {
    for (std::size_t k = 0; k < readyCount && !full; ++k) {
      Child& c = ready[k];
      const auto [index, inserted] = table.Insert(c.state, c.hash, static_cast<std::uint32_t>(states.size()));
      if (inserted) {
        if (states.size() >= options.maxStates) {
          full = true;
          break;
        }
        states.push_back(std::move(c.state));
        parent.push_back(c.parent);
        via.push_back(c.via);
        if (count) ways.push_back(ways[c.parent]);
      } else if (count && index >= layerEnd) {
        ways[index] = SaturatingAdd(ways[index], ways[c.parent]);
      }
    }
    readyCount = 0;
  };
  bool stopped = false;
  while (layerStart < layerEnd) {
    for (std::size_t first = layerStart; first < layerEnd && !full; first += kBatch) {
      if (options.stop.stop_requested()) {
        stopped = true;
        break;
      }
      if (slice) {
        while (slice->batches == 0) co_yield 0;
        --slice->batches;
      }
      const std::size_t last = std::min(first + kBatch, layerEnd);
      std::size_t n = 0;
      for (std::size_t i = first; i < last; ++i) {
        State next[4];
        bool counts[4];
        bool keepsCounts[4];
        step(states[i], skipBack ? via[i] : kStart, next, counts, keepsCounts);
        // After a move that took no figure off the board, every line along
        // it holds as many figures between its blocks as before, and a move
        // straight back ends where that move would have ended from the
        // parent: a position already met, so it is not looked up at all.
        const std::uint8_t back = via[i] & kKeptCounts ? Opposite(via[i] & kDirectionBits) : 4;
        for (std::uint8_t d = 0; d < 4; ++d) {
          if (!counts[d] || (d == back && skipBack)) continue;
          if (isGoal(next[d])) {
            if (count) goalWays = SaturatingAdd(goalWays, ways[i]);
            if (goalParent == kNoParent) {
              goalParent = static_cast<std::uint32_t>(i);
              goalVia = d;
            }
            continue;
          }
          if (goalParent != kNoParent) continue;  // the next layer is not needed any more
          Child& c = making[n++];
          c.state = std::move(next[d]);
          c.hash = Table::Hash(c.state);
          c.parent = static_cast<std::uint32_t>(i);
          c.via = static_cast<std::uint8_t>(d | (keepsCounts[d] ? kKeptCounts : 0));
          table.Prefetch(c.hash);
        }
      }
      flush();
      std::swap(ready, making);
      readyCount = n;
    }
    if (stopped) {
      result.status = SolveStatus::Cancelled;
      result.states = states.size();
      co_return result;
    }
    flush();
    if (full) {
      result.status = SolveStatus::LimitReached;
      result.states = states.size();
      co_return result;
    }
    if (goalParent != kNoParent) {
      std::string moves(1, kLetters[goalVia]);
      for (std::uint32_t at = goalParent; parent[at] != kNoParent; at = parent[at]) {
        moves += kLetters[via[at] & kDirectionBits];
      }
      std::reverse(moves.begin(), moves.end());
      result.status = SolveStatus::Solved;
      result.moves = std::move(moves);
      result.shortestCount = goalWays;
      result.states = states.size();
      co_return result;
    }
    layerStart = layerEnd;
    layerEnd = states.size();
  }
  result.status = SolveStatus::NoSolution;
  result.states = states.size();
  co_return result;
}

bool HasDoor(const CellBoard& board) {
  return std::find(board.cells.begin(), board.cells.end(), CellKind::Door) != board.cells.end();
}

// Positions as the sorted list of figure cells, two bytes each.
std::string Positions(const CellBoard& board) {
  std::string key;
  for (std::size_t i = 0; i < board.cells.size(); ++i) {
    if (board.cells[i] != CellKind::Player) continue;
    key += static_cast<char>(i & 0xff);
    key += static_cast<char>((i >> 8) & 0xff);
  }
  return key;
}

SearchRun SearchByRule(CellBoard board, SolveOptions options, SliceBudget* slice) {
  CellBoard scratch = board;
  for (CellKind& k : scratch.cells) {
    if (k == CellKind::Player) k = CellKind::Empty;
  }
  const std::vector<CellKind> empty = scratch.cells;
  StringTable table;
  auto step = [&](const std::string& from, std::uint8_t, std::string* to, bool* counts, bool* keepsCounts) {
    for (int d = 0; d < 4; ++d) {
      scratch.cells = empty;
      for (std::size_t i = 0; i + 1 < from.size(); i += 2) {
        const std::size_t cell = static_cast<unsigned char>(from[i]) |
                                 (static_cast<std::size_t>(static_cast<unsigned char>(from[i + 1])) << 8);
        scratch.cells[cell] = CellKind::Player;
      }
      const game::MoveOutcome outcome = game::PlayMove(scratch, kDirections[d]);
      counts[d] = !outcome.died && outcome.counts();
      keepsCounts[d] = false;
      if (counts[d]) to[d] = Positions(scratch);
    }
  };
  auto isGoal = [](const std::string& s) { return s.empty(); };
  SearchRun run = Search(Positions(board), table, step, isGoal, std::move(options), slice);
  while (!run.Resume()) co_yield 0;
  SolveResult r = std::move(run.result());
  r.bitSearch = false;
  co_return r;
}

SearchRun SolveByRuleRun(CellBoard board, SolveOptions options, SliceBudget* slice) {
  if (board.width <= 0 || board.height <= 0 ||
      board.cells.size() != static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height)) {
    co_return SolveResult{SolveStatus::NoFigures, {}, 0, 0, false};
  }
  if (FiguresOnBoard(board) == 0) co_return SolveResult{SolveStatus::NoFigures, {}, 1, 0, false};
  if (!HasDoor(board)) co_return SolveResult{SolveStatus::NoSolution, {}, 1, 0, false};
  // A position costs two bytes per figure here (and the map's share), so
  // big boards full of figures get fewer positions: the search gives up
  // well before it could exhaust memory.
  constexpr std::size_t kMemoryBudget = std::size_t{512} << 20;
  const std::size_t perState = 2 * static_cast<std::size_t>(FiguresOnBoard(board)) + 96;
  options.maxStates = std::min(options.maxStates, kMemoryBudget / perState);
  // Each position plays four whole moves cell pair by cell pair; on the
  // largest boards a readable record allows that is millions of steps, so
  // the number of positions is bounded by the work too (some seconds).
  constexpr double kWorkBudget = 2e9;
  double work = 0;
  for (DirectionName d : kDirections) {
    work += static_cast<double>(game::PassCount(d, board.width, board.height)) *
            static_cast<double>(game::ScanPairCount(d, board.width, board.height));
  }
  if (work > 0) {
    options.maxStates = std::min(options.maxStates, std::max<std::size_t>(1, static_cast<std::size_t>(kWorkBudget / work)));
  }
  SearchRun run = SearchByRule(std::move(board), std::move(options), slice);
  while (!run.Resume()) co_yield 0;
  co_return std::move(run.result());
}

SearchRun SolveRun(CellBoard board, SolveOptions options, SliceBudget* slice) {
  if (!FitsBits(board)) {
    SearchRun run = SolveByRuleRun(std::move(board), std::move(options), slice);
    while (!run.Resume()) co_yield 0;
    co_return std::move(run.result());
  }
  if (FiguresOnBoard(board) == 0) co_return SolveResult{SolveStatus::NoFigures, {}, 1, 0, true};
  if (!HasDoor(board)) co_return SolveResult{SolveStatus::NoSolution, {}, 1, 0, true};
  BitLayout layout = MakeBitLayout(board, false);
  // On boards that cannot be won this often settles it at once; elsewhere
  // it spares the search every position that has lost already.
  const std::uint64_t trapped = options.dropTrapped ? TrappedCells(layout) : 0;
  if ((FigureBits(board) & trapped) != 0) co_return SolveResult{SolveStatus::NoSolution, {}, 1, 0, true};
  std::size_t expanded = 0;
  auto step = [&](std::uint64_t from, std::uint8_t reachedBy, std::uint64_t* to, bool* counts, bool* keepsCounts) {
    if (++expanded == 512) AddLineMoves(layout, board);
    BitMove m[4];
    const int last = reachedBy & kDirectionBits;
    if ((reachedBy & (kStart | kKeptCounts)) == kKeptCounts) {
      // Along the last move's lines only the same move (which moves
      // nothing) and the one back (skipped) are left: play the other two.
      const bool rowsLast = last < 2;
      PlayBitMovesOnAxis(layout, from, !rowsLast, rowsLast ? m + 2 : m);
      m[last] = BitMove{from, false, false, false};
      m[Opposite(last)] = BitMove{from, false, false, false};
    } else {
      PlayBitMoves(layout, from, m);
    }
    for (int d = 0; d < 4; ++d) {
      counts[d] = !m[d].died && m[d].counts() && (m[d].figures & trapped) == 0;
      keepsCounts[d] = !m[d].exited;
      to[d] = m[d].figures;
    }
    // A whole move leaves every figure against a stop along its lines, so
    // the same move again moves nothing.
    if ((reachedBy & kStart) == 0) counts[last] = false;
  };
  auto isGoal = [](std::uint64_t s) { return s == 0; };
  SolveResult r;
  if (options.countShortest) {
    BitTable<true> table;
    SearchRun run = Search(FigureBits(board), table, step, isGoal, std::move(options), slice);
    while (!run.Resume()) co_yield 0;
    r = std::move(run.result());
  } else {
    BitTable<false> table;
    SearchRun run = Search(FigureBits(board), table, step, isGoal, std::move(options), slice);
    while (!run.Resume()) co_yield 0;
    r = std::move(run.result());
  }
  r.bitSearch = true;
  co_return r;
}

// A level as the play rules see it: a figure covered by a later object
// never leaves, so such a level has no solution.
void JudgeLevel(const LoadedLevel& level, SolveResult& r) {
  if (r.status == SolveStatus::Solved && FiguresOnBoard(level.board) < level.figureCount) {
    r.status = SolveStatus::NoSolution;
    r.moves.clear();
  }
}

}  // namespace

SolveResult SolveByRule(const CellBoard& board, const SolveOptions& options) {
  return RunToEnd(SolveByRuleRun(board, options, nullptr));
}

SolveResult Solve(const CellBoard& board, const SolveOptions& options) {
  return RunToEnd(SolveRun(board, options, nullptr));
}

SolveResult SolveLevel(const LoadedLevel& level, const SolveOptions& options) {
  SolveResult r = Solve(level.board, options);
  JudgeLevel(level, r);
  return r;
}

struct SolveSlices::Run {
  // The search keeps a pointer to the budget, which lives beside it.
  Run(const LoadedLevel& l, const SolveOptions& options) : level(l), search(SolveRun(l.board, options, &budget)) {}
  SliceBudget budget{0};
  LoadedLevel level;
  SearchRun search;
};

SolveSlices::SolveSlices(const LoadedLevel& level, const SolveOptions& options)
    : run_(std::make_unique<Run>(level, options)) {}

SolveSlices::~SolveSlices() = default;
SolveSlices::SolveSlices(SolveSlices&&) noexcept = default;
SolveSlices& SolveSlices::operator=(SolveSlices&&) noexcept = default;

bool SolveSlices::Step(std::size_t batches) {
  if (done_) return true;
  run_->budget.batches = batches;
  if (!run_->search.Resume()) return false;
  result_ = std::move(run_->search.result());
  JudgeLevel(run_->level, result_);
  done_ = true;
  return true;
}

}  // namespace levels
