// The one-pass rule of a move on hand-made boards: scan orders, the order of
// exits and deaths, lines of figures, queues behind doors, narrow boards.

#include <gtest/gtest.h>

#include "tests/unit/BoardRows.h"

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/BoardRule.h"

namespace {

using game::CellAction;
using game::CellBoard;
using game::CellKind;
using game::DirectionName;
using game::MoveEvent;
using game::ScanPair;

// Rows top first, as the board is seen: '.' empty, P figure, S block, D door, E enemy.
using testboards::Board;

using testboards::Events;
using testboards::Rows;

TEST(BoardRule, CellRuleTakesTheFirstCaseThatApplies) {
  EXPECT_EQ(game::CellRule(CellKind::Empty, CellKind::Player), CellAction::Move);
  EXPECT_EQ(game::CellRule(CellKind::Door, CellKind::Player), CellAction::Exit);
  EXPECT_EQ(game::CellRule(CellKind::Enemy, CellKind::Player), CellAction::Death);
  for (CellKind t : {CellKind::Static, CellKind::Player}) EXPECT_EQ(game::CellRule(t, CellKind::Player), CellAction::None);
  // Only figures move: nothing else ever leaves its cell.
  for (CellKind s : {CellKind::Empty, CellKind::Door, CellKind::Static, CellKind::Enemy}) {
    for (CellKind t : {CellKind::Empty, CellKind::Door, CellKind::Player, CellKind::Static, CellKind::Enemy}) {
      EXPECT_EQ(game::CellRule(t, s), CellAction::None);
    }
  }
}

// The whole scan of one pass on a 3 x 2 board, pair by pair.
TEST(BoardRule, ScanOrderOfEachDirection) {
  struct Case {
    DirectionName dir;
    int passes;
    std::vector<ScanPair> pairs;
  };
  const std::vector<Case> cases = {
      {DirectionName::Left, 2, {{0, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 2, 0}, {1, 1, 2, 1}}},
      {DirectionName::Right, 2, {{2, 0, 1, 0}, {2, 1, 1, 1}, {1, 0, 0, 0}, {1, 1, 0, 1}}},
      {DirectionName::Up, 1, {{2, 1, 2, 0}, {1, 1, 1, 0}, {0, 1, 0, 0}}},
      {DirectionName::Down, 1, {{0, 0, 0, 1}, {1, 0, 1, 1}, {2, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    EXPECT_EQ(game::PassCount(c.dir, 3, 2), c.passes);
    ASSERT_EQ(game::ScanPairCount(c.dir, 3, 2), static_cast<int>(c.pairs.size()));
    const game::StepVector step = game::DirectionStep(c.dir);
    for (int i = 0; i < static_cast<int>(c.pairs.size()); ++i) {
      const ScanPair p = game::ScanPairAt(c.dir, 3, 2, i);
      const ScanPair& want = c.pairs[static_cast<std::size_t>(i)];
      EXPECT_EQ(p.tx, want.tx) << "pair " << i;
      EXPECT_EQ(p.tz, want.tz) << "pair " << i;
      EXPECT_EQ(p.sx, want.sx) << "pair " << i;
      EXPECT_EQ(p.sz, want.sz) << "pair " << i;
      EXPECT_EQ(p.tx, p.sx + step.dx);  // T = S + step
      EXPECT_EQ(p.tz, p.sz + step.dz);
    }
  }
  EXPECT_EQ(game::PassCount(DirectionName::Center, 3, 2), 0);
  EXPECT_EQ(game::ScanPairCount(DirectionName::Center, 3, 2), 0);
}

// Exits and deaths of one move come out in the direction's scan order: pass
// by pass, and within a pass rows upward (Left, Right), columns leftward (Up)
// or rightward (Down).
TEST(BoardRule, EventsFollowTheScanOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    DirectionName dir;
    std::string events;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"left, rows upward", {"DP.", "EP.", "DP."}, DirectionName::Left, "X(0,0)K(0,1)X(0,2)", {"D..", "E..", "D.."}},
      {"right, rows upward", {".PE", ".PD", ".PD"}, DirectionName::Right, "X(2,0)X(2,1)K(2,2)", {"..E", "..D", "..D"}},
      {"up, columns leftward", {"DED", "PPP", "..."}, DirectionName::Up, "X(2,2)K(1,2)X(0,2)", {"DED", "...", "..."}},
      {"down, columns rightward", {"...", "PPP", "EDD"}, DirectionName::Down, "K(0,0)X(1,0)X(2,0)", {"...", "...", "EDD"}},
      // The nearer figure is reported in an earlier pass, whatever the scan
      // order of the lines: the far exit in row 0 comes after the near death.
      {"pass before line", {"EP..", "D..P"}, DirectionName::Left, "K(0,1)X(0,0)", {"E...", "D..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellBoard b = Board(c.rows);
    std::vector<MoveEvent> events;
    events.reserve(b.cells.size());
    game::PlayMove(b, c.dir, &events);
    EXPECT_EQ(Events(events), c.events);
    EXPECT_EQ(Rows(b), c.after);
  }
}

TEST(BoardRule, WholeMovesOnSmallBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    DirectionName dir;
    std::vector<std::string> after;
    bool moved, exited, died;
    int exits, deaths, eventfulPasses;
  };
  const std::vector<Case> cases = {
      // Scanned from the leading edge, a line of figures moves as one.
      {"line advances together", {"PP...."}, DirectionName::Right, {"....PP"}, true, false, false, 0, 0, 4},
      {"line stops at a block", {"S.P.PP"}, DirectionName::Left, {"SPPP.."}, true, false, false, 0, 0, 2},
      {"figure stops at a figure that cannot move", {"P.", "P.", "S."}, DirectionName::Down, {"P.", "P.", "S."},
       false, false, false, 0, 0, 0},
      // One leaves per pass; the ones behind close up in the same pass.
      {"queue behind a door", {"DPPP"}, DirectionName::Left, {"D..."}, true, true, false, 3, 0, 3},
      {"exit without a step still counts", {"DP"}, DirectionName::Left, {"D."}, false, true, false, 1, 0, 1},
      {"door is entered only from next to it", {"P.D.P"}, DirectionName::Right, {"..D.P"}, true, true, false, 1, 0, 2},
      // An enemy stays and keeps killing every figure that reaches it.
      {"queue behind an enemy", {"EPP"}, DirectionName::Left, {"E.."}, true, false, true, 0, 2, 2},
      {"death alone does not count", {"EP"}, DirectionName::Left, {"E."}, false, false, true, 0, 1, 1},
      {"nothing can move", {"P.", "S.", "PS"}, DirectionName::Left, {"P.", "S.", "PS"}, false, false, false, 0, 0, 0},
      {"center moves nothing", {".P."}, DirectionName::Center, {".P."}, false, false, false, 0, 0, 0},
      {"one column: no pass sideways", {"P", ".", "D"}, DirectionName::Right, {"P", ".", "D"}, false, false, false, 0, 0, 0},
      {"one column: up and down work", {"P", ".", "D"}, DirectionName::Down, {".", ".", "D"}, true, true, false, 1, 0, 2},
      {"one row: no pass up", {"P.D"}, DirectionName::Up, {"P.D"}, false, false, false, 0, 0, 0},
      {"blocks, doors and enemies stay", {"SDE", "PPP", "..."}, DirectionName::Up, {"SDE", "P..", "..."}, false, true,
       true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellBoard b = Board(c.rows);
    const game::MoveOutcome out = game::PlayMove(b, c.dir);
    EXPECT_EQ(Rows(b), c.after);
    EXPECT_EQ(out.moved, c.moved);
    EXPECT_EQ(out.exited, c.exited);
    EXPECT_EQ(out.died, c.died);
    EXPECT_EQ(out.exits, c.exits);
    EXPECT_EQ(out.deaths, c.deaths);
    EXPECT_EQ(out.eventfulPasses, c.eventfulPasses);
    EXPECT_EQ(out.counts(), c.moved || c.exited);
  }
}

// The level RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#, played as the move routine
// plays it.
TEST(BoardRule, WorkedExample) {
  CellBoard b = Board({"ED.", "...", "P.S"});
  std::vector<MoveEvent> events;
  events.reserve(4);

  game::MoveOutcome right = game::PlayMove(b, DirectionName::Right, &events);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"ED.", "...", ".PS"}));
  EXPECT_TRUE(right.moved);
  EXPECT_TRUE(right.counts());
  EXPECT_EQ(right.eventfulPasses, 1);  // pass 2 finds the block: no wait
  EXPECT_TRUE(events.empty());

  game::MoveOutcome up = game::PlayMove(b, DirectionName::Up, &events);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"ED.", "...", "..S"}));
  EXPECT_TRUE(up.moved);
  EXPECT_TRUE(up.exited);
  EXPECT_EQ(up.eventfulPasses, 2);
  EXPECT_EQ(Events(events), "X(1,2)");

  // Up first walks the figure into the enemy at (0, 2) in pass 2.
  CellBoard lost = Board({"ED.", "...", "P.S"});
  game::MoveOutcome upFirst = game::PlayMove(lost, DirectionName::Up, &events);
  EXPECT_TRUE(upFirst.died);
  EXPECT_TRUE(upFirst.moved);
  EXPECT_EQ(Events(events), "K(0,2)");
  EXPECT_EQ(Rows(lost), (std::vector<std::string>{"ED.", "...", "..S"}));
}

TEST(BoardRule, EventsGoIntoTheCallersReservedVector) {
  CellBoard b = Board({"DPPPPPP"});
  std::vector<MoveEvent> events;
  events.reserve(b.cells.size());
  events.push_back({CellAction::Death, 9, 9});  // left over from an earlier move
  const MoveEvent* storage = events.data();
  game::PlayMove(b, DirectionName::Left, &events);
  EXPECT_EQ(events.size(), 6u);
  EXPECT_EQ(events.data(), storage);
}

TEST(BoardRule, BoardWhoseCellsDoNotMatchItsSizeIsLeftAlone) {
  CellBoard b = Board({"P.", ".."});
  b.width = 5;  // cells no longer match
  const std::vector<CellKind> before = b.cells;
  const game::MoveOutcome out = game::PlayMove(b, DirectionName::Right);
  EXPECT_FALSE(out.counts());
  EXPECT_EQ(b.cells, before);
  CellBoard none;
  EXPECT_FALSE(game::PlayMove(none, DirectionName::Up).counts());
}

}  // namespace

// The move routine walks a pass with the cursor, the checker indexes it: both
// must give the very same pairs in the very same order.
TEST(ScanCursorTest, WalksTheSamePairsAsTheIndexedScan) {
  using game::DirectionName;
  const DirectionName dirs[] = {DirectionName::Left, DirectionName::Right, DirectionName::Up, DirectionName::Down,
                                DirectionName::Center};
  for (DirectionName dir : dirs)
    for (int w = 0; w <= 9; ++w)
      for (int h = 0; h <= 9; ++h) {
        std::vector<std::array<int, 4>> walked, indexed;
        for (game::ScanCursor c(dir, w, h); !c.Done(); c.Next())
          walked.push_back({c.Pair().tx, c.Pair().tz, c.Pair().sx, c.Pair().sz});
        for (int i = 0; i < game::ScanPairCount(dir, w, h); ++i) {
          game::ScanPair p = game::ScanPairAt(dir, w, h, i);
          indexed.push_back({p.tx, p.tz, p.sx, p.sz});
        }
        EXPECT_EQ(walked, indexed) << "direction " << static_cast<int>(dir) << ", " << w << " x " << h;
      }
}

namespace {

// The steps of a move as the routine is handed them: "M", "X", "K" with the
// target cell, and "|" for the end of a pass ("|*" after a pass in which
// something happened, where the routine waits).
std::string Steps(CellBoard& b, DirectionName dir, const std::vector<std::pair<int, int>>& gone = {}) {
  std::string s;
  game::MoveStep step;
  const auto isGone = [&](int x, int z, CellKind) {
    for (const auto& g : gone)
      if (g.first == x && g.second == z) return true;
    return false;
  };
  for (game::MoveSteps steps(b.cells.data(), dir, b.width, b.height); steps.Next(step, isGone);) {
    switch (step.action) {
      case CellAction::None: s += step.eventful ? "|*" : "|"; continue;
      case CellAction::Move: s += "M"; break;
      case CellAction::Exit: s += "X"; break;
      case CellAction::Death: s += "K"; break;
    }
    s += "(" + std::to_string(step.pair.tx) + "," + std::to_string(step.pair.tz) + ")";
  }
  return s;
}

// The rule as written: every pair of every one of the N - 1 passes, in the
// scan table's order, the cell rule on the cells as they stand, the gone
// cells read as empty where the rule would act.
std::string PlainSteps(CellBoard& b, DirectionName dir, const std::set<std::pair<int, int>>& gone) {
  std::string s;
  const int perPass = game::ScanPairCount(dir, b.width, b.height);
  for (int pass = 0; pass < game::PassCount(dir, b.width, b.height); ++pass) {
    bool eventful = false;
    for (int i = 0; i < perPass; ++i) {
      const ScanPair p = game::ScanPairAt(dir, b.width, b.height, i);
      CellKind& source = b.at(p.sx, p.sz);
      CellKind& target = b.at(p.tx, p.tz);
      if (game::CellRule(target, source) == CellAction::None) continue;
      if (gone.count({p.sx, p.sz})) {
        source = CellKind::Empty;
        continue;
      }
      if (target != CellKind::Empty && gone.count({p.tx, p.tz})) target = CellKind::Empty;
      const CellAction action = game::CellRule(target, source);
      s += action == CellAction::Move ? "M" : action == CellAction::Exit ? "X" : "K";
      s += "(" + std::to_string(p.tx) + "," + std::to_string(p.tz) + ")";
      if (action == CellAction::Move) target = CellKind::Player;
      source = CellKind::Empty;
      eventful = true;
    }
    s += eventful ? "|*" : "|";
  }
  return s;
}

// The walk ends after the first pass that acts on nothing; the rule as
// written runs on, and every pass it still runs must act on nothing too.
std::string UpToTheFirstQuietPass(const std::string& plain) {
  std::size_t quiet = 0;
  while ((quiet = plain.find('|', quiet)) != std::string::npos && quiet + 1 < plain.size() && plain[quiet + 1] == '*')
    quiet += 2;
  if (quiet == std::string::npos) return plain;
  EXPECT_EQ(plain.find_first_not_of('|', quiet), std::string::npos) << "the board changed after a quiet pass: " << plain;
  return plain.substr(0, quiet + 1);
}

// Random boards on both sides of 64 cells (bit masks below, the cell scan
// above), crowded and sparse, with destroyed objects here and there.
TEST(MoveSteps, TakesTheStepsOfTheRuleAsWritten) {
  std::mt19937 rng(23);
  const CellKind kinds[] = {CellKind::Empty, CellKind::Player, CellKind::Static, CellKind::Door, CellKind::Enemy};
  const DirectionName dirs[] = {DirectionName::Left, DirectionName::Right, DirectionName::Up, DirectionName::Down};
  for (int round = 0; round < 600; ++round) {
    CellBoard b;
    b.width = 1 + static_cast<int>(rng() % 10);
    b.height = 1 + static_cast<int>(rng() % 10);
    const unsigned weights[] = {4, 3 + static_cast<unsigned>(rng() % 6), 1, static_cast<unsigned>(rng() % 2),
                                static_cast<unsigned>(rng() % 2)};  // empty, figure, block, door, enemy
    const unsigned total = weights[0] + weights[1] + weights[2] + weights[3] + weights[4];
    std::set<std::pair<int, int>> gone;
    for (int c = 0; c < b.width * b.height; ++c) {
      unsigned pick = rng() % total, k = 0;
      while (pick >= weights[k]) pick -= weights[k++];
      b.cells.push_back(kinds[k]);
      if (rng() % 12 == 0) gone.insert({c % b.width, c / b.width});
    }
    for (int move = 0; move < 4; ++move) {
      const DirectionName dir = dirs[rng() % 4];
      CellBoard plain = b;
      const std::string want = UpToTheFirstQuietPass(PlainSteps(plain, dir, gone));
      ASSERT_EQ(Steps(b, dir, {gone.begin(), gone.end()}), want)
          << b.width << " x " << b.height << ", direction " << static_cast<int>(dir) << ", round " << round;
      ASSERT_EQ(b.cells, plain.cells);
    }
  }
}

TEST(MoveSteps, EachPassReportsWhatItDidThenItsEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    DirectionName dir;
    std::vector<std::pair<int, int>> gone;
    std::string steps;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"slides, then an exit, then quiet passes", {"P..D"}, DirectionName::Right, {}, "M(1,0)|*M(2,0)|*X(3,0)|*",
       {"...D"}},
      {"nothing can move", {"SP"}, DirectionName::Left, {}, "|", {"SP"}},
      {"a death and a slide in one pass", {"EP", ".P"}, DirectionName::Left, {}, "M(0,0)K(0,1)|*", {"E.", "P."}},
      {"centre moves nothing", {"P."}, DirectionName::Center, {}, "", {"P."}},
      // A destroyed figure is cleared and does nothing; a destroyed door or
      // enemy reads as an empty cell the figure steps into.
      {"a gone figure", {".P", ".P"}, DirectionName::Left, {{1, 1}}, "M(0,0)|*", {"..", "P."}},
      {"a gone door", {"DP"}, DirectionName::Left, {{0, 0}}, "M(0,0)|*", {"P."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellBoard b = Board(c.rows);
    EXPECT_EQ(Steps(b, c.dir, c.gone), c.steps);
    EXPECT_EQ(Rows(b), c.after);
  }
}

}  // namespace
