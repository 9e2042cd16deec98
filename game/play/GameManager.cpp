#include "game/play/GameManager.h"

#include "engine/Animator.h"
#include "engine/Errors.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/editor/Share.h"
#include "game/editor/Solvability.h"
#include "game/gameplay/MoveControl.h"
#include "game/meta/MyTimer.h"
#include "game/meta/SoundManager.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/InterstitialAdHost_demo.h"
#include "game/services/RankingServices.h"

namespace game {

namespace {
constexpr int kGameScene = 1;
constexpr int kTestScene = 3;
constexpr int kScoreStep = 141;
constexpr int kLowHearts = 3;
constexpr int kHintPrice = 20;

engine::PrefStore& P() { return engine::Prefs(); }
// Stored counters stop at the 32-bit limits instead of wrapping.
void Add(std::string_view key, int delta, int def = 0) { engine::AddInt(P(), key, delta, def); }

// Pieces 2 .. last-but-one of a record, each followed by '#'.
std::string BoardPieces(const std::vector<std::string_view>& pieces) {
  std::string out;
  for (std::size_t i = 2; i + 1 < pieces.size(); ++i) {
    out += pieces[i];
    out += '#';
  }
  return out;
}

// The editor's working level as the test scene reads it back: its budget
// and its board pieces. Nothing when the file holds no level with a budget.
struct WorkingLevel {
  int budget;
  std::string board;
};

std::optional<WorkingLevel> ReadWorkingLevel(const char* whenUnreadable) {
  auto line = DataWriteRead::ReadMylevelString(1, DataWriteRead::kTestFile);
  if (!line) return std::nullopt;
  auto pieces = SplitPieces(*line, '#');
  auto budget = pieces.size() > 1 ? ParseRecordInt(pieces[1]) : std::nullopt;
  if (!budget) {
    engine::Log(std::string("working level has no budget; ") + whenUnreadable);
    return std::nullopt;
  }
  return WorkingLevel{*budget, BoardPieces(pieces)};
}
}  // namespace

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

void GameManager::Start() {
  timer = engine::W().FindObjectOfType<MyTimer>();
  soundManager = SoundManager::Instance;
  pageIndex = engine::W().ActiveSceneIndex();
  LevelWrite();
  ScoreWrite();
  HeartCountWrite();
  DiamondCountWrite();
  JoystickInfoStatus();
  if (soundManager) soundManager->SetMusicVolume(1);
  // Low on hearts with a heart ad ready: it opens without a press.
  if (P().GetInt("Heart") <= kLowHearts) AdsAndShopBtnManager::HeartAdShowIfLoaded("play start");
  if (pageIndex == kTestScene) AskFewestMoves();
}

void GameManager::OnDestroy() {
  if (solvable_) solvable_->Cancel();
}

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
  if (moveCountTxt) moveCountTxt->text = engine::Format::Plain(moveCount);
}

void GameManager::HeartCountWrite() {
  if (heartCountTxt) heartCountTxt->text = engine::Format::Plain(P().GetInt("Heart"));
}

void GameManager::DiamondCountWrite() {
  if (diamondTxt) diamondTxt->text = engine::Format::Plain(P().GetInt("Diamond"));
}

void GameManager::LevelWrite() {
  std::string shortLabel = "T";
  std::string panelLabel = "LEVEL TEST";
  if (pageIndex == kGameScene) {
    int n = P().GetInt("MyGame") != 0 ? P().GetInt("TempMyLevel", 1) : P().GetInt("TempLevel", 1);
    shortLabel = engine::Format::TwoDigits(n);
    panelLabel = "LEVEL " + shortLabel;
  }
  if (levelTxt) levelTxt->text = shortLabel;
  if (LevelPanelTxt) LevelPanelTxt->text = panelLabel;
}

void GameManager::ScoreWrite() {
  if (scoreTxt) scoreTxt->text = engine::Format::Currency(P().GetInt("Score"));
}

void GameManager::ScoreWriteEffect(int score) {
  if (scoreTxt) scoreTxt->text = engine::Format::Currency(score);
}

void GameManager::JoystickInfoStatus() {
  if (pageIndex == kGameScene) {
    if (joystickInfoBtn) joystickInfoBtn->gameObject().SetActive(true);
    bool interactable = false;
    // The price shows before it is paid, and what is missing when it cannot be.
    std::string price = engine::Format::Plain(kHintPrice);
    if (P().GetInt("MyGame") == 0 && P().GetInt("Level", 1) <= 2) {
      P().SetInt("JoystickInfo", 1);  // the first two levels guide for free
      price = "FREE";
    } else if (P().GetInt("Diamond") >= kHintPrice) {
      interactable = true;
    } else {
      P().SetInt("JoystickInfo", 0);
      price = "need " + engine::Format::Plain(kHintPrice);
    }
    if (joystickInfoBtn) joystickInfoBtn->interactable = interactable;
    SetText(hintPriceTxt, price);
    return;
  }
  P().SetInt("JoystickInfo", 0);
  if (joystickInfoBtn) joystickInfoBtn->gameObject().SetActive(false);
}

// --- win and lose ------------------------------------------------------------

void GameManager::ShowView(int index, bool shown) {
  if (!infoPanel) return;
  if (auto* view = infoPanel->child(index)) view->SetActive(shown);
}

bool GameManager::ViewShown(int index) const {
  if (!infoPanel) return false;
  auto* view = infoPanel->child(index);
  return view && view->activeSelf();
}

void GameManager::PlayWin() {
  if (soundManager) soundManager->SoundPlayWin();
}

void GameManager::LoseControl(int Decrease) {
  moveCount -= Decrease;
  if (moveCount <= 0 && !gameOver) {
    if (pageIndex == kGameScene) {
      // Everything a loss stores is saved as one.
      engine::PrefBatch batch(P());
      Add("Heart", -1);
      const int scoreBefore = P().GetInt("Score");
      if (P().GetInt("MyGame") == 0) StartCoroutine(AddScore(engine::ClampToInt(-(std::int64_t{P().GetInt("Level", 1)} + 250))));
      // The score routine decides at once: what it took is known now.
      WriteLoss(engine::ClampToInt(std::int64_t{P().GetInt("Score")} - scoreBefore));
      if (P().GetInt("Heart") <= 0) {
        ShowView(2, true);
        std::int64_t due = engine::LocalClock::NowTicks() + static_cast<std::int64_t>(kHeartRefillSeconds) *
                                                                engine::kTicksPerSecond;
        P().SetString("TimerStartTime", engine::DateBinaryText(engine::DateToBinary(due)));
        if (timer) timer->totalTime = kHeartRefillSeconds;
        Invoke("NoHeartStart", 3);
      } else {
        ShowView(1, true);
      }
      ShowView(5, true);
      ShowView(7, true);
      Invoke("LoseSoundPlay", 0.5f);
      Invoke("GameInfoPanelOpen", 2);
      StartCoroutine(RemoveHeartShow(1));
    } else {
      WriteLoss(0);
      // A budget below the fewest moves lost it, whatever was played.
      if (solvable_ && lossReason != LossReason::Enemy)
        if (std::string line = solvable_->Poll(); line.find("too few") != std::string::npos) SetText(lossWhyTxt, line);
      ShowView(1, true);
      if (infoPanel)
        if (auto* view = infoPanel->child(1))
          if (auto* c = view->child(1)) c->SetActive(false);
      ShowView(4, true);
      // RETRY is the one way to try again here; AGAIN stays for a won test.
      if (infoPanel)
        if (auto* view = infoPanel->child(4))
          if (auto* again = view->child(1)) {
            again->SetActive(false);
            // EDITOR, alone on its row now, stands in the middle of it.
            if (auto* editor = view->child(0))
              if (auto* r = editor->GetComponent<engine::UIRect>())
                r->rect.x = (engine::kCanvasWidth - r->rect.w) * 0.5f;
          }
      if (soundManager) soundManager->SoundPlayLose();
      Invoke("GameInfoPanelOpen", 2);
    }
    gameOver = true;
  }
  Invoke("MoveCountWrite", 0);
}

void GameManager::WinControl(int value) {
  playerCount -= value;
  if (playerCount <= 0 && !gameOver) {
    gameOver = true;
    if (pageIndex == kGameScene) {
      // The diamond, the score and the progress of a win are saved as one,
      // so a kill can never pay a win without moving on, or the reverse.
      engine::PrefBatch batch(P());
      PlayWin();
      const int scoreBefore = P().GetInt("Score");
      int diamonds = 0;
      if (P().GetInt("TempLevel", 1) >= P().GetInt("Level", 1) && P().GetInt("MyGame") == 0) {
        Add("Diamond", 1);
        diamonds = 1;
        StartCoroutine(AddScore(10000));
        StartCoroutine(AddDiamondShow(2, 0));
      }
      WriteWin(engine::ClampToInt(std::int64_t{P().GetInt("Score")} - scoreBefore), diamonds);
      ShowView(0, true);
      ShowView(5, true);
      ShowView(7, true);
      Level();
      Invoke("GameInfoPanelOpen", 2);
    } else {
      ShowView(3, true);
      ShowView(4, true);
      PlayWin();
      Invoke("GameInfoPanelOpen", 2);
      TestLevelNewValue();
    }
  }
  StartCoroutine(RemovePlayerShow(0));
}

void GameManager::SetText(const engine::Handle<engine::Text>& t, const std::string& text) {
  if (t) t->text = text;
}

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
  if (scoreChange < 0) cost += "    -" + engine::Format::Currency(-static_cast<std::int64_t>(scoreChange));
  SetText(lossTitleTxt, title);
  SetText(lossCostTxt, cost);
  SetText(noHeartsWhyTxt, std::string(why) + ": " + cost);
}

void GameManager::WriteWin(int scoreChange, int diamondChange) {
  std::string gain;
  if (scoreChange > 0) gain = "+" + engine::Format::Currency(scoreChange);
  if (diamondChange > 0) gain += (gain.empty() ? "" : "    ") + std::string("+") + engine::Format::Plain(diamondChange) +
                                 (diamondChange == 1 ? " diamond" : " diamonds");
  std::string note;
  if (P().GetInt("MyGame") != 0) note = "Your own levels earn no score";
  else if (diamondChange == 0) note = "A replayed level earns no score";
  else if (scoreChange <= 0) note = "A win with a bought hint earns no score";
  SetText(winGainTxt, gain);
  SetText(winNoteTxt, note);
}

void GameManager::Level() {
  if (P().GetInt("MyGame") != 0) {
    Add("MyLevel", 1, 1);
    Add("TempMyLevel", 1, 1);
    return;
  }
  if (P().GetInt("TempLevel", 1) == P().GetInt("Level", 1)) Add("Level", 1, 1);
  Add("TempLevel", 1, 1);
}

void GameManager::LevelClear(float laterTime) {
  const std::string file(DataWriteRead::kMyLevelsFile);
  int number = P().GetInt("TempMyLevel", 1);
  // Only that line goes, even when another line holds the same level.
  std::vector<std::string> lines = DataWriteRead::SplitFileLines(DataWriteRead::ReadAllString(file));
  if (number >= 1 && number <= static_cast<int>(lines.size())) {
    lines.erase(lines.begin() + (number - 1));
    std::string text;
    for (auto& l : lines) text += l + "\n";
    DataWriteRead::WriteString(text, file);
  }
  DataWriteRead::RemoveLines(file);
  if (infoTxt) infoTxt->text = "Level Deleted";
  int n = DataWriteRead::MyLevelLineCount(file);
  if (n <= 0) {
    P().SetInt("TempMyLevel", 1);
    P().SetInt("MyGame", 0);
  } else if (number >= n) {
    P().SetInt("TempMyLevel", n);
  }
  Invoke("GoMenu", laterTime);
}

void GameManager::FinishPanel() {
  PlayWin();
  GameInfoPanelOpen();
  ShowView(6, true);
  ShowView(8, false);
}

void GameManager::GameInfoPanelOpen() {
  if (soundManager) soundManager->SetMusicVolume(0.1f);
  if (infoPanel) infoPanel->SetActive(true);
}

void GameManager::GameInfoPanel() {
  GameInfoPanelOpen();
  Invoke("Refresh", 3);
}

void GameManager::InfoPanelChildHide() {
  if (!infoPanel) return;
  for (auto* view : infoPanel->children()) view->SetActive(false);
}

void GameManager::NoHeartStart() {
  if (timer) timer->Begin();
}

void GameManager::LoseSoundPlay() {
  if (soundManager) soundManager->SoundPlayLose();
}

void GameManager::Refresh() { engine::W().LoadScene(engine::W().ActiveSceneName()); }

void GameManager::RefreshBack() {
  if (P().GetInt("Heart") < 2) {
    // Restarting on the last heart loses the play with all its consequences.
    if (!gameOver) lossReason = LossReason::LastHeartRestart;
    moveCount = 0;
    LoseControl(0);
    return;
  }
  Add("Heart", -1);
  engine::W().LoadScene(engine::W().ActiveSceneName());
}

void GameManager::GoBack() { engine::W().LoadScene(engine::W().ActiveSceneIndex() == kTestScene ? "03Create" : "01Menu"); }

void GameManager::GoMenu() { engine::W().LoadScene("01Menu"); }

// --- test play and save ------------------------------------------------------

void GameManager::TestLevelNewValue() {
  auto level = ReadWorkingLevel("left unchanged");
  if (!level) return;
  int used = level->budget - moveCount;
  DataWriteRead::WriteString("#" + std::to_string(used) + "#" + level->board, DataWriteRead::kTestFile);
}

void GameManager::SaveCreateLevel() {
  auto* mc = engine::W().FindObjectOfType<MoveControl>();
  auto level = ReadWorkingLevel("not saved");
  if (!level) return;
  std::string record = (mc ? mc->moveTxtValue : std::string()) + "#" + std::to_string(level->budget) + "#" + level->board;
  try {
    DataWriteRead::AppendString(record, DataWriteRead::kMyLevelsFile);
  } catch (const engine::StorageError& e) {
    // The player sees why nothing happened and stays on the won test, whose
    // level is kept in the working file, to try SAVE again.
    engine::Log(std::string("test: the level was not saved: ") + e.what());
    if (auto* share = engine::W().FindObjectOfType<Share>()) share->ShowNote("Your level could not be saved");
    if (soundManager) soundManager->SoundPlayError();
    return;
  }
  BackToEditorThroughInterstitial();
}

// --- counter animations ------------------------------------------------------

void GameManager::SetCounterParameter(const engine::Handle<engine::Text>& counter, std::string_view parameter) {
  if (!counter) return;
  if (auto* parent = counter->gameObject().parent())
    if (auto* anim = parent->GetComponent<engine::Animator>()) anim->SetBool(parameter, true);
}

engine::Routine GameManager::AddScore(int score) {
  if (P().GetInt("TempLevel", 1) < P().GetInt("Level", 1) ||
      (P().GetInt("JoystickInfo") != 0 && P().GetInt("Level", 1) > 2))
    co_return;
  const int base = P().GetInt("Score");
  Add("Score", score);
  // What was really added: less than asked at the limits.
  const std::int64_t gained = std::int64_t{P().GetInt("Score")} - base;
  co_await engine::WaitForSeconds{1.5f};
  std::int64_t a = 0;
  while (gained >= a) {
    a += kScoreStep;
    // The last step would pass the gain: the count ends on the stored score.
    ScoreWriteEffect(engine::ClampToInt(base + std::min(a, gained)));
    co_await engine::WaitForEndOfFrame{};
  }
  ScoreWrite();
  if (soundManager) soundManager->SoundPlayCash();
  if (score > 0)
    if (auto* ranking = engine::W().FindObjectOfType<RankingServices>())
      ranking->AddScoreToLeaderboard(P().GetInt("Score"));
}

engine::Routine GameManager::AddDiamondShow(float nextTime, int diamondCount) {
  Add("Diamond", diamondCount);
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(diamondTxt, "AddDiamond");
}

engine::Routine GameManager::AddHeartShow(float nextTime, int heartCount) {
  if (timer) {
    timer->totalTime = 0;
    timer->timerStart = false;
  }
  Add("Heart", heartCount);
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(heartCountTxt, "AddHeard");
  if (ViewShown(2)) {
    // View 1 now stands for the refill, not for the heart the loss took.
    SetText(lossCostTxt, "Hearts are back: +" + engine::Format::Plain(heartCount));
    ShowView(1, true);
    ShowView(2, false);
  }
}

engine::Routine GameManager::RemoveHeartShow(float nextTime) {
  co_await engine::WaitForSeconds{nextTime};
  SetCounterParameter(heartCountTxt, "RemoveHeard");
}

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
  if (auto* anim = gameObject().GetComponent<engine::Animator>()) anim->SetBool(parameter, false);
}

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

void AddHandler::RemovePlayerEvent() {
  if (gameManager) gameManager->PlayerCountWrite();
  Clear("PlayerRemoveShow");
}

}  // namespace game
