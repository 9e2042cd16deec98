/*
 * Turns a play's result and the player's stored values into one Settlement, storing and showing
 * nothing itself. SettlePlay picks one of four builders by scene and result, and each fills in a
 * default Settlement. The two game builders take their score change from ScoreGainFor; the test
 * builders never see the player's state.
 */
#include "game/core/PlayOutcome.h"

#include "engine/PrefStore.h"

namespace game {

namespace {

Settlement TestWin() {
  Settlement s;
  s.view = ResultView::TestWon;
  s.testButtons = true;
  s.budgetRewritten = true;
  return s;
}

Settlement TestLoss() {
  Settlement s;
  s.view = ResultView::Lost;
  s.testButtons = true;
  s.costShown = false;  // a test costs nothing
  return s;
}

Settlement GameWin(const PlayerState& state) {
  Settlement s;
  s.view = ResultView::Won;
  s.gameButtons = true;
  if (state.ownLevel) {
    s.myLevelChange = 1;
    s.tempMyLevelChange = 1;
    return s;
  }
  // Only a built-in level won for the first time pays.
  if (state.tempLevel >= state.level) {
    // The difference is what the store can really take: 0 instead of 1 when the count already
    // stands at the 32-bit maximum.
    s.diamondChange = engine::SaturatingAdd(state.diamond, 1) - state.diamond;
    s.diamondShown = true;
    const ScoreGain gain = ScoreGainFor(state, kFirstWinScore);
    s.scoreCounts = gain.counts;
    s.scoreAsked = kFirstWinScore;
    s.scoreChange = gain.change;
  }
  if (state.tempLevel == state.level) s.levelChange = 1;
  s.tempLevelChange = 1;
  return s;
}

Settlement GameLoss(const PlayerState& state) {
  Settlement s;
  s.gameButtons = true;
  s.loseSoundLater = true;
  s.heartLossShown = true;
  s.heartChange = engine::SaturatingAdd(state.heart, -1) - state.heart;
  if (!state.ownLevel) {
    // Summed in 64 bits so that a huge level cannot overflow before the clamp; level 12 asks for
    // -262.
    const int asked = engine::ClampToInt(-(std::int64_t{state.level} + kLossPenaltyBase));
    const ScoreGain gain = ScoreGainFor(state, asked);
    s.scoreCounts = gain.counts;
    s.scoreAsked = asked;
    s.scoreChange = gain.change;
  }
  // Judged after the loss: 1 heart leaves 0 and starts the refill, 2 hearts leave 1.
  const bool lastHeart = state.heart + s.heartChange <= 0;
  s.view = lastHeart ? ResultView::NoHearts : ResultView::Lost;
  s.refillStarts = lastHeart;
  return s;
}

}  // namespace

ScoreGain ScoreGainFor(const PlayerState& state, int asked) {
  const bool replay = state.tempLevel < state.level;
  // Tests the furthest level, not the one being played.
  const bool boughtHint = state.joystickInfo != 0 && state.level > kFreeGuidedLevels;
  if (replay || boughtHint) return {};
  return {true, engine::SaturatingAdd(state.score, asked) - state.score};
}

Settlement SettlePlay(const PlayerState& state, PlayResult result, bool testScene) {
  if (testScene) return result == PlayResult::Won ? TestWin() : TestLoss();
  return result == PlayResult::Won ? GameWin(state) : GameLoss(state);
}

}  // namespace game
