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

// Bit form for boards of at most 64 cells: bit z * width + x.
inline constexpr int kMaxBitCells = 64;

struct BitLayout {
  int width = 0;
  int height = 0;
  std::uint64_t cells = 0;    // every cell of the board
  std::uint64_t doors = 0;
  std::uint64_t enemies = 0;
  std::uint64_t open = 0;     // cells a figure may stand on
  std::uint64_t canStep[4] = {0, 0, 0, 0};  // cells with a neighbour ahead, per direction
};

bool FitsBits(const game::CellBoard& board);
// The static part of the board (figures left out) and the figures' bits.
BitLayout MakeBitLayout(const game::CellBoard& board);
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
// (packed against blocks and edges, gone into doors and enemies), so the
// figures here step all at once until nothing changes. With stopAtDeath the
// move stops at the first death (enough for a search, which drops it).
BitMove PlayBitMove(const BitLayout& layout, std::uint64_t figures, game::DirectionName dir,
                    bool stopAtDeath = false);

// A key that is the same for near duplicates: the objects cut to their
// bounding box and taken under the best of the board's eight turns and
// mirrors.
std::string PuzzleKey(const game::CellBoard& board);

// The board drawn as text, top row first: '.' empty, 'P', 'S', 'D', 'E'.
std::string DrawBoard(const game::CellBoard& board);

}  // namespace levels
