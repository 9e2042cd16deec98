#pragma once
// The settlement of a play: what a win or a loss changes in the player's
// stored state, which result view it opens and which counter routines it
// starts. Pure, so that the whole table of cases is tested without a scene;
// the play controller only applies what it says.

#include <cstdint>

#include "game/core/Economy.h"

namespace game {

// The result panel's views, in the order the scene builder makes them (the
// panel's children are addressed by these numbers).
enum class ResultView : std::uint8_t {
  Won,          // a level of the lists won
  Lost,         // lost, hearts remain (in the test scene: lost, at no cost)
  NoHearts,     // lost on the last heart: the refill countdown
  TestWon,      // the test scene won: save the level
  TestButtons,  // any test result: back to the editor, again
  GameButtons,  // any game result: the menu
  AllDone,      // nothing left to play
  GameMark,     // any game result: the result's mark
  Title,        // the level's title on the card, shown from the start
  Count,
};
inline constexpr int kResultViewCount = static_cast<int>(ResultView::Count);

// The stored values a settlement reads ("Heart", "Diamond", "Score",
// "Level", "TempLevel", "JoystickInfo", "MyGame").
struct PlayerState {
  int heart = 0;
  int diamond = 0;
  int score = 0;
  int level = 1;      // the furthest built-in level reached
  int tempLevel = 1;  // the built-in level being played
  int joystickInfo = 0;
  bool ownLevel = false;  // one of the user's own levels is being played
};

enum class PlayResult : std::uint8_t { Won, Lost };

// What the score routine adds for `asked`: nothing when the level was won
// before or a bought hint guided the play (the first two levels guide for
// free), otherwise `asked` held at the 32-bit limits. `counts` says whether
// the routine counts at all.
struct ScoreGain {
  bool counts = false;
  int change = 0;
};
ScoreGain ScoreGainFor(const PlayerState& state, int asked);

struct Settlement {
  // Changes to the store, all saved as one.
  int heartChange = 0;
  int diamondChange = 0;
  int scoreChange = 0;       // as the score really moves
  int levelChange = 0;       // "Level"
  int tempLevelChange = 0;   // "TempLevel"
  int myLevelChange = 0;     // "MyLevel"
  int tempMyLevelChange = 0; // "TempMyLevel"
  bool refillStarts = false; // the heart countdown starts from now

  // What the player sees.
  ResultView view = ResultView::Won;
  bool gameButtons = false;  // GameButtons and GameMark as well
  bool testButtons = false;  // TestButtons as well
  bool costShown = true;     // the loss view's cost line
  bool loseSoundLater = false;  // the loss's sound half a second later, not now

  // The routines it starts.
  bool scoreCounts = false;  // the score routine, for scoreAsked
  int scoreAsked = 0;
  bool diamondShown = false;  // the diamond counter's pulse
  bool heartLossShown = false;  // the heart counter's pulse
  bool budgetRewritten = false;  // the test scene rewrites the tried level's budget
};

Settlement SettlePlay(const PlayerState& state, PlayResult result, bool testScene);

}  // namespace game
