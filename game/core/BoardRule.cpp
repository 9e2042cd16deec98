#include "game/core/BoardRule.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

StepVector DirectionStep(DirectionName dir) {
  switch (dir) {
    case DirectionName::Left: return {-1, 0};
    case DirectionName::Right: return {1, 0};
    case DirectionName::Up: return {0, 1};
    case DirectionName::Down: return {0, -1};
    default: return {0, 0};
  }
}

int PassCount(DirectionName dir, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  switch (dir) {
    case DirectionName::Left:
    case DirectionName::Right: return width - 1;
    case DirectionName::Up:
    case DirectionName::Down: return height - 1;
    default: return 0;
  }
}

int ScanPairCount(DirectionName dir, int width, int height) {
  switch (dir) {
    case DirectionName::Left:
    case DirectionName::Right: return PassCount(dir, width, height) * height;
    case DirectionName::Up:
    case DirectionName::Down: return PassCount(dir, width, height) * width;
    default: return 0;
  }
}

// The outer loop runs over the lines across the motion, from the leading
// edge; the inner loop's direction differs per move and decides the order in
// which exits and deaths of one pass are reported.
ScanCursor::ScanCursor(DirectionName dir, int width, int height) {
  left_ = ScanPairCount(dir, width, height);
  if (left_ <= 0) return;
  const StepVector step = DirectionStep(dir);
  stepX_ = step.dx, stepZ_ = step.dz;
  // The first target of the first line, then how the target walks along a
  // line and from one line to the next, as the scan table orders them.
  switch (dir) {
    case DirectionName::Left: lineX_ = 0, lineZ_ = 0, innerZ_ = 1, outerX_ = 1, lineLength_ = height; break;
    case DirectionName::Right: lineX_ = width - 1, lineZ_ = 0, innerZ_ = 1, outerX_ = -1, lineLength_ = height; break;
    case DirectionName::Up:
      lineX_ = width - 1, lineZ_ = height - 1, innerX_ = -1, outerZ_ = -1, lineLength_ = width;
      break;
    case DirectionName::Down: lineX_ = 0, lineZ_ = 0, innerX_ = 1, outerZ_ = 1, lineLength_ = width; break;
    default: left_ = 0; return;
  }
  inLine_ = lineLength_;
  pair_ = {lineX_, lineZ_, lineX_ - stepX_, lineZ_ - stepZ_};
}

namespace {
// Bit k set where bit 0 of byte k of `bits` is (the other bits clear).
constexpr std::uint64_t ByteBits(std::uint64_t bits) { return (bits * 0x0102040810204080ull) >> 56; }
// The kinds as bits: a figure is 010 and a block 011, the cells a figure
// may act on (empty 000, door 001, enemy 100) have bit 1 clear.
static_assert(static_cast<int>(CellKind::Empty) == 0 && static_cast<int>(CellKind::Door) == 1 &&
              static_cast<int>(CellKind::Player) == 2 && static_cast<int>(CellKind::Static) == 3 &&
              static_cast<int>(CellKind::Enemy) == 4);
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
}  // namespace

MoveSteps::MoveSteps(CellKind* cells, DirectionName dir, int width, int height)
    : cells_(cells), dir_(dir), width_(width), height_(height), passesLeft_(PassCount(dir, width, height)) {
  if (passesLeft_ <= 0) return;
  if (static_cast<long long>(width) * height > kMaskCells) {
    scan_ = ScanCursor(dir, width, height);
    return;
  }
  masked_ = true;
  // The masks once a move, many cells at a time: the walk keeps them as it
  // writes the cells, and nothing else writes the cells meanwhile.
  const int count = width * height;
  std::uint64_t figures = 0, blocks = 0;
  const auto take = [&figures, &blocks](std::uint64_t word, int at) {
    const std::uint64_t closed = (word >> 1) & kLowBits;
    figures |= ByteBits(closed & ~word) << at;
    blocks |= ByteBits(closed & word) << at;
  };
  int at = 0;
#if defined(__SSE2__)
  // Sixteen cells by one compare for each kind, its bytes' tops gathered
  // into bits.
  const __m128i figure = _mm_set1_epi8(static_cast<char>(CellKind::Player));
  const __m128i block = _mm_set1_epi8(static_cast<char>(CellKind::Static));
  for (; count - at >= 16; at += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
    const auto bits = [](__m128i same) {
      return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(same))};
    };
    figures |= bits(_mm_cmpeq_epi8(sixteen, figure)) << at;
    blocks |= bits(_mm_cmpeq_epi8(sixteen, block)) << at;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Whole words by a copy of fixed size (one load), the tail by one of its
    // own; past the board the cells read as empty, and are cut off below.
    for (; count - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, cells + at, 8);
      take(word, at);
    }
    if (at < count) {
      std::uint64_t word = 0;
      std::memcpy(&word, cells + at, static_cast<std::size_t>(count - at));
      take(word, at);
    }
  } else {
    for (; at < count; at += 8) {
      std::uint64_t word = 0;
      for (int k = 0; k < 8 && at + k < count; ++k)
        word |= std::uint64_t{static_cast<std::uint8_t>(cells[at + k])} << (8 * k);
      take(word, at);
    }
  }
  figures_ = figures, blocks_ = blocks;
  const std::uint64_t board = count < kMaskCells ? (std::uint64_t{1} << count) - 1 : ~std::uint64_t{0};

  const StepVector step = DirectionStep(dir);
  behind_ = -(step.dx + step.dz * width);
  // The first line of a pass at the leading edge, and the way to the next.
  const std::uint64_t row = width == kMaskCells ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
  // Bit 0 of every row: the board is that many rows of ones, so this divides
  // exactly (a board of 64 cells too, as its width divides 64).
  const std::uint64_t column = board / row;
  // Every cell but those of the edge the move leaves is a target once a pass.
  switch (dir) {
    case DirectionName::Left:
      passLine_ = column, lineStep_ = 1, passArea_ = board & ~(column << (width - 1));
      break;
    case DirectionName::Right: passLine_ = column << (width - 1), lineStep_ = -1, passArea_ = board & ~column; break;
    case DirectionName::Up:
      passLine_ = row << ((height - 1) * width), lineStep_ = -width, highFirst_ = true, passArea_ = board & ~row;
      break;
    default:
      passLine_ = row, lineStep_ = width, passArea_ = board & ~(row << ((height - 1) * width));
      break;
  }
  linesPerPass_ = passesLeft_;  // a line of targets for every pass: N - 1 of each
  StartPass();
}

void MoveSteps::StartPass() {
  if (!masked_) {
    scan_ = ScanCursor(dir_, width_, height_);
    return;
  }
  line_ = passLine_;
  linesLeft_ = linesPerPass_;
  here_ = Acting(figures_, blocks_, behind_, line_);
  if (Acting(figures_, blocks_, behind_, passArea_) == 0) linesLeft_ = 1;  // a quiet pass: straight to its end
}

namespace {
// CellRule(T, S) != None, as a table indexed [S][T] made from the rule itself.
constexpr auto kActs = [] {
  std::array<std::array<bool, 5>, 5> acts{};
  for (int src = 0; src < 5; ++src)
    for (int t = 0; t < 5; ++t)
      acts[static_cast<std::size_t>(src)][static_cast<std::size_t>(t)] =
          CellRule(static_cast<CellKind>(t), static_cast<CellKind>(src)) != CellAction::None;
  return acts;
}();
}  // namespace

bool ScanCursor::SeekAction(const CellKind* cells, int width) {
  // Locals, so the walk stays in registers; the cursor is written back once.
  const int innerStep = innerX_ + innerZ_ * width;
  const int behind = stepX_ + stepZ_ * width;  // from T back to S
  int left = left_, inLine = inLine_, lineX = lineX_, lineZ = lineZ_;
  int tx = pair_.tx, tz = pair_.tz;
  bool found = false;
  while (left > 0 && !found) {
    int t = tz * width + tx, k = 0;
    while (k < inLine && !kActs[static_cast<std::size_t>(cells[t - behind])][static_cast<std::size_t>(cells[t])])
      ++k, t += innerStep;
    if (k < inLine) {
      // The rest of this line up to the pair found.
      left -= k, inLine -= k;
      tx += k * innerX_, tz += k * innerZ_;
      found = true;
    } else {
      left -= inLine;
      inLine = lineLength_;
      lineX += outerX_, lineZ += outerZ_;
      tx = lineX, tz = lineZ;
    }
  }
  left_ = left, inLine_ = inLine, lineX_ = lineX, lineZ_ = lineZ;
  pair_ = {tx, tz, tx - stepX_, tz - stepZ_};
  return found;
}

ScanPair ScanPairAt(DirectionName dir, int width, int height, int index) {
  switch (dir) {
    case DirectionName::Left: {
      const int c = index / height;
      const int r = index % height;
      return {c, r, c + 1, r};
    }
    case DirectionName::Right: {
      const int c = width - 1 - index / height;
      const int r = index % height;
      return {c, r, c - 1, r};
    }
    case DirectionName::Up: {
      const int r = height - 1 - index / width;
      const int c = width - 1 - index % width;
      return {c, r, c, r - 1};
    }
    case DirectionName::Down: {
      const int r = index / width;
      const int c = index % width;
      return {c, r, c, r + 1};
    }
    default: return {0, 0, 0, 0};
  }
}

MoveOutcome PlayMove(CellBoard& board, DirectionName dir, std::vector<MoveEvent>* events) {
  MoveOutcome out;
  if (events) events->clear();
  if (board.width <= 0 || board.height <= 0 ||
      board.cells.size() != static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height)) {
    return out;
  }
  MoveStep step;
  for (MoveSteps steps(board.cells.data(), dir, board.width, board.height); steps.Next(step);) {
    switch (step.action) {
      case CellAction::Move: out.moved = true; break;
      case CellAction::Exit:
        out.exited = true;
        ++out.exits;
        if (events) events->push_back({CellAction::Exit, step.pair.tx, step.pair.tz});
        break;
      case CellAction::Death:
        out.died = true;
        ++out.deaths;
        if (events) events->push_back({CellAction::Death, step.pair.tx, step.pair.tz});
        break;
      case CellAction::None: out.eventfulPasses += step.eventful; break;
    }
  }
  return out;
}

}  // namespace game
