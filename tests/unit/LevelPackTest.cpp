// The shipped level list passes the level checker and the pack's own rules,
// so no broken or duplicate level can land.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "tools/levels/Checker.h"
#include "tools/levels/Pack.h"

namespace {

TEST(LevelPack, ShippedListPassesTheChecker) {
  levels::PackRules rules;
#ifdef QF_SANITIZED
  // Measuring every level once more per object takes two seconds in a
  // release build, far longer under the sanitizers; the release suite
  // holds that rule.
  rules.everyObjectMatters = false;
#endif
  const levels::ListReport report = levels::CheckPack(game::BuiltInLevelText(), rules);
  EXPECT_TRUE(report.ok()) << levels::ReportText(report);
  for (const levels::LineReport& l : report.lines) {
    // Every hint is the shortest solution, also on the tutorial levels,
    // where the game plays it for the player.
    EXPECT_TRUE(l.hintShortest) << "line " << l.line << ": " << l.text;
  }
}

// Harder as the list goes on, by the measure: the careful player's
// difficulty rises with the level number and steps back only a little (a
// new idea is taught on a small board); the last quarter is full of ways
// to lose and ends on long levels on 8 x 8.
TEST(LevelPack, DifficultyRises) {
  const levels::ListReport report = levels::CheckList(game::BuiltInLevelText());
  const std::size_t n = report.lines.size();
  ASSERT_GE(n, 100u);
  std::vector<double> difficulty;
  double hardestSoFar = 0;
  for (const levels::LineReport& l : report.lines) {
    ASSERT_TRUE(l.measure.measured && l.measure.solvable) << l.text;
    EXPECT_GE(l.measure.difficulty, hardestSoFar - 4.0) << "line " << l.line;
    hardestSoFar = std::max(hardestSoFar, l.measure.difficulty);
    difficulty.push_back(l.measure.difficulty);
  }
  EXPECT_GE(levels::RankCorrelation(difficulty), 0.95);

  std::vector<std::size_t> positions;
  for (std::size_t i = n - n / 4; i < n; ++i) {
    const levels::LineReport& l = report.lines[i];
    EXPECT_GT(l.measure.deadEndShare, 0.5) << "line " << l.line;
    positions.push_back(l.measure.positions);
  }
  std::sort(positions.begin(), positions.end());
  EXPECT_GE(positions[positions.size() / 2], 2000u);
  for (std::size_t i = n - 10; i < n; ++i) {
    const levels::LineReport& l = report.lines[i];
    EXPECT_GE(l.solve.moves.size(), 40u) << "line " << l.line;
    EXPECT_EQ(l.width * l.height, 64) << "line " << l.line;
  }
  EXPECT_EQ(report.lines.front().width * report.lines.front().height, 9);
}

// The teaching levels docs/levels.md lists each show their idea, and the
// first one (a block as a stop) none of the ideas it comes before.
TEST(LevelPack, TeachingLevelsShowTheirIdea) {
  using levels::Idea;
  const std::vector<std::string> lines = levels::ListLines(game::BuiltInLevelText(), levels::LineRules::BuiltIn);
  const struct {
    int level;
    Idea idea;
  } teaching[] = {
      {3, Idea::BlockStop},    {7, Idea::EnemyLane},  {11, Idea::DeadEnd},  {15, Idea::PartnerStop},
      {19, Idea::NeedsPartner}, {23, Idea::MustWait}, {27, Idea::TwoDoors}, {31, Idea::DoorNotFirst},
  };
  for (const auto& t : teaching) {
    const game::LevelRecord r = game::ReadLevelRecord(lines[static_cast<std::size_t>(t.level - 1)]).record;
    EXPECT_TRUE(levels::ShowsIdea(r, t.idea)) << "level " << t.level << ": " << levels::IdeaName(t.idea);
    EXPECT_LE(r.width * r.height, 25) << "level " << t.level;
  }
  const game::LevelRecord first = game::ReadLevelRecord(lines[2]).record;
  for (Idea later : {Idea::EnemyLane, Idea::DeadEnd, Idea::PartnerStop, Idea::NeedsPartner, Idea::MustWait,
                     Idea::TwoDoors, Idea::DoorNotFirst}) {
    EXPECT_FALSE(levels::ShowsIdea(first, later)) << levels::IdeaName(later);
  }
}

// The compiled-in list is the data file itself: a final line break there
// would make the game count one more, empty, level.
TEST(LevelPack, DataFileIsTheCompiledListWithoutFinalBreak) {
  std::ifstream file(std::string(QF_SOURCE_DIR) + "/data/LevelData.txt", std::ios::binary);
  ASSERT_TRUE(file);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, game::BuiltInLevelText());
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// The list is the generator's output for seed 1 (docs/levels.md): a change
// to the solver, the measure or the generator that alters any answer or
// search order shows up here as a different list. The generator runs only
// on the tools' own code and random numbers. It takes some 20 seconds in a
// release build, too long under the sanitizers.
TEST(LevelPack, GeneratorRebuildsTheShippedList) {
#ifdef QF_SANITIZED
  // A minute of solving under the sanitizers proves nothing the release
  // suite's run of it does not; it runs there only.
  GTEST_SKIP() << "the pack is regenerated in the release suite";
#endif
  std::string text;
  for (const levels::PackLevel& level : levels::GeneratePack(1)) {
    if (!text.empty()) text += '\n';
    text += game::WriteLevelRecord(level.record);
    // A teaching level shows its idea on a small board.
    if (level.teaching && level.idea != levels::Idea::Tutorial) {
      EXPECT_LE(level.record.width * level.record.height, 25) << game::WriteLevelRecord(level.record);
      EXPECT_TRUE(levels::ShowsIdea(level.record, level.idea)) << levels::IdeaName(level.idea);
    }
  }
  EXPECT_EQ(text, game::BuiltInLevelText());
}

}  // namespace
