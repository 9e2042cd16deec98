#include "game/solver/LevelBoard.h"

#include <algorithm>
#include <cstddef>

namespace levels {

using game::CellBoard;
using game::CellKind;
using game::DirectionName;

namespace {

CellKind KindOf(game::ObjectName kind) {
  switch (kind) {
    case game::ObjectName::Door: return CellKind::Door;
    case game::ObjectName::Player: return CellKind::Player;
    case game::ObjectName::Static: return CellKind::Static;
    case game::ObjectName::Enemy: return CellKind::Enemy;
  }
  return CellKind::Empty;
}

char KindChar(CellKind kind) {
  switch (kind) {
    case CellKind::Empty: return '.';
    case CellKind::Door: return 'D';
    case CellKind::Player: return 'P';
    case CellKind::Static: return 'S';
    case CellKind::Enemy: return 'E';
  }
  return '?';
}

}  // namespace

LoadedLevel LoadLevel(const game::LevelRecord& record) {
  LoadedLevel out;
  const int w = std::max(record.width, 0);
  const int h = std::max(record.height, 0);
  out.board.width = w;
  out.board.height = h;
  out.board.cells.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), CellKind::Empty);
  for (const game::LevelObject& obj : record.objects) {
    if (obj.kind == game::ObjectName::Player) ++out.figureCount;
    if (obj.x < 0 || obj.z < 0 || obj.x >= w || obj.z >= h) continue;  // the reader refuses these
    CellKind& cell = out.board.at(obj.x, obj.z);
    if (cell != CellKind::Empty) {
      out.overlaps.push_back("cell (" + std::to_string(obj.x) + "," + std::to_string(obj.z) +
                             ") holds two objects");
      // The door cell has lost its floor tile, so a second door cannot be built.
      if (cell == CellKind::Door && obj.kind == game::ObjectName::Door) out.secondDoor = true;
    }
    cell = KindOf(obj.kind);
  }
  return out;
}

int FiguresOnBoard(const CellBoard& board) {
  return static_cast<int>(std::count(board.cells.begin(), board.cells.end(), CellKind::Player));
}

bool FitsBits(const CellBoard& board) {
  return board.width > 0 && board.height > 0 && board.width * board.height <= kMaxBitCells &&
         board.cells.size() == static_cast<std::size_t>(board.width * board.height);
}

int BitStride(int width, int height) { return width <= 8 && height <= 8 ? 8 : width; }

namespace {

std::uint64_t Bit(int stride, int x, int z) { return std::uint64_t{1} << (z * stride + x); }

constexpr std::uint16_t kMovedFlag = 1 << 8;
constexpr std::uint16_t kExitedFlag = 2 << 8;
constexpr std::uint16_t kDiedFlag = 4 << 8;

BitMove FromFlags(std::uint64_t figures, unsigned flags) {
  BitMove m;
  m.figures = figures;
  m.moved = (flags & kMovedFlag) != 0;
  m.exited = (flags & kExitedFlag) != 0;
  m.died = (flags & kDiedFlag) != 0;
  return m;
}

// Table index: direction * 8 + line, then the byte of figures.
std::size_t TableAt(int dir, int line, unsigned byte) {
  return (static_cast<std::size_t>(dir) * 8 + static_cast<std::size_t>(line)) * 256 + byte;
}

// One line played out from its leading end: each figure slides up to the
// figure or block before it, or into the door or enemy there. Figures nearer
// the lead have settled before the next one is looked at, which is where the
// pass-by-pass rule leaves them too.
std::uint16_t LineMove(const CellKind* ahead, int len, unsigned byte) {
  // ahead[j]: the j-th cell from the leading end; bit j of byte likewise.
  bool taken[8] = {};
  std::uint16_t entry = 0;
  unsigned after = 0;
  for (int j = 0; j < len; ++j) {
    if (((byte >> j) & 1U) == 0 || (ahead[j] != CellKind::Empty && ahead[j] != CellKind::Player)) continue;
    int k = j;
    while (k > 0 && (ahead[k - 1] == CellKind::Empty || ahead[k - 1] == CellKind::Player) && !taken[k - 1]) --k;
    if (k != j) entry |= kMovedFlag;
    if (k > 0 && ahead[k - 1] == CellKind::Door) {
      entry |= kExitedFlag;
    } else if (k > 0 && ahead[k - 1] == CellKind::Enemy) {
      entry |= kDiedFlag;
    } else {
      taken[k] = true;
      after |= 1U << k;
    }
  }
  return static_cast<std::uint16_t>(entry | (after & 0xffU));
}

void BuildLineMoves(BitLayout& l, const CellBoard& board) {
  l.lineMoves.assign(4 * 8 * 256, 0);
  for (int dir = 0; dir < 4; ++dir) {
    const bool alongRows = dir < 2;
    // Right and Up lead from the high end of the line.
    const bool fromHighEnd = dir == static_cast<int>(DirectionName::Right) || dir == static_cast<int>(DirectionName::Up);
    const int lines = alongRows ? l.height : l.width;
    const int len = alongRows ? l.width : l.height;
    for (int line = 0; line < lines; ++line) {
      CellKind ahead[8];
      unsigned open = 0;  // figures stand only on these cells of the line
      for (int j = 0; j < len; ++j) {
        const int i = fromHighEnd ? len - 1 - j : j;
        ahead[j] = alongRows ? board.at(i, line) : board.at(line, i);
        if (ahead[j] == CellKind::Empty || ahead[j] == CellKind::Player) open |= 1U << i;
      }
      // Only bytes of figures on open cells are ever looked up.
      for (unsigned byte = open;; byte = (byte - 1) & open) {
        // Byte bit i is cell i of the line; the line move counts from its lead.
        unsigned lead = 0;
        for (int j = 0; j < len; ++j) {
          const int i = fromHighEnd ? len - 1 - j : j;
          if ((byte >> i) & 1U) lead |= 1U << j;
        }
        const std::uint16_t moved = LineMove(ahead, len, lead);
        unsigned after = 0;
        for (int j = 0; j < len; ++j) {
          const int i = fromHighEnd ? len - 1 - j : j;
          if ((moved >> j) & 1U) after |= 1U << i;
        }
        l.lineMoves[TableAt(dir, line, byte)] = static_cast<std::uint16_t>((moved & 0xff00U) | after);
        if (byte == 0) break;
      }
    }
  }
}

}  // namespace

void AddLineMoves(BitLayout& l, const CellBoard& board) {
  if (l.stride == 8 && l.lineMoves.empty()) BuildLineMoves(l, board);
}

BitLayout MakeBitLayout(const CellBoard& board, bool withLineMoves) {
  BitLayout l;
  l.width = board.width;
  l.height = board.height;
  if (!FitsBits(board)) return l;
  l.stride = BitStride(board.width, board.height);
  for (int z = 0; z < board.height; ++z) {
    for (int x = 0; x < board.width; ++x) {
      const std::uint64_t bit = Bit(l.stride, x, z);
      l.cells |= bit;
      const CellKind k = board.at(x, z);
      if (k == CellKind::Door) l.doors |= bit;
      if (k == CellKind::Enemy) l.enemies |= bit;
      if (k == CellKind::Empty || k == CellKind::Player) l.open |= bit;
      if (x > 0) l.canStep[static_cast<int>(DirectionName::Left)] |= bit;
      if (x < board.width - 1) l.canStep[static_cast<int>(DirectionName::Right)] |= bit;
      if (z < board.height - 1) l.canStep[static_cast<int>(DirectionName::Up)] |= bit;
      if (z > 0) l.canStep[static_cast<int>(DirectionName::Down)] |= bit;
    }
  }
  if (withLineMoves) AddLineMoves(l, board);
  return l;
}

std::uint64_t FigureBits(const CellBoard& board) {
  std::uint64_t bits = 0;
  if (!FitsBits(board)) return bits;
  const int stride = BitStride(board.width, board.height);
  for (int z = 0; z < board.height; ++z) {
    for (int x = 0; x < board.width; ++x) {
      if (board.at(x, z) == CellKind::Player) bits |= Bit(stride, x, z);
    }
  }
  return bits;
}

void PutFigureBits(CellBoard& board, std::uint64_t figures) {
  const bool fits = FitsBits(board);
  const int stride = fits ? BitStride(board.width, board.height) : 0;
  for (int z = 0; z < board.height; ++z) {
    for (int x = 0; x < board.width; ++x) {
      CellKind& k = board.at(x, z);
      if (k == CellKind::Player) k = CellKind::Empty;
      if (fits && (figures & Bit(stride, x, z)) != 0) k = CellKind::Player;
    }
  }
}

BitMove PlayBitMoveStepwise(const BitLayout& l, std::uint64_t figures, DirectionName dir, bool stopAtDeath) {
  BitMove out;
  out.figures = figures;
  const int d = static_cast<int>(dir);
  if (d < 0 || d > 3) return out;
  const std::uint64_t canStep = l.canStep[d];
  // No cell with a neighbour ahead: also keeps the shifts below under 64.
  if (canStep == 0) return out;
  const int w = l.stride;
  std::uint64_t figs = figures;
  for (;;) {
    const std::uint64_t f = figs & canStep;
    std::uint64_t t = 0;
    switch (dir) {
      case DirectionName::Left: t = f >> 1; break;
      case DirectionName::Right: t = f << 1; break;
      case DirectionName::Up: t = f << w; break;
      default: t = f >> w; break;
    }
    const std::uint64_t mv = t & l.open & ~figs;
    const std::uint64_t ex = t & l.doors;
    const std::uint64_t de = t & l.enemies;
    const std::uint64_t any = mv | ex | de;
    if (any == 0) break;
    std::uint64_t from = 0;
    switch (dir) {
      case DirectionName::Left: from = any << 1; break;
      case DirectionName::Right: from = any >> 1; break;
      case DirectionName::Up: from = any >> w; break;
      default: from = any << w; break;
    }
    figs = (figs & ~from) | mv;
    if (mv) out.moved = true;
    if (ex) out.exited = true;
    if (de) {
      out.died = true;
      if (stopAtDeath) break;
    }
  }
  out.figures = figs;
  return out;
}

BitMove PlayBitMove(const BitLayout& l, std::uint64_t figures, DirectionName dir, bool stopAtDeath) {
  const int d = static_cast<int>(dir);
  if (l.lineMoves.empty() || d < 0 || d > 3) return PlayBitMoveStepwise(l, figures, dir, stopAtDeath);
  const std::uint16_t* table = l.lineMoves.data() + static_cast<std::size_t>(d) * 8 * 256;
  const bool alongRows = d < 2;
  const std::uint64_t in = alongRows ? figures : Transpose8x8(figures);
  const int lines = alongRows ? l.height : l.width;
  std::uint64_t after = 0;
  unsigned flags = 0;
  for (int line = 0; line < lines; ++line) {
    const std::uint16_t e = table[line * 256 + static_cast<int>((in >> (8 * line)) & 0xff)];
    after |= static_cast<std::uint64_t>(e & 0xff) << (8 * line);
    flags |= e;
  }
  return FromFlags(alongRows ? after : Transpose8x8(after), flags & 0xff00U);
}

void PlayBitMoves(const BitLayout& l, std::uint64_t figures, BitMove out[4]) {
  if (l.lineMoves.empty()) {
    for (int d = 0; d < 4; ++d) out[d] = PlayBitMoveStepwise(l, figures, static_cast<DirectionName>(d));
    return;
  }
  // Rows for Left and Right, the transposed board's rows for Up and Down;
  // lines past the board hold no figures and their entries are all 0.
  const std::uint16_t* left = l.lineMoves.data();
  const std::uint16_t* right = left + 8 * 256;
  const std::uint16_t* up = right + 8 * 256;
  const std::uint16_t* down = up + 8 * 256;
  const std::uint64_t across = Transpose8x8(figures);
  std::uint64_t aL = 0, aR = 0, aU = 0, aD = 0;
  unsigned fL = 0, fR = 0, fU = 0, fD = 0;
  for (int line = 0; line < 8; ++line) {
    const unsigned shift = 8U * static_cast<unsigned>(line);
    const unsigned at = static_cast<unsigned>(line) * 256U;
    const unsigned row = at + static_cast<unsigned>((figures >> shift) & 0xffU);
    const unsigned col = at + static_cast<unsigned>((across >> shift) & 0xffU);
    const unsigned eL = left[row], eR = right[row], eU = up[col], eD = down[col];
    aL |= static_cast<std::uint64_t>(eL & 0xffU) << shift;
    aR |= static_cast<std::uint64_t>(eR & 0xffU) << shift;
    aU |= static_cast<std::uint64_t>(eU & 0xffU) << shift;
    aD |= static_cast<std::uint64_t>(eD & 0xffU) << shift;
    fL |= eL;
    fR |= eR;
    fU |= eU;
    fD |= eD;
  }
  out[0] = FromFlags(aL, fL & 0xff00U);
  out[1] = FromFlags(aR, fR & 0xff00U);
  out[2] = FromFlags(Transpose8x8(aU), fU & 0xff00U);
  out[3] = FromFlags(Transpose8x8(aD), fD & 0xff00U);
}

void PlayBitMovesOnAxis(const BitLayout& l, std::uint64_t figures, bool alongRows, BitMove out[2]) {
  const int first = alongRows ? 0 : 2;
  if (l.lineMoves.empty()) {
    for (int k = 0; k < 2; ++k) out[k] = PlayBitMoveStepwise(l, figures, static_cast<DirectionName>(first + k));
    return;
  }
  const std::uint16_t* lead = l.lineMoves.data() + static_cast<std::size_t>(first) * 8 * 256;
  const std::uint16_t* trail = lead + 8 * 256;
  const std::uint64_t in = alongRows ? figures : Transpose8x8(figures);
  std::uint64_t a0 = 0, a1 = 0;
  unsigned f0 = 0, f1 = 0;
  for (int line = 0; line < 8; ++line) {
    const unsigned shift = 8U * static_cast<unsigned>(line);
    const unsigned at = static_cast<unsigned>(line) * 256U + static_cast<unsigned>((in >> shift) & 0xffU);
    const unsigned e0 = lead[at], e1 = trail[at];
    a0 |= static_cast<std::uint64_t>(e0 & 0xffU) << shift;
    a1 |= static_cast<std::uint64_t>(e1 & 0xffU) << shift;
    f0 |= e0;
    f1 |= e1;
  }
  out[0] = FromFlags(alongRows ? a0 : Transpose8x8(a0), f0 & 0xff00U);
  out[1] = FromFlags(alongRows ? a1 : Transpose8x8(a1), f1 & 0xff00U);
}

namespace {

// The cells whose neighbour ahead, in direction d, is in `ahead`.
std::uint64_t Behind(const BitLayout& l, int d, std::uint64_t ahead) {
  const unsigned w = static_cast<unsigned>(l.stride);
  switch (static_cast<DirectionName>(d)) {
    case DirectionName::Left: return (ahead << 1) & l.canStep[d];
    case DirectionName::Right: return (ahead >> 1) & l.canStep[d];
    case DirectionName::Up: return (ahead >> w) & l.canStep[d];
    default: return (ahead << w) & l.canStep[d];
  }
}

// Grows `from` backwards along direction d through the cells of `through`
// until nothing is added: every cell of `through` from which a straight
// run over `through` reaches `from`.
std::uint64_t GrowBehind(const BitLayout& l, int d, std::uint64_t from, std::uint64_t through) {
  for (;;) {
    const std::uint64_t more = from | (Behind(l, d, from) & through);
    if (more == from) return from;
    from = more;
  }
}

// The cells of `trap` from which one slide in direction d can leave it.
std::uint64_t Escapes(const BitLayout& l, int d, std::uint64_t trap) {
  // Without a neighbour ahead anywhere there is no move (and no shift of 64).
  if (l.canStep[d] == 0) return 0;
  const std::uint64_t blocks = l.cells & ~l.open & ~l.doors & ~l.enemies;
  const std::uint64_t againstStop = l.cells & (~l.canStep[d] | Behind(l, d, blocks));
  const std::uint64_t outside = l.open & ~trap;
  // Outside cells where a slide can end: a stop ahead, through outside cells.
  const std::uint64_t stands = GrowBehind(l, d, outside & againstStop, outside);
  // Slides over open cells that reach such a cell or a door.
  const std::uint64_t leaves = GrowBehind(l, d, Behind(l, d, stands | l.doors) & l.open, l.open);
  return leaves & trap;
}

}  // namespace

std::uint64_t TrappedCells(const BitLayout& l) {
  // Start from every open cell and drop the cells a figure can leave from;
  // a smaller set only gives more ways out, so this ends on the largest.
  std::uint64_t trap = l.open;
  for (;;) {
    std::uint64_t escapes = 0;
    for (int d = 0; d < 4; ++d) escapes |= Escapes(l, d, trap);
    if (escapes == 0) return trap;
    trap &= ~escapes;
  }
}

std::string PuzzleKey(const CellBoard& board) {
  if (board.width <= 0 || board.height <= 0) return {};
  int x0 = board.width, x1 = -1, z0 = board.height, z1 = -1;
  for (int z = 0; z < board.height; ++z) {
    for (int x = 0; x < board.width; ++x) {
      if (board.at(x, z) == CellKind::Empty) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      z0 = std::min(z0, z);
      z1 = std::max(z1, z);
    }
  }
  if (x1 < 0) return "empty";
  const int bw = x1 - x0 + 1;
  const int bh = z1 - z0 + 1;
  std::string best;
  for (int t = 0; t < 8; ++t) {
    const bool swap = (t & 4) != 0;
    const int ow = swap ? bh : bw;
    const int oh = swap ? bw : bh;
    std::string key = std::to_string(ow) + "x" + std::to_string(oh) + ":";
    for (int oz = 0; oz < oh; ++oz) {
      for (int ox = 0; ox < ow; ++ox) {
        int sx = swap ? oz : ox;
        int sz = swap ? ox : oz;
        if (t & 1) sx = bw - 1 - sx;
        if (t & 2) sz = bh - 1 - sz;
        key += KindChar(board.at(x0 + sx, z0 + sz));
      }
    }
    if (best.empty() || key < best) best = key;
  }
  return best;
}

std::string DrawBoard(const CellBoard& board) {
  std::string out;
  for (int z = board.height - 1; z >= 0; --z) {
    for (int x = 0; x < board.width; ++x) out += KindChar(board.at(x, z));
    out += '\n';
  }
  return out;
}

}  // namespace levels
