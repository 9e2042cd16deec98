/*
 * Turns a level record into a grid of cells, splits the grid into 64-bit masks and plays whole
 * moves on those masks. LoadLevel builds the grid; MakeBitLayout takes the fixed part and
 * FigureBits the moving part, and PlayBitMove needs both from the same board, because a bit's
 * meaning depends on the width. A board that fails FitsBits gives empty masks, not an error, so
 * callers check first. PuzzleKey and DrawBoard read the grid itself and have no such size limit.
 */
#include "tools/levels/LevelBoard.h"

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

// These letters also go into PuzzleKey, so each kind needs its own, or different puzzles would
// share a key.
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
    // Counted before the range check, so a figure off the board or covered later is still
    // included. FiguresOnBoard then comes out lower than this count, which is how MeasureLevel
    // notices.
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

// A figure's own cell counts as open, because the figure may leave it; PlayBitMove checks who
// stands where on each step. A block is in `cells` but in none of the door, enemy or open masks,
// and that is what stops figures.
BitLayout MakeBitLayout(const CellBoard& board) {
  BitLayout l;
  l.width = board.width;
  l.height = board.height;
  if (!FitsBits(board)) return l;
  for (int z = 0; z < board.height; ++z) {
    for (int x = 0; x < board.width; ++x) {
      const std::uint64_t bit = std::uint64_t{1} << (z * board.width + x);
      l.cells |= bit;
      const CellKind k = board.at(x, z);
      if (k == CellKind::Door) l.doors |= bit;
      if (k == CellKind::Enemy) l.enemies |= bit;
      if (k == CellKind::Empty || k == CellKind::Player) l.open |= bit;
      // These masks keep a shift from running into the next row. At width 5, cell (4,0) is bit 4,
      // and one step right would give bit 5, which is cell (0,1).
      if (x > 0) l.canStep[static_cast<int>(DirectionName::Left)] |= bit;
      if (x < board.width - 1) l.canStep[static_cast<int>(DirectionName::Right)] |= bit;
      if (z < board.height - 1) l.canStep[static_cast<int>(DirectionName::Up)] |= bit;
      if (z > 0) l.canStep[static_cast<int>(DirectionName::Down)] |= bit;
    }
  }
  return l;
}

// Relies on cells being stored row by row, so that index i is the same as bit z * width + x.
std::uint64_t FigureBits(const CellBoard& board) {
  std::uint64_t bits = 0;
  if (!FitsBits(board)) return bits;
  for (std::size_t i = 0; i < board.cells.size(); ++i) {
    if (board.cells[i] == CellKind::Player) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

void PutFigureBits(CellBoard& board, std::uint64_t figures) {
  for (std::size_t i = 0; i < board.cells.size(); ++i) {
    if (board.cells[i] == CellKind::Player) board.cells[i] = CellKind::Empty;
    // A set bit replaces whatever the cell held, even a door or block, so the bits must lie on
    // open cells. The test against 64 keeps the shift defined on larger boards.
    if (i < 64 && ((figures >> i) & 1U) != 0) board.cells[i] = CellKind::Player;
  }
}

BitMove PlayBitMove(const BitLayout& l, std::uint64_t figures, DirectionName dir, bool stopAtDeath) {
  BitMove out;
  out.figures = figures;
  const int d = static_cast<int>(dir);
  if (d < 0 || d > 3) return out;
  const std::uint64_t canStep = l.canStep[d];
  // No cell with a neighbour ahead: also keeps the shifts below under 64.
  if (canStep == 0) return out;
  const int w = l.width;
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
    // Only figures with a free cell ahead step in this pass; the rest wait for the one in front.
    // Moving right in an open row of five, 0b00011 becomes 0b00101, then 0b01010, 0b10100 and
    // 0b11000, where nothing can step any more.
    const std::uint64_t mv = t & l.open & ~figs;
    const std::uint64_t ex = t & l.doors;
    const std::uint64_t de = t & l.enemies;
    const std::uint64_t any = mv | ex | de;
    if (any == 0) break;
    // Shifts the targets back to the cells they were entered from. Those bits are cleared, but
    // only `mv` is put back, so figures that reach a door or an enemy vanish.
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
      // Leaves the figures part-way through the move, so the result is then no resting position.
      if (stopAtDeath) break;
    }
  }
  out.figures = figs;
  return out;
}

// A row holding D and P gives 2x1:DP, 2x1:PD, 1x2:DP and 1x2:PD over the eight turns, and the
// smallest string, 1x2:DP, becomes the key. A board without objects gets a fixed word, and one
// without cells an empty key.
std::string PuzzleKey(const CellBoard& board) {
  if (board.width <= 0 || board.height <= 0) return {};
  // The limits start outside the board, so the first object sets both ends, and x1 still at -1
  // means nothing was found.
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
        // The mirrors act on source coordinates, after the swap, so they use bw and bh even when
        // the output is bh wide.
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
  // Up raises z, so the highest row is written first.
  for (int z = board.height - 1; z >= 0; --z) {
    for (int x = 0; x < board.width; ++x) out += KindChar(board.at(x, z));
    out += '\n';
  }
  return out;
}

}  // namespace levels
