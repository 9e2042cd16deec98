/*
 * Runs one play from its first counters to its stored result. Start fills the labels from the
 * preferences and, in the test scene, asks a solver for the fewest moves. During play LoseControl
 * takes moves off and WinControl takes figures off; the first to reach zero calls Settle, and
 * gameOver then blocks a second settlement. Settle has SettlePlay work out the changes from the
 * stored state, stores them and fills the result views before the panel opens. Gains and losses
 * are stored ahead of their animations: a routine sets an animator parameter, and AddHandler's
 * events redraw the label and clear the parameter.
 */
#include "game/play/GameManager.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Errors.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/BestMoves.h"
#include "game/core/DataWriteRead.h"
#include "game/core/Economy.h"
#include "game/core/LevelRecord.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/solver/Solvability.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
// Points the shown score climbs per frame in ScoreCount. It sets the pace of the display and has
// no effect on what is stored.
constexpr int kScoreStep = 141;
constexpr int kLowHearts = 3;

engine::PrefStore& P() { return engine::Prefs(); }
// Stored counters stop at the 32-bit limits instead of wrapping.
void Add(std::string_view key, int delta, int def = 0) { engine::AddInt(P(), key, delta, def); }

}  // namespace

// The Invoke calls below name their targets by these strings ("MoveCountWrite", "GoMenu",
// "Refresh" and so on), so renaming one here means changing its callers too.
void GameManager::RegisterOperations() {
  Expose("PlayerCountWrite", &GameManager::PlayerCountWrite);
  Expose("MoveCountWrite", &GameManager::MoveCountWrite);
  Expose("HeartCountWrite", &GameManager::HeartCountWrite);
  Expose("DiamondCountWrite", &GameManager::DiamondCountWrite);
  Expose("LevelWrite", &GameManager::LevelWrite);
  Expose("ScoreWrite", &GameManager::ScoreWrite);
  Expose("ScoreWriteEffect", &GameManager::ScoreWriteEffect);
  Expose("JoystickInfoStatus", &GameManager::JoystickInfoStatus);
  Expose("LoseControl", &GameManager::LoseControl);
  Expose("WinControl", &GameManager::WinControl);
  Expose("Level", &GameManager::Level);
  Expose("LevelClear", &GameManager::LevelClear);
  Expose("FinishPanel", &GameManager::FinishPanel);
  Expose("GameInfoPanelOpen", &GameManager::GameInfoPanelOpen);
  Expose("GameInfoPanel", &GameManager::GameInfoPanel);
  Expose("InfoPanelChildHide", &GameManager::InfoPanelChildHide);
  Expose("NoHeartStart", &GameManager::NoHeartStart);
  Expose("LoseSoundPlay", &GameManager::LoseSoundPlay);
  Expose("Refresh", &GameManager::Refresh);
  Expose("RefreshBack", &GameManager::RefreshBack);
  Expose("GoBack", &GameManager::GoBack);
  Expose("GoMenu", &GameManager::GoMenu);
  Expose("TestLevelNewValue", &GameManager::TestLevelNewValue);
  Expose("SaveCreateLevel", &GameManager::SaveCreateLevel);
  // The routines, started as their callers start them.
  ExposeRoutine("AddScore", &GameManager::AddScore);
  ExposeRoutine("AddDiamondShow", &GameManager::AddDiamondShow);
  ExposeRoutine("AddHeartShow", &GameManager::AddHeartShow);
  ExposeRoutine("RemoveHeartShow", &GameManager::RemoveHeartShow);
  ExposeRoutine("RemovePlayerShow", &GameManager::RemovePlayerShow);
}

// pageIndex must be set before LevelWrite and JoystickInfoStatus, which both branch on it to tell
// the game scene from the test scene.
void GameManager::Start() {
  soundManager = SoundManager::Instance;
  pageIndex = engine::W().ActiveSceneIndex();
  LevelWrite();
  ScoreWrite();
  HeartCountWrite();
  DiamondCountWrite();
  JoystickInfoStatus();
  if (soundManager) soundManager->SetMusicVolume(1);
  // Low on hearts with a heart ad ready: it opens without a press.
  if (P().GetInt(keys::kHeart) <= kLowHearts && offerHeartAd) offerHeartAd("play start");
  if (pageIndex == kTestScene) AskFewestMoves();
}

void GameManager::OnDestroy() {
  if (solvable_) solvable_->Cancel();
}

// True at once when no search was started, as in the game scene; otherwise the search's own answer
// within the timeout.
bool GameManager::WaitForFewestMoves(std::chrono::milliseconds timeout) {
  return !solvable_ || solvable_->WaitForAnswer(timeout);
}

void GameManager::AskFewestMoves() {
  std::optional<std::string> line;
  try {
    line = DataWriteRead::ReadMylevelString(1, DataWriteRead::kTestFile);
  } catch (const engine::StorageError&) {
    return;  // the loader says so already
  }
  if (!line) return;
  const RecordReadResult r = ReadLevelRecord(*line);
  if (!r.ok()) return;
  solvable_ = std::make_shared<Solvability>();
  solvable_->Check(r.record);
}

// --- counters ----------------------------------------------------------------

void GameManager::PlayerCountWrite() {
  if (playerCountTxt) playerCountTxt->text = engine::Format::Plain(playerCount);
}

void GameManager::MoveCountWrite() {
  engine::Text* shown = moveCountTxt.get();
  if (!shown) return;
  // A move costs one: the label this wrote last counts down in place.
  const bool oneLess = movesShown_ && shownIn_ == shown && moveCount >= 0 && *movesShown_ - 1 == moveCount;
  // From 12 to 11 the text is edited in place; a jump such as 12 to 0, a label not written before
  // or a CountDown that returns false takes the full write.
  if (!oneLess || !engine::Format::CountDown(shown->text)) engine::Format::WritePlain(shown->text, moveCount);
  movesShown_ = moveCount;
  shownIn_ = shown;
}

// Hearts, diamonds and score are shown from the store, not from members, so a stored change
// appears only when the matching write runs again.
void GameManager::HeartCountWrite() {
  if (heartCountTxt) heartCountTxt->text = engine::Format::Plain(P().GetInt(keys::kHeart));
}

void GameManager::DiamondCountWrite() {
  if (diamondTxt) diamondTxt->text = engine::Format::Plain(P().GetInt(keys::kDiamond));
}

// Outside the game scene the test labels stand. Inside it, kMyGame chooses between the number of
// the user's own level and that of the built-in one; each counts as 1 when nothing is stored.
void GameManager::LevelWrite() {
  std::string shortLabel = "T";
  std::string panelLabel = "LEVEL TEST";
  if (pageIndex == kGameScene) {
    int n = P().GetInt(keys::kMyGame) != 0 ? P().GetInt(keys::kTempMyLevel, 1) : P().GetInt(keys::kTempLevel, 1);
    shortLabel = engine::Format::TwoDigits(n);
    panelLabel = "LEVEL " + shortLabel;
  }
  if (levelTxt) levelTxt->text = shortLabel;
  if (LevelPanelTxt) LevelPanelTxt->text = panelLabel;
}

void GameManager::ScoreWrite() {
  if (scoreTxt) scoreTxt->text = engine::Format::Currency(P().GetInt(keys::kScore));
}

// Shows a passing value while the score counts up; the store is untouched, and ScoreWrite puts the
// stored score back at the end.
void GameManager::ScoreWriteEffect(int score) {
  if (scoreTxt) scoreTxt->text = engine::Format::Currency(score);
}

// Decides whether the hint can be bought and what its price label says. The free case comes first,
// so a player on an early built-in level sees FREE and a button that can't be pressed, however
// many diamonds there are.
void GameManager::JoystickInfoStatus() {
  if (pageIndex == kGameScene) {
    if (joystickInfoBtn) joystickInfoBtn->gameObject().SetActive(true);
    bool interactable = false;
    // The price shows before it is paid, and what is missing when it cannot be.
    std::string price = engine::Format::Plain(kHintPrice);
    if (P().GetInt(keys::kMyGame) == 0 && P().GetInt(keys::kLevel, 1) <= kFreeGuidedLevels) {
      P().SetInt(keys::kJoystickInfo, 1);  // the first levels guide for free
      price = "FREE";
    } else if (P().GetInt(keys::kDiamond) >= kHintPrice) {
      // The hint setting is left as it is here, so a hint already switched on stays on, unlike in
      // the branch below, which clears it.
      interactable = true;
    } else {
      P().SetInt(keys::kJoystickInfo, 0);
      price = "need " + engine::Format::Plain(kHintPrice);
    }
    if (joystickInfoBtn) joystickInfoBtn->interactable = interactable;
    SetText(hintPriceTxt, price);
    return;
  }
  P().SetInt(keys::kJoystickInfo, 0);
  if (joystickInfoBtn) joystickInfoBtn->gameObject().SetActive(false);
}

// --- win and lose ------------------------------------------------------------

void GameManager::ShowView(ResultView view, bool shown) {
  // The enum value is the child index, so the panel's children must keep the order of ResultView.
  if (!infoPanel) return;
  if (auto* v = infoPanel->child(static_cast<int>(view))) v->SetActive(shown);
}

bool GameManager::ViewShown(ResultView view) const {
  if (!infoPanel) return false;
  auto* v = infoPanel->child(static_cast<int>(view));
  return v && v->activeSelf();
}

void GameManager::PlayWin() {
  if (soundManager) soundManager->SoundPlayWin();
}

// The values are given by position: their order must follow the fields of PlayerState. The two
// level numbers default to 1, the same default StoreSettlement adds to.
PlayerState GameManager::StoredPlayerState() {
  return {P().GetInt(keys::kHeart),      P().GetInt(keys::kDiamond),        P().GetInt(keys::kScore),
          P().GetInt(keys::kLevel, 1),   P().GetInt(keys::kTempLevel, 1),   P().GetInt(keys::kJoystickInfo),
          P().GetInt(keys::kMyGame) != 0};
}

// Takes Decrease moves from the budget and settles a loss when none are left. A Decrease of 0 is
// useful too: RefreshBack sets the count to 0 and calls this to run the loss rules.
void GameManager::LoseControl(int Decrease) {
  moveCount -= Decrease;
  if (moveCount <= 0 && !gameOver) {
    Settle(PlayResult::Lost);
    gameOver = true;
  }
  // The budget is redrawn on the next frame; a budget that already shows
  // the count (after every move that decides nothing) needs no call. The
  // label is this controller's own: only MoveCountWrite writes it, and
  // whatever changes the count later has it written again.
  if (movesShown_ != moveCount && moveCountTxt) Invoke("MoveCountWrite", 0);
}

// Takes value figures off the count and settles a win when none remain. The pulse runs for each
// call, and its event is what redraws the figure count.
void GameManager::WinControl(int value) {
  playerCount -= value;
  if (playerCount <= 0 && !gameOver) {
    gameOver = true;
    Settle(PlayResult::Won);
  }
  StartCoroutine(RemovePlayerShow(0));
}

// Applies the result in a fixed order: read the old state, store the changes, write the texts,
// choose the views, then open the panel two seconds later. The old state has to be read first,
// because the store moves the level number and the score on.
void GameManager::Settle(PlayResult result) {
  const PlayerState before = StoredPlayerState();
  const Settlement s = SettlePlay(before, result, pageIndex != kGameScene);
  if (result == PlayResult::Won) PlayWin();
  // The moves of a won built-in level count toward its best, stored with
  // the rest of the result; no rule of the economy looks at them.
  const bool builtInWin = result == PlayResult::Won && pageIndex == kGameScene && !before.ownLevel;
  // A budget of 12 with 4 moves left means 8 used.
  const int movesUsed = levelBudget - moveCount;
  if (pageIndex == kGameScene) {
    // Everything a result stores is saved as one, so a kill can never pay a
    // win without moving on, or take a heart without the score.
    engine::PrefBatch batch(P());
    StoreSettlement(s);
    // Uses the level number from before the store, since StoreSettlement may just have moved the
    // stored one on to the next level.
    if (builtInWin) KeepBestMoves(P(), before.tempLevel, movesUsed);
    // The diamond's pulse adds nothing, but writes the count again.
    if (s.diamondShown) StartCoroutine(AddDiamondShow(2, 0));
  }
  // Counts up from the score before the result; the stored score may already hold the gain, and
  // starting from it would count the gain twice on screen.
  if (s.scoreCounts) StartCoroutine(ScoreCount(before.score, s.scoreChange, s.scoreAsked));
  if (result == PlayResult::Won && pageIndex == kGameScene) {
    WriteWin(s.scoreChange, s.diamondShown ? 1 : 0);
    // A hint that is not a shortest solution (a list given to the driver)
    // never says the player beat the best possible.
    SetText(winMovesTxt, MovesLine(movesUsed, builtInWin ? std::min(movesUsed, fewestMoves) : 0));
  }
  if (result == PlayResult::Lost) WriteLoss(s.scoreChange);
  ShowSettlement(s);
  // Has to follow WriteLoss and ShowSettlement: it replaces the reason written by the first and
  // rearranges the test buttons shown by the second.
  if (result == PlayResult::Lost && s.testButtons) ShowTestLoss();
  if (s.refillStarts) {
    // The countdown is armed with its full length now but begins three seconds on, one second
    // after the panel opens.
    if (heartCountdown) heartCountdown(Countdown::Arm, kHeartRefillSeconds);
    Invoke("NoHeartStart", 3);
  }
  if (result == PlayResult::Lost && s.loseSoundLater) Invoke("LoseSoundPlay", 0.5f);
  else if (result == PlayResult::Lost && soundManager) soundManager->SoundPlayLose();
  Invoke("GameInfoPanelOpen", 2);
  if (s.heartLossShown) StartCoroutine(RemoveHeartShow(1));
  if (s.budgetRewritten) TestLevelNewValue();
}

// Adds only the changes that are not zero. The level keys pass 1 as their default, so a player
// with no stored level who moves up by one ends on 2, not 1.
void GameManager::StoreSettlement(const Settlement& s) {
  if (s.heartChange != 0) Add(keys::kHeart, s.heartChange);
  if (s.diamondChange != 0) Add(keys::kDiamond, s.diamondChange);
  if (s.scoreCounts) Add(keys::kScore, s.scoreChange);
  if (s.myLevelChange != 0) Add(keys::kMyLevel, s.myLevelChange, 1);
  if (s.tempMyLevelChange != 0) Add(keys::kTempMyLevel, s.tempMyLevelChange, 1);
  if (s.levelChange != 0) Add(keys::kLevel, s.levelChange, 1);
  if (s.tempLevelChange != 0) Add(keys::kTempLevel, s.tempLevelChange, 1);
  if (s.refillStarts) {
    // The refill is kept as a point in time, now plus the refill length in ticks, not as seconds
    // left, so the stored text needs no updating while time passes.
    const std::int64_t due =
        engine::LocalClock::NowTicks() + static_cast<std::int64_t>(kHeartRefillSeconds) * engine::kTicksPerSecond;
    P().SetString(keys::kTimerStartTime, engine::DateBinaryText(engine::DateToBinary(due)));
  }
}

// Switches on the views the settlement asks for. It does not open the panel around them;
// GameInfoPanelOpen does that later.
void GameManager::ShowSettlement(const Settlement& s) {
  ShowView(s.view, true);
  // Child 1 of the Lost view is the cost line, hidden when the settlement has no cost to show.
  if (!s.costShown && infoPanel)
    if (auto* view = infoPanel->child(static_cast<int>(ResultView::Lost)))
      if (auto* cost = view->child(1)) cost->SetActive(false);
  if (s.testButtons) ShowView(ResultView::TestButtons, true);
  if (s.gameButtons) {
    ShowView(ResultView::GameButtons, true);
    ShowView(ResultView::GameMark, true);
  }
}

// Adjusts the Lost view of a test play. The solver's line replaces the general reason only if it
// has the words "too few", so an unfinished search or another answer leaves the text from
// WriteLoss. A loss to an enemy keeps its reason, as the budget did not decide it.
void GameManager::ShowTestLoss() {
  // A budget below the fewest moves lost it, whatever was played.
  if (solvable_ && lossReason != LossReason::Enemy)
    if (std::string line = solvable_->Poll(); line.find("too few") != std::string::npos) SetText(lossWhyTxt, line);
  // RETRY is the one way to try again here; AGAIN stays for a won test.
  auto* view = infoPanel ? infoPanel->child(static_cast<int>(ResultView::TestButtons)) : nullptr;
  auto* again = view ? view->child(1) : nullptr;
  if (!again) return;
  again->SetActive(false);
  // EDITOR, alone on its row now, stands in the middle of it.
  if (auto* editor = view->child(0))
    if (auto* r = editor->GetComponent<engine::UIRect>()) r->rect.x = (engine::kCanvasWidth - r->rect.w) * 0.5f;
}

void GameManager::SetText(const engine::Handle<engine::Text>& t, const std::string& text) {
  if (t) t->text = text;
}

// Words the loss from lossReason, which stays OutOfMoves unless something set it before the
// settlement. The same reason and cost go to both the Lost view and the NoHearts view, so either
// can be shown.
void GameManager::WriteLoss(int scoreChange) {
  const char* title = "OUT OF MOVES";
  const char* why = "The moves ran out";
  const char* symbol = "moves";
  if (lossReason == LossReason::Enemy) {
    title = "CAUGHT BY AN ENEMY";
    why = "A figure walked into an enemy";
    symbol = "enemy";
  } else if (lossReason == LossReason::LastHeartRestart) {
    title = "LEVEL LOST";
    why = "Restarted on the last heart";
    symbol = "restart";
  }
  if (lossSymbol)
    if (auto* look = lossSymbol->GetComponent<engine::UIRect>()) look->icon = symbol;
  SetText(lossWhyTxt, why);
  std::string cost = "-1 heart";
  // Widened to 64 bits before the sign is turned, because the lowest 32-bit value has no positive
  // counterpart.
  if (scoreChange < 0) cost += "    -" + engine::Format::Currency(-static_cast<std::int64_t>(scoreChange));
  SetText(lossTitleTxt, title);
  SetText(lossCostTxt, cost);
  SetText(noHeartsWhyTxt, std::string(why) + ": " + cost);
}

// Builds the gain line and at most one note. The first matching note wins: an own level, then a
// replay (no diamond), then a win whose score gain is not positive. An ordinary win gets an empty
// note.
void GameManager::WriteWin(int scoreChange, int diamondChange) {
  std::string gain;
  if (scoreChange > 0) gain = "+" + engine::Format::Currency(scoreChange);
  // The gap goes in only after a score, so a diamond alone reads "+1 diamond" with nothing before
  // it.
  if (diamondChange > 0) gain += (gain.empty() ? "" : "    ") + std::string("+") + engine::Format::Plain(diamondChange) +
                                 (diamondChange == 1 ? " diamond" : " diamonds");
  std::string note;
  if (P().GetInt(keys::kMyGame) != 0) note = "Your own levels earn no score";
  else if (diamondChange == 0) note = "A replayed level earns no score";
  else if (scoreChange <= 0) note = "A win with a bought hint earns no score";
  SetText(winGainTxt, gain);
  SetText(winNoteTxt, note);
}

// Moves the level numbers on as a win would, using the same SettlePlay rules, but ignores the
// hearts, diamonds and score in that settlement.
void GameManager::Level() {
  const Settlement s = SettlePlay(StoredPlayerState(), PlayResult::Won, false);
  if (s.myLevelChange != 0) Add(keys::kMyLevel, s.myLevelChange, 1);
  if (s.tempMyLevelChange != 0) Add(keys::kTempMyLevel, s.tempMyLevelChange, 1);
  if (s.levelChange != 0) Add(keys::kLevel, s.levelChange, 1);
  if (s.tempLevelChange != 0) Add(keys::kTempLevel, s.tempLevelChange, 1);
}

// Deletes the user's current own level from the file, then makes the stored number fit what is
// left and goes to the menu after laterTime seconds. The preferences are touched only once the
// file work has succeeded.
void GameManager::LevelClear(float laterTime) {
  const std::string file(DataWriteRead::kMyLevelsFile);
  int number = P().GetInt(keys::kTempMyLevel, 1);
  // Only that line goes, even when another line holds the same level.
  try {
    std::vector<std::string> lines = DataWriteRead::SplitFileLines(DataWriteRead::ReadAllString(file));
    // Level numbers start at 1 and the lines at 0, hence the minus one in the erase; the check
    // keeps a number outside the file from erasing anything.
    if (number >= 1 && number <= static_cast<int>(lines.size())) {
      lines.erase(lines.begin() + (number - 1));
      std::string text;
      for (auto& l : lines) text += l + "\n";
      DataWriteRead::WriteString(text, file);
    }
    DataWriteRead::RemoveLines(file);
  } catch (const engine::StorageError& e) {
    // The level is still there: the screen says so and why, and the caller
    // hears of the failure too.
    if (infoTxt) infoTxt->text = "Level not deleted: " + e.Reason();
    throw;
  }
  if (infoTxt) infoTxt->text = "Level Deleted";
  int n = DataWriteRead::MyLevelLineCount(file);
  // With no levels left, own-level play is switched off. Otherwise the number may not pass the
  // last line: deleting level 3 of 3 leaves 2 and selects 2, while deleting level 1 of 3 keeps 1,
  // which is now the former second level.
  if (n <= 0) {
    P().SetInt(keys::kTempMyLevel, 1);
    P().SetInt(keys::kMyGame, 0);
  } else if (number >= n) {
    P().SetInt(keys::kTempMyLevel, n);
  }
  Invoke("GoMenu", laterTime);
}

// Shows the all-done view in place of the title, without settling anything or changing the store.
void GameManager::FinishPanel() {
  PlayWin();
  GameInfoPanelOpen();
  ShowView(ResultView::AllDone, true);
  ShowView(ResultView::Title, false);
}

// Lowers the music as the panel opens; Start sets it back to full when a scene begins with this
// controller.
void GameManager::GameInfoPanelOpen() {
  if (soundManager) soundManager->SetMusicVolume(0.1f);
  if (infoPanel) infoPanel->SetActive(true);
}

// Opens the panel, then reloads the current scene after three seconds.
void GameManager::GameInfoPanel() {
  GameInfoPanelOpen();
  Invoke("Refresh", 3);
}

void GameManager::InfoPanelChildHide() {
  if (!infoPanel) return;
  for (auto* view : infoPanel->children()) view->SetActive(false);
}

void GameManager::NoHeartStart() {
  if (heartCountdown) heartCountdown(Countdown::Begin, 0);
}

void GameManager::LoseSoundPlay() {
  if (soundManager) soundManager->SoundPlayLose();
}

void GameManager::Refresh() { engine::W().LoadScene(engine::W().ActiveSceneName()); }

// Restarts at the price of a heart. With 2 hearts, one is taken and the scene reloads with 1 left;
// with 1 or none, the play is lost instead and the result views take over.
void GameManager::RefreshBack() {
  if (P().GetInt(keys::kHeart) < 2) {
    // Restarting on the last heart loses the play with all its consequences.
    if (!gameOver) lossReason = LossReason::LastHeartRestart;
    // LoseControl settles only at zero or below, so the rest of the budget is dropped first.
    moveCount = 0;
    LoseControl(0);
    return;
  }
  Add(keys::kHeart, -1);
  engine::W().LoadScene(engine::W().ActiveSceneName());
}

// A test play goes back to the editor, any other play to the menu.
void GameManager::GoBack() { engine::W().LoadScene(engine::W().ActiveSceneIndex() == kTestScene ? kCreateSceneName : kMenuSceneName); }

void GameManager::GoMenu() { engine::W().LoadScene(kMenuSceneName); }

// --- test play and save ------------------------------------------------------

void GameManager::TestLevelNewValue() {
  // Passes on the moves left, not the moves used; the receiver works out the new budget from them.
  if (rewriteTestedBudget) rewriteTestedBudget(moveCount);
}

void GameManager::SaveCreateLevel() {
  // With no movesPlayed hook the save gets an empty list of moves.
  if (saveTestedLevel) saveTestedLevel(movesPlayed ? movesPlayed() : std::string_view());
}

// --- counter animations ------------------------------------------------------

void GameManager::SetCounterParameter(const engine::Handle<engine::Text>& counter, std::string_view parameter) {
  // The Animator sits on the counter's parent, not on the label. The parameter stays true until
  // AddHandler clears it by the same name, so the strings in the routines and in the event methods
  // must match to the letter.
  if (!counter) return;
  if (auto* parent = counter->gameObject().parent())
    if (auto* anim = parent->GetComponent<engine::Animator>()) anim->SetBool(parameter, true);
}

// Adds a score outside a settlement. The base is read before the store changes, so that ScoreCount
// starts from the old score.
engine::Routine GameManager::AddScore(int score) {
  const ScoreGain gain = ScoreGainFor(StoredPlayerState(), score);
  if (!gain.counts) co_return;
  const int base = P().GetInt(keys::kScore);
  Add(keys::kScore, gain.change);
  StartCoroutine(ScoreCount(base, gain.change, score));
}

// Counts the label from base up to base + gained, then writes the stored score. For a gain of 300
// it shows +141, +282 and +300. A gain of 0 takes one pass and a loss takes none, going straight
// to the stored value.
engine::Routine GameManager::ScoreCount(int base, int gained, int asked) {
  co_await engine::WaitForSeconds{1.5f};
  std::int64_t a = 0;
  while (gained >= a) {
    a += kScoreStep;
    // The last step would pass the gain: the count ends on the stored score.
    ScoreWriteEffect(engine::ClampToInt(base + std::min<std::int64_t>(a, gained)));
    co_await engine::WaitForEndOfFrame{};
  }
  ScoreWrite();
  if (soundManager) soundManager->SoundPlayCash();
  // Only a positive request reaches the leaderboard, and what goes there is the stored total, not
  // the gain.
  if (asked > 0 && postScore) postScore(P().GetInt(keys::kScore));
}

// Diamonds are stored before the wait, so leaving the scene early loses the pulse but not the
// diamonds. A count of 0, as Settle passes, gives the pulse alone.
engine::Routine GameManager::AddDiamondShow(float nextTime, int diamondCount) {
  Add(keys::kDiamond, diamondCount);
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(diamondTxt, "AddDiamond");
}

// Stops the refill countdown before adding hearts. If the NoHearts view is up, the Lost view takes
// its place, with the refill in its cost line.
engine::Routine GameManager::AddHeartShow(float nextTime, int heartCount) {
  if (heartCountdown) heartCountdown(Countdown::Stop, 0);
  Add(keys::kHeart, heartCount);
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(heartCountTxt, "AddHeard");
  if (ViewShown(ResultView::NoHearts)) {
    // The loss view now stands for the refill, not for the heart the loss took.
    SetText(lossCostTxt, "Hearts are back: +" + engine::Format::Plain(heartCount));
    ShowView(ResultView::Lost, true);
    ShowView(ResultView::NoHearts, false);
  }
}

// Display only: the heart itself was taken in StoreSettlement, and the label changes when
// RemoveHeartEvent fires.
engine::Routine GameManager::RemoveHeartShow(float nextTime) {
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(heartCountTxt, "RemoveHeard");
}

// WinControl has already lowered playerCount; this starts the pulse whose event writes the new
// number.
engine::Routine GameManager::RemovePlayerShow(float nextTime) {
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(playerCountTxt, "PlayerRemoveShow");
}

// --- AddHandler --------------------------------------------------------------

void AddHandler::RegisterOperations() {
  Expose("AddDiamondEvent", &AddHandler::AddDiamondEvent);
  Expose("AddHeartEvent", &AddHandler::AddHeartEvent);
  Expose("RemoveHeartEvent", &AddHandler::RemoveHeartEvent);
  Expose("RemovePlayerEvent", &AddHandler::RemovePlayerEvent);
}

void AddHandler::Start() {
  soundManager = SoundManager::Instance;
  gameManager = engine::W().FindObjectOfType<GameManager>();
}

void AddHandler::Clear(std::string_view parameter) {
  // Looks on its own object, so this component belongs beside the counter's Animator, on the
  // label's parent. An uncleared parameter would stay true and later gains could not be told from
  // this one.
  if (auto* anim = gameObject().GetComponent<engine::Animator>()) anim->SetBool(parameter, false);
}

// Like the other events here, it redraws from the current value, so gains that arrive close
// together show their total.
void AddHandler::AddDiamondEvent() {
  if (soundManager) soundManager->SoundPlayCash();
  if (gameManager) gameManager->DiamondCountWrite();
  Clear("AddDiamond");
}

void AddHandler::AddHeartEvent() {
  if (soundManager) soundManager->SoundPlayCash();
  if (gameManager) gameManager->HeartCountWrite();
  Clear("AddHeard");
}

void AddHandler::RemoveHeartEvent() {
  if (soundManager) soundManager->SoundPlayCrash();
  if (gameManager) gameManager->HeartCountWrite();
  Clear("RemoveHeard");
}

// The figure count is a member of GameManager rather than a stored value, and this event has no
// sound of its own.
void AddHandler::RemovePlayerEvent() {
  if (gameManager) gameManager->PlayerCountWrite();
  Clear("PlayerRemoveShow");
}

}  // namespace game
