// The level solver and checker: the fast bit moves against the board rule,
// shortest solutions, hint plays under the game's rules and the line checks.

#include <gtest/gtest.h>

#include "tests/unit/BoardRows.h"

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "game/core/BoardRule.h"
#include "game/core/LevelRecord.h"
#include "game/solver/LevelBoard.h"
#include "game/solver/Solver.h"
#include "tools/levels/Checker.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Stress.h"

namespace {

using game::CellBoard;
using game::CellKind;
using game::DirectionName;
using levels::SolveStatus;

const levels::SolveOptions kCounting = [] {
  levels::SolveOptions o;
  o.countShortest = true;
  return o;
}();

constexpr DirectionName kDirs[4] = {DirectionName::Left, DirectionName::Right, DirectionName::Up, DirectionName::Down};

using testboards::Board;

CellBoard RandomBoard(levels::Rng& rng, int w, int h) {
  CellBoard b;
  b.width = w;
  b.height = h;
  b.cells.resize(static_cast<std::size_t>(w * h));
  // Figures often, so that lines and queues are common.
  const CellKind pick[10] = {CellKind::Empty, CellKind::Empty, CellKind::Empty, CellKind::Player, CellKind::Player,
                             CellKind::Player, CellKind::Static, CellKind::Door, CellKind::Enemy, CellKind::Empty};
  for (CellKind& k : b.cells) k = pick[rng.Below(10)];
  return b;
}

// A quarter of the cells figures, a third blocks, one or two doors and at
// most one enemy.
CellBoard CrowdedBoard(levels::Rng& rng, int w, int h) {
  const int cells = w * h;
  const int doors = 1 + rng.Below(2);
  const int enemies = rng.Below(2);
  return levels::RandomBoard(w, h, {cells / 4, cells / 3, doors, enemies}, rng);
}

levels::LoadedLevel Loaded(const char* record) {
  const game::RecordReadResult read = game::ReadLevelRecord(record);
  EXPECT_TRUE(read.ok()) << record;
  return levels::LoadLevel(read.record);
}

// The search plays whole moves in bit form; it must end every move exactly
// where the pass-by-pass rule ends it, on every shape up to 64 cells.
TEST(LevelSolver, BitMovesEndWhereTheBoardRuleEnds) {
  // Up to 8 x 8 the moves come from line tables, other shapes step.
  const std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {5, 4}, {4, 5}, {8, 8},
                                                  {8, 1}, {1, 8}, {64, 1}, {1, 64}, {16, 4}, {4, 16}, {9, 7}};
  levels::Rng rng(7);
  for (auto [w, h] : sizes) {
    for (int round = 0; round < 300; ++round) {
      const CellBoard start = RandomBoard(rng, w, h);
      const levels::BitLayout layout = levels::MakeBitLayout(start);
      for (DirectionName d : kDirs) {
        CellBoard byRule = start;
        const game::MoveOutcome rule = game::PlayMove(byRule, d);
        const levels::BitMove bits = levels::PlayBitMove(layout, levels::FigureBits(start), d);
        ASSERT_EQ(bits.figures, levels::FigureBits(byRule))
            << w << "x" << h << " dir " << static_cast<int>(d) << "\n" << levels::DrawBoard(start);
        ASSERT_EQ(bits.moved, rule.moved) << levels::DrawBoard(start);
        ASSERT_EQ(bits.exited, rule.exited) << levels::DrawBoard(start);
        ASSERT_EQ(bits.died, rule.died) << levels::DrawBoard(start);
        EXPECT_EQ(levels::PlayBitMove(layout, levels::FigureBits(start), d, true).died, rule.died);
        levels::BitMove all[4];
        levels::PlayBitMoves(layout, levels::FigureBits(start), all);
        const levels::BitMove& together = all[static_cast<int>(d)];
        levels::BitMove axis[2];
        levels::PlayBitMovesOnAxis(layout, levels::FigureBits(start), static_cast<int>(d) < 2, axis);
        ASSERT_EQ(axis[static_cast<int>(d) % 2].figures, bits.figures);
        ASSERT_EQ(axis[static_cast<int>(d) % 2].died, bits.died);
        ASSERT_EQ(axis[static_cast<int>(d) % 2].counts(), bits.counts());
        ASSERT_EQ(together.figures, bits.figures);
        ASSERT_EQ(together.moved, bits.moved);
        ASSERT_EQ(together.exited, bits.exited);
        ASSERT_EQ(together.died, bits.died);
        const levels::BitMove stepwise = levels::PlayBitMoveStepwise(layout, levels::FigureBits(start), d);
        ASSERT_EQ(stepwise.figures, bits.figures) << levels::DrawBoard(start);
        ASSERT_EQ(stepwise.moved, bits.moved);
        ASSERT_EQ(stepwise.exited, bits.exited);
        ASSERT_EQ(stepwise.died, bits.died);
      }
    }
  }
}

// The fast search and the slow one through the board rule agree on length,
// on the number of shortest solutions and on unsolvable boards; and every
// solution found wins when played by the game's rules.
TEST(LevelSolver, FastSearchAgreesWithTheRuleSearch) {
  levels::Rng rng(11);
  levels::SolveOptions everyPosition = kCounting;
  everyPosition.dropTrapped = false;
  int solved = 0, unsolved = 0;
  for (int round = 0; round < 400; ++round) {
    const int w = 2 + rng.Below(4), h = 2 + rng.Below(4);
    const CellBoard b = RandomBoard(rng, w, h);
    const levels::SolveResult fast = levels::Solve(b, kCounting);
    const levels::SolveResult slow = levels::SolveByRule(b, kCounting);
    ASSERT_EQ(fast.status, slow.status) << levels::DrawBoard(b);
    // Also when the bit search visits every position, lost ones included.
    ASSERT_EQ(levels::Solve(b, everyPosition).status, slow.status) << levels::DrawBoard(b);
    EXPECT_TRUE(fast.bitSearch);
    EXPECT_FALSE(slow.bitSearch);
    if (fast.status != SolveStatus::Solved) {
      ++unsolved;
      continue;
    }
    ++solved;
    ASSERT_EQ(fast.moves.size(), slow.moves.size()) << levels::DrawBoard(b);
    EXPECT_EQ(fast.shortestCount, slow.shortestCount) << levels::DrawBoard(b);
    levels::LoadedLevel level{b, levels::FiguresOnBoard(b), {}, false};
    EXPECT_EQ(levels::PlayLetters(level, fast.moves, std::nullopt).end, levels::LetterPlay::End::Won)
        << fast.moves << "\n" << levels::DrawBoard(b);
  }
  // Both kinds of answer were exercised.
  EXPECT_GT(solved, 20);
  EXPECT_GT(unsolved, 20);
}

// Skipping the move straight back after a move that took no figure off the
// board must change nothing but the work: the same status, the same
// solution letter for letter and the same count of shortest solutions, also
// on full 8 x 8 boards where exits and deaths break lines apart.
TEST(LevelSolver, SkippingMovesBackChangesNoAnswer) {
  levels::Rng rng(23);
  // Every position searched, so that the skip meets lost ones too.
  levels::SolveOptions skippingBack = kCounting;
  skippingBack.dropTrapped = false;
  levels::SolveOptions plain = skippingBack;
  plain.skipMovesBack = false;
  int solved = 0;
  for (int round = 0; round < 300; ++round) {
    const int w = round < 200 ? 2 + rng.Below(5) : 8, h = round < 200 ? 2 + rng.Below(5) : 8;
    const CellBoard b = RandomBoard(rng, w, h);
    const levels::SolveResult skipping = levels::Solve(b, skippingBack);
    const levels::SolveResult full = levels::Solve(b, plain);
    ASSERT_EQ(skipping.status, full.status) << levels::DrawBoard(b);
    EXPECT_EQ(skipping.moves, full.moves) << levels::DrawBoard(b);
    EXPECT_EQ(skipping.shortestCount, full.shortestCount) << levels::DrawBoard(b);
    EXPECT_EQ(skipping.states, full.states) << levels::DrawBoard(b);
    solved += skipping.status == SolveStatus::Solved ? 1 : 0;
  }
  EXPECT_GT(solved, 30);
}

// The cells that always keep a figure, on boards small enough to see why.
TEST(LevelSolver, TrappedCellsOfHandMadeBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> trapped;  // 'T' where a figure stays for good
  };
  const std::vector<Case> cases = {
      // The way out is down the middle column, and a figure only stops
      // above it against a second figure in the top row, which stays.
      {"the last figure of a pocket", {"S...S", "SS.SS", "D...."}, {".T.T.", ".....", "....."}},
      // Only the second cell from the top leads to the door. Moving up, a
      // figure stops there against one in the top cell, which stays.
      {"the one cell that leads out", {"S.S", "D.S", "S.S", "S.S"}, {".T.", "...", ".T.", ".T."}},
      // A figure coming up stops below the door cells only against figures
      // up to the top edge, one coming down only against figures down to the
      // bottom edge: one of the end cells is always left holding a figure.
      {"a stop needs figures all the way to a block", {"S.S", "D.S", "D.S", "S.S"}, {".T.", "...", "...", ".T."}},
      {"an enemy is no way out", {"PED"}, {"T.."}},
      {"no door", {"P.", ".S"}, {"TT", "T."}},
      {"every cell has a way out", {"ED.", "...", "P.S"}, {"...", "...", "..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellBoard b = Board(c.rows);
    const std::uint64_t trapped = levels::TrappedCells(levels::MakeBitLayout(b));
    std::vector<std::string> marks = c.trapped;
    for (std::string& row : marks) std::replace(row.begin(), row.end(), 'T', 'P');
    EXPECT_EQ(trapped, levels::FigureBits(Board(marks))) << levels::DrawBoard(b);
  }
  // With a figure on a trapped cell the search stops at the start, and the
  // full search agrees that the board cannot be won.
  levels::SolveOptions full;
  full.dropTrapped = false;
  for (const std::vector<std::string>& rows :
       {std::vector<std::string>{"SP.PS", "SS.SS", "D...."}, {"SPS", "DPS", "S.S", "S.S"}, {"SPS", "D.S", "S.S", "SPS"}}) {
    SCOPED_TRACE(rows.front());
    const levels::SolveResult r = levels::Solve(Board(rows));
    EXPECT_EQ(r.status, SolveStatus::NoSolution);
    EXPECT_EQ(r.states, 1u);
    const levels::SolveResult f = levels::Solve(Board(rows), full);
    EXPECT_EQ(f.status, SolveStatus::NoSolution);
    EXPECT_GT(f.states, 1u);
  }
  // One figure on the good cell gets out; the same cell with a second
  // figure above it is a loss (the upper one can never stop there again).
  EXPECT_EQ(levels::Solve(Board({"S.S", "DPS", "S.S", "S.S"})).moves, "L");
}

// The promise behind the trapped cells, held against the game's own rule:
// no move in which nobody dies takes the last figure off them.
TEST(LevelSolver, TrappedCellsNeverEmptyUnderTheBoardRule) {
  levels::Rng rng(31);
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    const int w = 2 + rng.Below(7), h = 2 + rng.Below(7);
    CellBoard b = RandomBoard(rng, w, h);
    const std::uint64_t trapped = levels::TrappedCells(levels::MakeBitLayout(b));
    if (trapped == 0) continue;
    for (int step = 0; step < 30; ++step) {
      CellBoard next = b;
      const game::MoveOutcome outcome = game::PlayMove(next, kDirs[rng.Below(4)]);
      if (outcome.died) continue;
      if ((levels::FigureBits(b) & trapped) != 0) {
        ASSERT_NE(levels::FigureBits(next) & trapped, 0u) << levels::DrawBoard(b) << "\n" << levels::DrawBoard(next);
        ++checked;
      }
      b = std::move(next);
    }
  }
  EXPECT_GT(checked, 5000);
}

// Dropping the positions that have lost for good changes no answer: the
// same status, the same solution letter for letter and the same count as
// the full search, in no more positions.
TEST(LevelSolver, DroppingTrappedPositionsChangesNoAnswer) {
  levels::Rng rng(41);
  levels::SolveOptions full = kCounting;
  full.dropTrapped = false;
  full.maxStates = 200'000;
  levels::SolveOptions dropping = full;
  dropping.dropTrapped = true;
  int trappedStarts = 0, droppedOnTheWay = 0, wonWithDrops = 0;
  for (int round = 0; round < 1000; ++round) {
    const int w = 3 + rng.Below(6), h = 3 + rng.Below(6);
    // Many figures and blocks and few doors, as on the boards that search long.
    const CellBoard b = round < 100 ? RandomBoard(rng, w, h) : CrowdedBoard(rng, w, h);
    const levels::SolveResult f = levels::Solve(b, full);
    if (f.status == SolveStatus::LimitReached) continue;
    const levels::SolveResult r = levels::Solve(b, dropping);
    ASSERT_EQ(r.status, f.status) << levels::DrawBoard(b);
    EXPECT_EQ(r.moves, f.moves) << levels::DrawBoard(b);
    EXPECT_EQ(r.shortestCount, f.shortestCount) << levels::DrawBoard(b);
    EXPECT_LE(r.states, f.states) << levels::DrawBoard(b);
    if (r.states == f.states) continue;
    if (r.states == 1) {
      ++trappedStarts;
    } else {
      ++droppedOnTheWay;
      wonWithDrops += r.status == SolveStatus::Solved ? 1 : 0;
    }
  }
  // Both kinds of saving were exercised, also on boards that can be won.
  EXPECT_GT(trappedStarts, 100);
  EXPECT_GT(droppedOnTheWay, 8);
  EXPECT_GT(wonWithDrops, 5);
}

TEST(LevelSolver, ShortestSolutionsOfHandMadeBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    SolveStatus status;
    std::string moves;
    std::uint64_t shortestCount;
  };
  const std::vector<Case> cases = {
      {"worked example", {"ED.", "...", "P.S"}, SolveStatus::Solved, "RU", 1},
      // Up and Down pack the figures into the corner; Left takes both out.
      {"two figures through one door", {"D..", "...", ".PP"}, SolveStatus::Solved, "UL", 1},
      {"already next to the door", {"DP"}, SolveStatus::Solved, "L", 1},
      {"only route kills", {"PED"}, SolveStatus::NoSolution, "", 0},
      {"no door at all", {"P.", ".S"}, SolveStatus::NoSolution, "", 0},
      {"no figure", {"D.", ".."}, SolveStatus::NoFigures, "", 0},
      // Either figure may leave first: two shortest solutions.
      {"figures leave one after the other", {"P.D", "S.P"}, SolveStatus::Solved, "RU", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const levels::SolveResult r = levels::Solve(Board(c.rows), kCounting);
    EXPECT_EQ(r.status, c.status);
    // Without counting the same solution comes out, uncounted.
    const levels::SolveResult plain = levels::Solve(Board(c.rows));
    EXPECT_EQ(plain.status, r.status);
    EXPECT_EQ(plain.moves, r.moves);
    EXPECT_EQ(plain.shortestCount, 0u);
    if (c.status != SolveStatus::Solved) continue;
    EXPECT_EQ(r.moves.size(), c.moves.size()) << r.moves;
    if (c.shortestCount) {
      EXPECT_EQ(r.moves, c.moves);
      EXPECT_EQ(r.shortestCount, c.shortestCount);
    }
  }
}

TEST(LevelSolver, BoardsAbove64CellsAreSearchedByTheRule) {
  // 10 x 7: one figure in the top corner, the door in the bottom row.
  std::vector<std::string> rows(7, "..........");
  rows[0] = "P.........";
  rows[6] = ".......D..";
  const levels::SolveResult r = levels::Solve(Board(rows));
  EXPECT_FALSE(r.bitSearch);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, "DR");
  levels::LoadedLevel level{Board(rows), 1, {}, false};
  EXPECT_EQ(levels::PlayLetters(level, r.moves, std::nullopt).end, levels::LetterPlay::End::Won) << r.moves;
}

TEST(LevelSolver, GivesUpAtTheStateLimit) {
  const CellBoard b = Board({"P....", ".S.S.", ".....", ".S.S.", "....D"});
  levels::SolveOptions tight;
  tight.maxStates = 2;
  EXPECT_EQ(levels::Solve(b, tight).status, SolveStatus::LimitReached);
  EXPECT_EQ(levels::SolveByRule(b, tight).status, SolveStatus::LimitReached);
  EXPECT_EQ(levels::Solve(b).status, SolveStatus::Solved);
}

TEST(LevelSolver, StopsWhenAsked) {
  const CellBoard b = Board({"P....", ".S.S.", ".....", ".S.S.", "....D"});
  std::stop_source source;
  levels::SolveOptions watched;
  watched.stop = source.get_token();
  // A token that is never stopped changes nothing.
  const levels::SolveResult plain = levels::Solve(b);
  const levels::SolveResult free = levels::Solve(b, watched);
  EXPECT_EQ(free.status, SolveStatus::Solved);
  EXPECT_EQ(free.moves, plain.moves);
  EXPECT_EQ(free.states, plain.states);
  source.request_stop();
  EXPECT_EQ(levels::Solve(b, watched).status, SolveStatus::Cancelled);
  EXPECT_EQ(levels::SolveByRule(b, watched).status, SolveStatus::Cancelled);
}

// The search in slices pauses and goes on without changing a thing: the
// same answer, moves and positions as in one go, on boards searched in bit
// form and by the rule, whatever the slice.
TEST(LevelSolver, SlicedSearchGivesTheOneGoAnswer) {
  std::vector<std::string> wide(7, "..........");
  wide[0] = "P.........";
  wide[6] = ".......D..";
  const std::vector<std::vector<std::string>> boards = {
      {"P....", ".S.S.", ".....", ".S.S.", "....D"}, {"PED"}, {"D.", ".."}, {"P.D", "S.P"}, wide,
      {"P..SS.SD", "S...PS..", "..S.PSPS", "PSSP.S.P", "P.SPP.P.", "PPPS..SP", "S.PPSPS.", ".S.SSPPS"}};
  for (const auto& rows : boards) {
    const levels::LoadedLevel level{Board(rows), levels::FiguresOnBoard(Board(rows)), {}, false};
    const levels::SolveResult whole = levels::SolveLevel(level);
    for (std::size_t batches : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
      SCOPED_TRACE(rows.front() + " in slices of " + std::to_string(batches));
      levels::SolveSlices sliced(level);
      int steps = 0;
      while (!sliced.Step(batches)) ++steps;
      EXPECT_TRUE(sliced.Step(batches)) << "an answered search stays answered";
      EXPECT_EQ(sliced.result().status, whole.status);
      EXPECT_EQ(sliced.result().moves, whole.moves);
      EXPECT_EQ(sliced.result().states, whole.states);
      if (batches == 1 && whole.states > 1000) {
        EXPECT_GT(steps, 10) << "a big search pauses";
      }
    }
  }
  // A covered figure never leaves, sliced or not.
  levels::LoadedLevel covered{Board({"P.D"}), 2, {}, false};
  levels::SolveSlices sliced(covered);
  while (!sliced.Step(4)) {
  }
  EXPECT_EQ(sliced.result().status, SolveStatus::NoSolution);
}

// A hint is played as the game plays it: moves paid before they move,
// given back when nothing moves, exits decided before the budget check.
TEST(LevelChecker, PlayingLetters) {
  using End = levels::LetterPlay::End;
  struct Case {
    const char* name;
    const char* record;
    const char* letters;
    std::optional<int> budget;
    End end;
    int step;
  };
  const std::vector<Case> cases = {
      {"wins on the last letter", "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RU", std::nullopt, End::Won, 2},
      {"exit on the last budget move wins", "RU#2#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RU", 2, End::Won, 2},
      {"budget spent one move short", "RU#1#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RU", 1, End::BudgetSpent, 1},
      {"walks into the enemy", "UR#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "UR", std::nullopt, End::Died, 1},
      // After R the figure stands against the block: a second R moves nothing.
      {"step given back", "RRU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RRU", std::nullopt, End::GivenBack, 2},
      // A move given back costs nothing, so it cannot spend the budget.
      {"given back before budget", "RRU#1#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RRU", 1, End::BudgetSpent, 1},
      {"no direction letter", "RX#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RX", std::nullopt, End::BadLetter, 2},
      {"letters run out", "R#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "R", std::nullopt, End::NotWon, 1},
      {"won before the letters end", "RUL#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "RUL", std::nullopt, End::WonEarly, 2},
      // A death scanned before the last exit loses, whatever comes after.
      {"death before exit in one move", "L#3#2#2#E|0,0#D|0,1#P|1,0#P|1,1#", "L", std::nullopt, End::Died, 1},
      // The exit scanned first wins; the later death no longer matters.
      {"exit before death in one move", "L#3#2#2#D|0,0#E|0,1#P|1,0#", "L", std::nullopt, End::Won, 1},
      // Two "P" on one cell count two figures; only one can ever leave.
      {"hidden figure never lets it win", "L#3#2#1#D|0,0#P|1,0#P|1,0#", "L", std::nullopt, End::NotWon, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const levels::LetterPlay play = levels::PlayLetters(Loaded(c.record), c.letters, c.budget);
    EXPECT_EQ(play.end, c.end) << play.Describe(c.letters);
    EXPECT_EQ(play.step, c.step);
  }
}

TEST(LevelChecker, LineChecks) {
  struct Case {
    const char* name;
    const char* record;
    bool ok;
    const char* problem;  // part of the first problem
  };
  const std::vector<Case> cases = {
      {"sound level", "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", true, ""},
      {"hint longer than the shortest still wins", "RLRU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", true, ""},
      {"unreadable", "RU#4#3#3#P0,0#", false, "cannot be read"},
      {"second door on a cell", "L#4#3#1#D|0,0#D|0,0#P|2,0#", false, "second door"},
      {"figure under a block", "L#4#3#1#D|0,0#P|2,0#S|2,0#", false, "two objects"},
      {"no figure", "L#4#3#1#D|0,0#", false, "cannot be won"},
      {"unsolvable", "R#4#3#1#P|0,0#E|1,0#D|2,0#", false, "cannot be won"},
      {"empty hint", "#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", false, "hint is empty"},
      {"hint that dies", "UR#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", false, "enemy"},
      {"budget below the hint", "RLRU#3#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", false, "below the hint"},
      {"budget below the fewest", "UR#1#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", false, "enemy"},
      {"empty line", "", false, "empty line"},
      {"too many objects", "L#4#2#1#D|0,0#P|1,0#S|1,0#E|1,0#S|1,0#", false,
       "cannot be read: more object items than twice the board's cells (5 items on a 2 x 1 board)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const levels::LineReport r = levels::CheckLine(c.record, 1);
    EXPECT_EQ(r.ok(), c.ok);
    if (!c.ok) {
      ASSERT_FALSE(r.problems.empty());
      EXPECT_NE(r.problems.front().find(c.problem), std::string::npos) << r.problems.front();
    }
  }
  // An over-long line is refused before anything of it is read.
  const levels::LineReport huge = levels::CheckLine("#4#3#3#" + std::string(70000, 'R') + "#", 1);
  ASSERT_FALSE(huge.problems.empty());
  EXPECT_EQ(huge.problems.front(), "cannot be read: longer than 65536 bytes (70008 bytes)");
  const levels::LineReport low = levels::CheckLine("UR#1#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", 1);
  EXPECT_FALSE(low.budgetOk);
}

TEST(LevelChecker, BuiltInLinesAreCutAsTheGameCutsThem) {
  // A final line break makes one more, empty, level in the game's count.
  const levels::ListReport withBreak = levels::CheckList("RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\n");
  ASSERT_EQ(withBreak.lines.size(), 2u);
  EXPECT_TRUE(withBreak.lines[0].ok());
  EXPECT_FALSE(withBreak.ok());
  // The user's file ends every line with a break and begins no further one.
  const levels::ListReport user =
      levels::CheckList("RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\r\nL#2#2#1#D|0,0#P|1,0#\n", levels::LineRules::UserFile);
  ASSERT_EQ(user.lines.size(), 2u);
  EXPECT_TRUE(user.ok()) << levels::ReportText(user);
}

TEST(LevelChecker, PackRules) {
  levels::PackRules rules;
  rules.minLevels = 3;
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // "" for a sound pack
  };
  const std::string l1 = "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#";
  const std::string l2 = "LU#4#3#3#D|0,2#P|1,0#S|1,2#";
  const std::string l3 = "RU#4#3#3#P|0,1#S|1,2#D|2,2#";
  // Levels of the first generated pack: 5 has 3's solution turned, 7 is 6
  // with one object changed, and 34's block at (1,1) plays no part.
  const std::string t1 = "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#";
  const std::string t2 = "UL#4#3#3#D|0,2#P|1,0#P|2,0#";
  const std::string p3 = "LURD#7#3#3#P|1,0#S|1,1#S|2,0#D|2,1#";
  const std::string p5 = "LDRU#7#3#3#D|1,1#S|2,0#S|2,1#P|2,2#";
  const std::string p6 = "ULUL#7#3#3#S|0,1#D|0,2#P|2,0#S|2,2#";
  const std::string p7 = "DRDRU#8#4#4#E|0,0#S|1,1#P|1,3#D|3,1#S|3,2#";
  const std::string p34 = "DRLDRLULDR#12#5#5#S|0,1#P|0,3#E|0,4#S|1,1#D|1,2#S|2,2#P|2,4#S|3,1#P|3,3#S|3,4#";
  const std::string tutorial = t1 + "\n" + t2 + "\n";
  const std::vector<Case> cases = {
      {"sound", tutorial + p3, ""},
      {"same solutions turned", tutorial + p3 + "\n" + p5,
       "line 4: a near duplicate of line 3: the same shortest solutions, turned or mirrored"},
      {"one object edit", tutorial + p6 + "\n" + p7, "line 4: a near duplicate of line 3: 1 object edit away"},
      {"tutorials near each other", l1 + "\n" + l2 + "\n" + p3, "line 2: a near duplicate of line 1: boards within"},
      {"an object that plays no part", tutorial + p34,
       "line 3: the block at (1,1) changes neither the shortest solutions nor the measure"},
      {"too few", l1 + "\n" + l2, "fewer than 3"},
      {"mirror image of level 1", l1 + "\n" + l2 + "\n" + "LU#4#3#3#S|0,0#D|1,2#P|2,0#E|2,2#", "same puzzle as line 1"},
      {"moved by a column", l1 + "\n" + l2 + "\n" + "RU#4#4#3#P|1,0#E|1,2#D|2,2#S|3,0#", "same puzzle as line 1"},
      {"objects out of order", l1 + "\n" + l2 + "\n" + "RU#4#3#3#D|2,2#P|0,1#S|1,2#", "writer's form"},
      {"hint not the shortest past the tutorial", l1 + "\n" + l2 + "\n" + "DRU#5#3#3#P|0,1#S|1,2#D|2,2#",
       "the fewest is 2"},
      {"margin grows", l1 + "\n" + l2 + "\n" + "RU#3#3#3#P|0,1#S|1,2#D|2,2#" + "\n" + "RU#4#3#3#P|0,0#S|1,1#D|2,2#",
       "line 4: budget margin 2 grows again"},
      {"board too small", l1 + "\n" + l2 + "\n" + l3 + "\n" + "L#3#2#1#D|0,0#P|1,0#", "outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const levels::ListReport r = levels::CheckPack(c.text, rules);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(r.ok()) << levels::ReportText(r);
      continue;
    }
    bool found = false;
    for (const std::string& p : r.packProblems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << levels::ReportText(r);
  }
}

TEST(LevelChecker, JsonReportEscapesRecords) {
  const levels::ListReport r = levels::CheckList("a\"b\\c#x");
  const std::string json = levels::ReportJson(r);
  EXPECT_NE(json.find("\"ok\":false"), std::string::npos);
  EXPECT_NE(json.find("a\\\"b\\\\c#x"), std::string::npos) << json;
  EXPECT_EQ(levels::JsonEscape(std::string("\x01\n", 2)), "\\u0001\\n");
}

TEST(LevelGenerator, NearDuplicatesShareAKey) {
  const CellBoard a = Board({"ED.", "...", "P.S"});
  const CellBoard mirrored = Board({".DE", "...", "S.P"});
  const CellBoard turned = Board({"S..", "..D", "P.E"});
  const CellBoard moved = Board({"....", ".ED.", "....", ".P.S"});
  const CellBoard other = Board({"ED.", "...", "PS."});
  EXPECT_EQ(levels::PuzzleKey(a), levels::PuzzleKey(mirrored));
  EXPECT_EQ(levels::PuzzleKey(a), levels::PuzzleKey(turned));
  EXPECT_EQ(levels::PuzzleKey(a), levels::PuzzleKey(moved));
  EXPECT_NE(levels::PuzzleKey(a), levels::PuzzleKey(other));
}

TEST(LevelGenerator, GeneratedLevelsPassTheChecker) {
  levels::LevelRecipe recipe;
  recipe.width = 5;
  recipe.height = 5;
  recipe.figures = 2;
  recipe.blocks = 5;
  recipe.enemies = 1;
  recipe.minMoves = 4;
  recipe.maxMoves = 9;
  levels::Rng rng(3);
  std::set<std::string> taken;
  const std::vector<levels::Candidate> made = levels::GenerateLevels(recipe, 4, 300, rng, taken);
  ASSERT_FALSE(made.empty());
  std::set<std::string> keys;
  for (const levels::Candidate& c : made) {
    const levels::LineReport r = levels::CheckLine(game::WriteLevelRecord(c.record), 1);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_TRUE(r.hintShortest) << r.text;
    EXPECT_GE(static_cast<int>(c.solve.moves.size()), recipe.minMoves);
    EXPECT_LE(static_cast<int>(c.solve.moves.size()), recipe.maxMoves);
    EXPECT_TRUE(keys.insert(levels::PuzzleKey(levels::LoadLevel(c.record).board)).second);
  }
  EXPECT_EQ(taken.size(), made.size());
}

// The boards the stress run reports come back as records that load as the
// same board, and whose solution, written as the hint, passes the checker.
TEST(LevelStress, ReportsTheLargestSearchesAsCheckableRecords) {
  levels::StressOptions options;
  options.boards = 200;
  options.keep = 4;
  const levels::StressReport report = levels::Stress(options);
  EXPECT_EQ(report.boards, 200);
  ASSERT_EQ(report.largest.size(), 4u);
  int solved = 0;
  for (std::size_t i = 0; i < report.largest.size(); ++i) {
    const levels::StressBoard& s = report.largest[i];
    if (i > 0) {
      EXPECT_GE(report.largest[i - 1].solve.states, s.solve.states);
    }
    const std::string line = game::WriteLevelRecord(levels::BoardRecord(s.board, s.solve));
    const game::RecordReadResult read = game::ReadLevelRecord(line);
    ASSERT_TRUE(read.ok()) << line;
    EXPECT_EQ(levels::LoadLevel(read.record).board.cells, s.board.cells) << line;
    if (s.solve.status != SolveStatus::Solved) continue;
    ++solved;
    const levels::LineReport check = levels::CheckLine(line, 1);
    EXPECT_TRUE(check.ok()) << check.text;
    EXPECT_TRUE(check.hintShortest) << check.text;
  }
  // The longest searches are the solvable boards with long solutions.
  EXPECT_GT(solved, 0);
}

}  // namespace
