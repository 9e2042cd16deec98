// The best moves a player won each built-in level in, and the overview's
// view of them; the economy's keys never move.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PrefStore.h"
#include "game/core/BestMoves.h"

namespace {

TEST(BestMoves, KeepsTheFewestWinOnly) {
  auto prefs = engine::MakeMemoryPrefStore();
  struct Step {
    int level, moves;
    bool kept;
    int best;  // the level's best afterwards
  };
  const Step steps[] = {
      {3, 7, true, 7},   // the first win
      {3, 9, false, 7},  // a worse one keeps it
      {3, 7, false, 7},  // as does an equal one
      {3, 5, true, 5},   // a better one replaces it
      {4, 1, true, 1},   // levels keep their own
      {0, 2, false, 0},  // no level 0
      {5, 0, false, 0},  // and no win without a move
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("level " + std::to_string(s.level) + ", " + std::to_string(s.moves) + " moves");
    EXPECT_EQ(game::KeepBestMoves(*prefs, s.level, s.moves), s.kept);
    EXPECT_EQ(game::StoredBestMoves(*prefs, s.level), s.best);
  }
  EXPECT_FALSE(prefs->HasKey("Heart"));
  EXPECT_FALSE(prefs->HasKey("Score"));
  // A damaged store's negative best counts as no win, and a win replaces it.
  prefs->SetInt(game::BestMovesKey(6), -4);
  EXPECT_EQ(game::StoredBestMoves(*prefs, 6), 0);
  EXPECT_TRUE(game::KeepBestMoves(*prefs, 6, 12));
}

TEST(BestMoves, WinViewLine) {
  EXPECT_EQ(game::MovesLine(8, 7), "8 moves, best possible 7");
  EXPECT_EQ(game::MovesLine(1, 1), "1 move, best possible 1");
  EXPECT_EQ(game::MovesLine(1200, 1200), "1200 moves, best possible 1200");
  EXPECT_EQ(game::MovesLine(9, 0), "9 moves");  // an own level: no fewest known
}

// The reached levels of a list, each with its hint's length as the fewest;
// no further than the list goes, however far the progress reads.
TEST(BestMoves, OverviewOfTheReachedLevels) {
  auto prefs = engine::MakeMemoryPrefStore();
  const std::string list = "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\n#5#3#1#P|0,0#\nLURD#7#3#3#P|1,0#S|1,1#S|2,0#D|2,1#";
  game::KeepBestMoves(*prefs, 1, 2);
  game::KeepBestMoves(*prefs, 3, 6);
  const auto two = game::OverviewEntries(*prefs, list, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].best, 2);
  EXPECT_EQ(two[0].fewest, 2);
  EXPECT_TRUE(two[0].matched());
  EXPECT_EQ(two[1].fewest, 0);  // a record without a hint
  EXPECT_FALSE(two[1].matched());
  const auto all = game::OverviewEntries(*prefs, list, 9);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].level, 3);
  EXPECT_EQ(all[2].best, 6);
  EXPECT_EQ(all[2].fewest, 4);
  EXPECT_FALSE(all[2].matched());
  EXPECT_TRUE(game::OverviewEntries(*prefs, list, 0).empty());
}

}  // namespace
