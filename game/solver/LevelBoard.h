#pragma once
// A level as the checker sees it: the board the loader would build from a
// record, and a compact bit form of it for fast searching.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/BoardRule.h"
#include "game/core/LevelRecord.h"

namespace levels {

// What the play scene would hold after loading a record: the grid (a later
// object on an occupied cell replaces the earlier one, as the board builder
// does) and the figure count handed to the play rules (every "P" item, also
// one that was replaced). A second door on one cell makes the record
// unreadable, as in the game.
struct LoadedLevel {
  game::CellBoard board;
  int figureCount = 0;                 // "P" items: exits needed to win
  std::vector<std::string> overlaps;   // "cell (x,z) holds two objects"
  bool secondDoor = false;             // the builder fails on it
};

LoadedLevel LoadLevel(const game::LevelRecord& record);
int FiguresOnBoard(const game::CellBoard& board);

// Bit form for boards of at most 64 cells. Boards up to 8 x 8 keep one byte
// per row (bit z * 8 + x), so that a row is a byte and a column a byte of
// the transposed board; other shapes use bit z * width + x.
inline constexpr int kMaxBitCells = 64;

struct BitLayout {
  int width = 0;
  int height = 0;
  int stride = 0;             // bits from one row to the next
  std::uint64_t cells = 0;    // every cell of the board
  std::uint64_t doors = 0;
  std::uint64_t enemies = 0;
  std::uint64_t open = 0;     // cells a figure may stand on
  std::uint64_t canStep[4] = {0, 0, 0, 0};  // cells with a neighbour ahead, per direction
  // Boards up to 8 x 8: the end of every move of one line, per direction and
  // line, for each byte of figures (low byte: figures after, high byte: flags).
  std::vector<std::uint16_t> lineMoves;
};

bool FitsBits(const game::CellBoard& board);
int BitStride(int width, int height);
// The static part of the board (figures left out) and the figures' bits.
// The line tables take a while to build; a search that stays small does
// better without them and adds them once it grows (AddLineMoves).
BitLayout MakeBitLayout(const game::CellBoard& board, bool withLineMoves = true);
void AddLineMoves(BitLayout& layout, const game::CellBoard& board);
std::uint64_t FigureBits(const game::CellBoard& board);
void PutFigureBits(game::CellBoard& board, std::uint64_t figures);  // clears Player cells first

struct BitMove {
  std::uint64_t figures = 0;
  bool moved = false;
  bool exited = false;
  bool died = false;
  bool counts() const { return moved || exited; }
};

// The final board of one whole move. Every line along the move is
// independent and its figures end where the pass-by-pass rule leaves them
// (packed against blocks and edges, gone into doors and enemies). With
// stopAtDeath a move may stop at its first death (a search drops it anyway).
BitMove PlayBitMove(const BitLayout& layout, std::uint64_t figures, game::DirectionName dir,
                    bool stopAtDeath = false);
// All four moves of one position, in direction order: Left, Right, Up, Down.
void PlayBitMoves(const BitLayout& layout, std::uint64_t figures, BitMove out[4]);
// The two moves along rows (Left, Right) or along columns (Up, Down) only.
void PlayBitMovesOnAxis(const BitLayout& layout, std::uint64_t figures, bool alongRows, BitMove out[2]);
// The same by stepping all figures at once until nothing changes: the form
// for shapes other than up to 8 x 8, and a second opinion for the tables.
BitMove PlayBitMoveStepwise(const BitLayout& layout, std::uint64_t figures, game::DirectionName dir,
                            bool stopAtDeath = false);

// Cells that hold a figure for good: once any figure stands on one of them,
// some figure always will, so no position with a figure there can be won.
// A whole move leaves every figure against a stop, which is a block or the
// edge with nothing but figures between; so for the last figures of a set
// to leave it in one move, each must slide out of it into a door, or onto a
// cell outside it that has such a stop ahead through cells outside it too.
// The set returned is the largest one that no figure can leave that way;
// an enemy ahead is no way out, as a move that kills is never played.
std::uint64_t TrappedCells(const BitLayout& layout);

// Bit (x, z) to bit (z, x) of an 8 x 8 board.
inline std::uint64_t Transpose8x8(std::uint64_t x) {
  std::uint64_t t = 0x0f0f0f0f00000000ULL & (x ^ (x << 28));
  x ^= t ^ (t >> 28);
  t = 0x3333000033330000ULL & (x ^ (x << 14));
  x ^= t ^ (t >> 14);
  t = 0x5500550055005500ULL & (x ^ (x << 7));
  x ^= t ^ (t >> 7);
  return x;
}

// A key that is the same for near duplicates: the objects cut to their
// bounding box and taken under the best of the board's eight turns and
// mirrors.
std::string PuzzleKey(const game::CellBoard& board);

// The board drawn as text, top row first: '.' empty, 'P', 'S', 'D', 'E'.
std::string DrawBoard(const game::CellBoard& board);

}  // namespace levels
