// The settlement of a play as a table: what each result changes in the
// store, which view it opens and which routines it starts.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/core/PlayOutcome.h"

namespace {

using game::PlayerState;
using game::PlayResult;
using game::ResultView;
using game::Settlement;

// The settlement in a line: only what differs from nothing happening.
std::string Describe(const Settlement& s) {
  // The table is indexed by the integer value of the view, so the names have to stand in the order
  // of ResultView's enumerators; a view inserted there without its name here would shift the
  // labels after it.
  static const char* const kViews[] = {"Won",         "Lost",        "NoHearts", "TestWon", "TestButtons",
                                       "GameButtons", "AllDone",     "GameMark", "Title"};
  std::string out = kViews[static_cast<int>(s.view)];
  // A zero change is left out, and a gain gets an explicit plus because to_string writes a sign
  // just for negatives: 1 gives " Heart+1", -1 gives " Heart-1".
  auto change = [&](const char* key, int delta) {
    if (delta != 0) out += std::string(" ") + key + (delta > 0 ? "+" : "") + std::to_string(delta);
  };
  change("Heart", s.heartChange);
  change("Diamond", s.diamondChange);
  // The score is printed when it counts, not when it changes, so a score already at its limit
  // would still show as "Score+0". The change applied and the change asked stand side by side
  // because clamping makes them differ.
  if (s.scoreCounts) out += " Score" + std::string(s.scoreChange >= 0 ? "+" : "") + std::to_string(s.scoreChange) +
                            " (asked " + std::to_string(s.scoreAsked) + ")";
  change("Level", s.levelChange);
  change("TempLevel", s.tempLevelChange);
  change("MyLevel", s.myLevelChange);
  change("TempMyLevel", s.tempMyLevelChange);
  if (s.refillStarts) out += " refill";
  if (s.gameButtons) out += " +game";
  if (s.testButtons) out += " +test";
  // Printed inverted: the word appears when the cost is not shown, which in the table below is the
  // lost test alone.
  if (!s.costShown) out += " no-cost";
  if (s.loseSoundLater) out += " lose-later";
  if (s.diamondShown) out += " diamond-pulse";
  if (s.heartLossShown) out += " heart-pulse";
  if (s.budgetRewritten) out += " budget";
  return out;
}

// The braces fill PlayerState by position, so reordering its int fields would still compile and
// quietly give the cases other states. The fixed 30 and 5000 are far from the int limits, so
// nothing is clamped unless a case overrides a counter.
PlayerState Built(int level, int tempLevel, int heart = 5, int joystickInfo = 0) {
  return {heart, 30, 5000, level, tempLevel, joystickInfo, false};
}

// Each case settles a state built by hand, with no store or scene behind it, and compares the
// whole line, so an unexpected extra change fails as surely as a missing one. The losses that cost
// score ask for 250 plus the level: level 4 asks -254, level 6 asks -256.
TEST(PlayOutcome, SettlementOfEachResult) {
  struct Case {
    const char* name;
    PlayerState state;
    PlayResult result;
    bool testScene;
    std::string settles;
  };
  PlayerState own = Built(7, 3);
  own.ownLevel = true;
  PlayerState rich = Built(6, 6);
  // A win asks for 10000, but 40 is all that fits below INT_MAX, hence "Score+40 (asked 10000)".
  // The diamond count is already full, so its change is zero and drops out of the line, while the
  // pulse is still expected.
  rich.score = INT_MAX - 40;
  rich.diamond = INT_MAX;
  PlayerState poor = Built(6, 6);
  poor.score = INT_MIN + 100;
  const std::vector<Case> cases = {
      {"first win of a built-in level", Built(4, 4), PlayResult::Won, false,
       "Won Diamond+1 Score+10000 (asked 10000) Level+1 TempLevel+1 +game diamond-pulse"},
      {"a replayed level moves on and pays nothing", Built(4, 2), PlayResult::Won, false, "Won TempLevel+1 +game"},
      {"a bought hint pays the diamond but no score", Built(5, 5, 5, 1), PlayResult::Won, false,
       "Won Diamond+1 Level+1 TempLevel+1 +game diamond-pulse"},
      {"the first levels guide for free and still score", Built(2, 2, 5, 1), PlayResult::Won, false,
       "Won Diamond+1 Score+10000 (asked 10000) Level+1 TempLevel+1 +game diamond-pulse"},
      {"an own level moves the own list on", own, PlayResult::Won, false, "Won MyLevel+1 TempMyLevel+1 +game"},
      {"the counters stop at their limits", rich, PlayResult::Won, false,
       "Won Score+40 (asked 10000) Level+1 TempLevel+1 +game diamond-pulse"},
      {"a won test rewrites the budget and stores nothing", Built(4, 4), PlayResult::Won, true,
       "TestWon +test budget"},
      {"a loss with hearts left", Built(4, 4), PlayResult::Lost, false,
       "Lost Heart-1 Score-254 (asked -254) +game lose-later heart-pulse"},
      {"a loss on the last heart starts the refill", Built(4, 4, 1), PlayResult::Lost, false,
       "NoHearts Heart-1 Score-254 (asked -254) refill +game lose-later heart-pulse"},
      {"a loss with no hearts at all", Built(4, 4, 0), PlayResult::Lost, false,
       "NoHearts Heart-1 Score-254 (asked -254) refill +game lose-later heart-pulse"},
      {"a replayed level's loss costs no score", Built(9, 3), PlayResult::Lost, false,
       "Lost Heart-1 +game lose-later heart-pulse"},
      {"a loss with a bought hint costs no score", Built(9, 9, 5, 1), PlayResult::Lost, false,
       "Lost Heart-1 +game lose-later heart-pulse"},
      {"an own level's loss costs a heart only", own, PlayResult::Lost, false,
       "Lost Heart-1 +game lose-later heart-pulse"},
      {"the score stops at its lower limit", poor, PlayResult::Lost, false,
       "Lost Heart-1 Score-100 (asked -256) +game lose-later heart-pulse"},
      {"a lost test costs nothing", Built(4, 4, 1), PlayResult::Lost, true, "Lost +test no-cost"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(game::SettlePlay(c.state, c.result, c.testScene)), c.settles) << c.name;
  }
}

}  // namespace
