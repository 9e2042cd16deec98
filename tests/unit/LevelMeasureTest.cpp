// The difficulty measure on boards small enough to work out by hand, the
// near-duplicate rules and the check that every object plays a part.

#include <gtest/gtest.h>

#include <string>

#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "tools/levels/Checker.h"
#include "tools/levels/Likeness.h"
#include "tools/levels/Measure.h"

namespace {

using levels::LevelMeasure;

game::LevelRecord Record(const char* text) {
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  EXPECT_TRUE(read.ok()) << text;
  return read.record;
}

LevelMeasure Measure(const char* text, int budget) {
  return levels::MeasureLevel(levels::LoadLevel(Record(text)), budget);
}

struct MeasureCase {
  const char* record;
  int budget;
  std::size_t positions, deadEnds;
  double branching;
  int fewest;
  std::uint64_t shortest;
  double careful, seeker;
};

// Boards drawn top row first (z = 2 at the top):
//
//   A  . . D     B  E P .     C  . . D
//      . . .        . . S        . . .
//      P . E        P D .        P . .
//
// A: Right walks into the enemy, so the start has one safe move (Up); from
//    the top Right wins and Down goes back. Careful: with 2 moves 1/2, with
//    4 moves 1/2 + 1/2 * 1/2 = 3/4.
// B: Right takes one figure out and leaves the other on (2,2), where every
//    move kills or moves nothing: a dead end. Down takes the top figure out
//    through the door and Right then wins. Left and Up kill.
// C: Two shortest solutions, RU and UR; the door seeker finds both moves
//    from the start equally near and wins either way.
const MeasureCase kCases[] = {
    {"UR#4#3#3#P|0,0#E|2,0#D|2,2#", 2, 2, 0, 1.5, 2, 1, 0.5, 1.0},
    {"UR#4#3#3#P|0,0#E|2,0#D|2,2#", 4, 2, 0, 1.5, 2, 1, 0.75, 1.0},
    {"DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#", 4, 3, 1, 1.0, 2, 1, 0.5, 1.0},
    {"DR#1#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#", 1, 3, 1, 1.0, 2, 1, 0.0, 0.0},
    {"RU#2#3#3#P|0,0#D|2,2#", 2, 3, 0, 2.0, 2, 2, 0.5, 1.0},
};

TEST(LevelMeasure, SmallBoardsByHand) {
  for (const MeasureCase& c : kCases) {
    SCOPED_TRACE(std::string(c.record) + " with " + std::to_string(c.budget) + " moves");
    const LevelMeasure m = Measure(c.record, c.budget);
    ASSERT_TRUE(m.measured) << m.why;
    EXPECT_TRUE(m.solvable);
    EXPECT_EQ(m.positions, c.positions);
    EXPECT_EQ(m.deadEnds, c.deadEnds);
    EXPECT_DOUBLE_EQ(m.deadEndShare, static_cast<double>(c.deadEnds) / static_cast<double>(c.positions));
    EXPECT_DOUBLE_EQ(m.safeBranching, c.branching);
    EXPECT_EQ(m.fewestMoves, c.fewest);
    EXPECT_EQ(m.shortestSolutions, c.shortest);
    EXPECT_DOUBLE_EQ(m.carefulWin, c.careful);
    EXPECT_DOUBLE_EQ(m.doorSeekerWin, c.seeker);
  }
}

// A door in the middle of an empty board: the figure only ever stops in the
// corners, so all four positions are dead ends and nothing is counted.
TEST(LevelMeasure, UnwinnableBoardIsAllDeadEnds) {
  const LevelMeasure m = Measure("U#3#3#3#D|1,1#P|0,0#", 3);
  ASSERT_TRUE(m.measured);
  EXPECT_FALSE(m.solvable);
  EXPECT_EQ(m.positions, 4u);
  EXPECT_EQ(m.deadEnds, 4u);
  EXPECT_DOUBLE_EQ(m.safeBranching, 2.0);
  EXPECT_EQ(m.fewestMoves, -1);
  EXPECT_EQ(m.carefulWin, 0.0);
}

TEST(LevelMeasure, RefusesWhatItCannotMeasure) {
  EXPECT_EQ(Measure("R#2#3#3#D|2,0#", 2).why, "no figure");
  EXPECT_EQ(Measure("R#2#3#3#P|0,0#S|0,0#D|2,0#", 2).why, "a figure is covered and can never leave");
  EXPECT_EQ(Measure("R#2#9#8#P|0,0#D|8,0#", 2).why, "more than 64 cells");
  // A hostile budget would make the chances take hours.
  EXPECT_EQ(Measure("R#2000000000#3#3#P|0,0#D|2,0#", 2000000000).why, "a budget above 1000 moves");
  EXPECT_TRUE(Measure("R#1000#3#3#P|0,0#D|2,0#", 1000).measured);
  const LevelMeasure capped = levels::MeasureLevel(levels::LoadLevel(Record("UR#4#3#3#P|0,0#E|2,0#D|2,2#")), 4, 1);
  EXPECT_FALSE(capped.measured);
  EXPECT_EQ(capped.why, "more than 1 positions");
}

// The count agrees with the solver's on every shipped level, and the
// budget's chances stay chances.
TEST(LevelMeasure, AgreesWithTheSolverOnTheShippedList) {
  const levels::ListReport report = levels::CheckList(game::BuiltInLevelText());
  for (const levels::LineReport& l : report.lines) {
    SCOPED_TRACE("line " + std::to_string(l.line));
    ASSERT_TRUE(l.measure.measured);
    EXPECT_EQ(l.measure.fewestMoves, static_cast<int>(l.solve.moves.size()));
    EXPECT_EQ(l.measure.shortestSolutions, l.solve.shortestCount);
    EXPECT_GT(l.measure.carefulWin, 0.0);
    EXPECT_LE(l.measure.carefulWin, 1.0);
    EXPECT_LE(l.measure.deadEnds, l.measure.positions);
  }
}

// The same level turned a quarter: the same solution shape; moved by a
// column too, no object edit apart. The swap of axes maps RU and UR onto
// each other.
TEST(LevelLikeness, TurnsMirrorsAndShiftsAreNear) {
  const char* level = "DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#";
  // (x, z) -> (z, 2 - x): Down becomes Left and Right becomes Down.
  const char* turned = "LD#4#3#3#D|0,1#P|0,2#S|1,0#P|2,1#E|2,2#";
  const char* moved = "LD#4#4#3#D|1,1#P|1,2#S|2,0#P|3,1#E|3,2#";
  const LevelMeasure a = Measure(level, 4), b = Measure(turned, 4);
  ASSERT_TRUE(a.solvable && b.solvable);
  EXPECT_TRUE(levels::SameSolutionShape(a, b));
  EXPECT_EQ(levels::ObjectEdits(Record(level), Record(moved), 2), 0);

  const LevelMeasure both = Measure("RU#2#3#3#P|0,0#D|2,2#", 2);
  EXPECT_EQ(both.solutionPrints[4], both.solutionPrints[0]);
  EXPECT_FALSE(levels::SameSolutionShape(a, both));
}

struct EditCase {
  const char* other;
  std::optional<int> edits;  // from "P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#", at most 2
};

TEST(LevelLikeness, CountsObjectEdits) {
  const game::LevelRecord base = Record("DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#");
  const EditCase cases[] = {
      {"DR#4#3#3#P|0,0#P|1,2#D|1,0#S|0,2#S|2,1#", 1},          // the enemy made a block
      {"DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#", 1},                // the block taken away
      {"DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,0#", 2},          // the block moved
      {"DR#4#3#3#P|0,0#P|1,2#D|1,0#E|0,2#S|2,1#S|2,2#", 1},    // a block added
      {"DR#4#3#3#P|0,0#P|1,2#D|1,0#E|2,2#S|2,0#", std::nullopt},  // enemy and block moved
      {"DR#4#3#3#P|0,0#D|1,0#S|2,1#", 2},                      // a figure and the enemy gone
      {"DR#4#3#3#P|0,0#D|1,0#", std::nullopt},                 // and the block
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(levels::ObjectEdits(base, Record(c.other), 2), c.edits);
  }
}

// The block at (1,1) stands where the figure never goes or stops; the
// enemy closes the bottom row.
TEST(LevelLikeness, NamesTheObjectThatPlaysNoPart) {
  const game::LevelRecord level = Record("UR#4#3#3#P|0,0#S|1,1#E|2,0#D|2,2#");
  const LevelMeasure m = levels::MeasureLevel(levels::LoadLevel(level), level.moveCount);
  EXPECT_EQ(levels::IdleObjects(level, m), std::vector<std::string>{"the block at (1,1)"});
}

}  // namespace
