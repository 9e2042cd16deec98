#pragma once
// Fewest moves that bring every figure out through the doors, found by a
// breadth-first search over the positions of the figures still on the
// board. Blocks, doors and enemies never move and figures are alike, so a
// position is just the set of cells holding a figure. A move in which a
// figure dies is a dead end; a move that changes nothing is no move.

#include <cstddef>
#include <cstdint>
#include <memory>
#include "engine/StopToken.h"
#include <string>
#include <string_view>

#include "game/core/BoardRule.h"
#include "game/solver/LevelBoard.h"

namespace levels {

enum class SolveStatus {
  Solved,        // `moves` is a shortest solution
  NoSolution,    // every reachable position was tried
  NoFigures,     // nothing to bring out: the play rules never see a win
  LimitReached,  // the search gave up after `maxStates` positions
  Cancelled,     // `stop` was requested before an answer
};

struct SolveOptions {
  // Positions kept before the search gives up; bounds memory on hostile
  // input (about 60 bytes per position on small boards).
  std::size_t maxStates = 4'000'000;
  // Count the distinct shortest solutions; costs memory and time on big
  // searches, so only the checker and the generator ask for it.
  bool countShortest = false;
  // Skip the move straight back after a move that took no figure off the
  // board (it always ends on a position already met). Never changes an
  // answer, only the work; off for the test that shows so.
  bool skipMovesBack = true;
  // Drop every position with a figure on a cell that always keeps one
  // (TrappedCells): none of them can be won, so no answer changes, only
  // the positions counted. Boards of up to 64 cells only.
  bool dropTrapped = true;
  // Asked between batches of positions, so a search that nobody waits for
  // any more (the editor's board changed) ends within microseconds.
  engine::StopToken stop;
};

struct SolveResult {
  SolveStatus status = SolveStatus::NoSolution;
  std::string moves;             // letters L, R, U, D
  std::size_t states = 0;        // positions reached, the start included
  std::uint64_t shortestCount = 0;  // distinct shortest solutions (saturates); 0 when not counted
  bool bitSearch = false;        // the 64-cell bit form was used
};

std::string_view SolveStatusText(SolveStatus status);

// Boards of up to 64 cells are searched in bit form; larger ones keep the
// figures' cells as a sorted list and play moves with the board rule itself.
SolveResult Solve(const game::CellBoard& board, const SolveOptions& options = {});

// The same search always through the board rule, whatever the size; slow,
// kept as the reference the fast search is tested against.
SolveResult SolveByRule(const game::CellBoard& board, const SolveOptions& options = {});

// A loaded level as the play rules see it: a figure covered by a later
// object on its cell still counts and can never leave, so such a level has
// no solution whatever the board allows.
SolveResult SolveLevel(const LoadedLevel& level, const SolveOptions& options = {});

// SolveLevel in slices, for a front end with no thread to search on: each
// Step goes on from where the last one paused and searches at most
// `batches` batches of 16 positions, so a frame never waits long for it.
class SolveSlices {
 public:
  SolveSlices(const LoadedLevel& level, const SolveOptions& options = {});
  ~SolveSlices();
  SolveSlices(SolveSlices&&) noexcept;
  SolveSlices& operator=(SolveSlices&&) noexcept;

  // True once the answer is there (and on every Step after). Throws
  // std::bad_alloc when the positions do not fit in memory, as SolveLevel.
  bool Step(std::size_t batches);
  bool done() const { return done_; }
  const SolveResult& result() const { return result_; }

 private:
  struct Run;
  std::unique_ptr<Run> run_;
  SolveResult result_;
  bool done_ = false;
};

}  // namespace levels
