#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
// The controller of one play of a level: counters, win and loss with their
// consequences, and the animated display of gains and losses.

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "game/core/PlayOutcome.h"

namespace game {

class Solvability;

class SoundManager;

class GameManager : public engine::Component {
  QF_COMPONENT(GameManager)
 public:
  engine::Handle<engine::Text> playerCountTxt;
  engine::Handle<engine::Text> moveCountTxt;
  engine::Handle<engine::Text> heartCountTxt;
  engine::Handle<engine::Text> levelTxt;
  engine::Handle<engine::Text> LevelPanelTxt;
  engine::Handle<engine::Text> diamondTxt;
  engine::Handle<engine::Text> infoTxt;
  engine::Handle<engine::Text> scoreTxt;
  engine::Handle<engine::Button> joystickInfoBtn;
  engine::ObjectRef infoPanel;  // one child view per ResultView, in its order
  bool gameOver = false;
  int moveCount = 0;
  int playerCount = 0;
  int pageIndex = 0;
  // Set by level loading: the budget the play started with, and the fewest
  // moves the built-in level can be won in (0 for an own level).
  int levelBudget = 0;
  int fewestMoves = 0;
  engine::Handle<SoundManager> soundManager;

  // What the result views say about this play (their layout is the scene's).
  enum class LossReason { OutOfMoves, Enemy, LastHeartRestart };
  LossReason lossReason = LossReason::OutOfMoves;
  engine::Handle<engine::Text> lossTitleTxt;    // view 1: how the level was lost
  engine::Handle<engine::Text> lossWhyTxt;      // view 1: the same in words
  engine::ObjectRef lossSymbol;                 // view 1: an enemy or the moves counter's mark
  engine::Handle<engine::Text> lossCostTxt;     // view 1: what the loss cost
  engine::Handle<engine::Text> noHeartsWhyTxt;  // view 2: why, and what it cost
  engine::Handle<engine::Text> winGainTxt;      // view 0: what the win earned
  engine::Handle<engine::Text> winNoteTxt;      // view 0: why it earned no score
  engine::Handle<engine::Text> winMovesTxt;     // view 0: the moves used against the fewest possible
  engine::Handle<engine::Text> hintPriceTxt;    // the hint's price, before it is paid

  // The editor's writes of a tried level (game/editor/TestedLevel.h), which
  // the scene gives the rules: a won test rewrites its budget, the save
  // control appends it to the user's levels.
  void (*rewriteTestedBudget)(int movesLeft) = nullptr;
  void (*saveTestedLevel)(std::string_view moves) = nullptr;
  // The moves played so far (game/moves/MoveControl.h), for the save.
  std::string_view (*movesPlayed)() = nullptr;

  // The heart refill countdown of the scene (game/meta/MyTimer.h): armed with
  // the seconds left, started from what it holds, or stopped.
  enum class Countdown { Arm, Begin, Stop };
  void (*heartCountdown)(Countdown step, float secondsLeft) = nullptr;

  // The services the scene gives the rules (game/services/): the heart ad
  // that opens by itself when one is ready, and the leaderboard a counted
  // score goes to.
  void (*offerHeartAd)(const char* caller) = nullptr;
  void (*postScore)(std::int64_t score) = nullptr;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;
  // The test scene's search for the fewest moves has answered (a script's
  // wait; the game itself never blocks on it).
  bool WaitForFewestMoves(std::chrono::milliseconds timeout);

  // Counters.
  void PlayerCountWrite();
  void MoveCountWrite();
  void HeartCountWrite();
  void DiamondCountWrite();
  void LevelWrite();
  void ScoreWrite();
  void ScoreWriteEffect(int score);
  void JoystickInfoStatus();

  // Win and lose rules.
  void LoseControl(int Decrease);
  void WinControl(int value);
  void Level();
  void LevelClear(float laterTime);
  void FinishPanel();
  void GameInfoPanelOpen();
  void GameInfoPanel();
  void InfoPanelChildHide();
  void NoHeartStart();
  void LoseSoundPlay();
  void Refresh();
  void RefreshBack();
  void GoBack();
  void GoMenu();

  // Test play and save of an edited level.
  void TestLevelNewValue();
  void SaveCreateLevel();

  // Stepping routines of the counter animations.
  engine::Routine AddScore(int score);
  engine::Routine AddDiamondShow(float nextTime, int diamondCount);
  engine::Routine AddHeartShow(float nextTime, int heartCount);
  engine::Routine RemoveHeartShow(float nextTime);
  engine::Routine RemovePlayerShow(float nextTime);

 private:
  // The count the budget label was last written with (none yet).
  std::optional<int> movesShown_;
  const engine::Text* shownIn_ = nullptr;  // the label it was written in
  // In the test scene: the fewest moves of the level under test, asked for
  // at its start, so an out-of-moves loss can say the budget was too few.
  std::shared_ptr<Solvability> solvable_;

  void ShowView(ResultView view, bool shown);
  bool ViewShown(ResultView view) const;
  static PlayerState StoredPlayerState();
  // Applies the settlement of the play's result: the store, the views, the
  // sounds and the routines.
  void Settle(PlayResult result);
  void StoreSettlement(const Settlement& s);
  void ShowSettlement(const Settlement& s);
  engine::Routine ScoreCount(int base, int gained, int asked);
  void SetCounterParameter(const engine::Handle<engine::Text>& counter, std::string_view parameter);
  void PlayWin();
  void WriteLoss(int scoreChange);
  void WriteWin(int scoreChange, int diamondChange);
  void AskFewestMoves();
  void ShowTestLoss();
  static void SetText(const engine::Handle<engine::Text>& t, const std::string& text);
};

// Receives the counters' animation events and redraws the counter.
class AddHandler : public engine::Component {
  QF_COMPONENT(AddHandler)
 public:
  engine::Handle<SoundManager> soundManager;
  engine::Handle<GameManager> gameManager;

  void RegisterOperations() override;
  void Start() override;
  void AddDiamondEvent();
  void AddHeartEvent();
  void RemoveHeartEvent();
  void RemovePlayerEvent();

 private:
  void Clear(std::string_view parameter);
};

}  // namespace game
