/*
 * Runs the level selector on either the user's own levels or the built-in ones, as the kMyGame
 * preference says. Start loads the list's size, the limit levelMaks and the last chosen level. The
 * arrows move levelActive in coroutines that run until their flag is cleared or an end is reached,
 * and LevelValueWrite redraws after each step. StartGame stores the choice and loads the game
 * scene.
 */
#include "game/meta/Levels.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/meta/MyTimer.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
engine::PrefStore& P() { return engine::Prefs(); }

void SetShown(const engine::Handle<engine::Button>& b, bool shown) {
  if (b) b->gameObject().SetActive(shown);
}

int CountOf(bool own) {
  try {
    return own ? DataWriteRead::MyLevelLineCount(DataWriteRead::kMyLevelsFile) : DataWriteRead::GameLevelLineCount();
  } catch (const std::exception& e) {
    // Unreadable: nothing to choose from, and the file stays as it is.
    engine::Log(std::string("error: level list unreadable: ") + e.what());
    return 0;
  }
}
}  // namespace

void Levels::RegisterOperations() {
  Expose("LevelValueWrite", &Levels::LevelValueWrite);
  Expose("LevelNext", &Levels::LevelNext);
  Expose("LevelNextFalse", &Levels::LevelNextFalse);
  Expose("LevelPreview", &Levels::LevelPreview);
  Expose("LevelPreviewFalse", &Levels::LevelPreviewFalse);
  Expose("StartGame", &Levels::StartGame);
  Expose("HeartStatue", &Levels::HeartStatue);
}

void Levels::Start() {
  soundManager = SoundManager::Instance;
  timer = gameObject().GetComponent<MyTimer>();
  // Runs before LevelValueWrite because it can show the start button, which LevelValueWrite then
  // hides again when the list is empty.
  HeartStatue();
  if (P().GetInt(keys::kMyGame) != 0) {
    levelCount = CountOf(true);
    levelMaks = P().GetInt(keys::kMyLevel, 1);
    // A stored level past the end falls back to the last one: 9 with 5 levels gives 5, and an
    // empty list gives 0.
    levelActive = std::min(P().GetInt(keys::kTempMyLevel, 1), levelCount);
  } else {
    levelCount = CountOf(false);
    levelMaks = P().GetInt(keys::kLevel, 1);
    levelActive = std::min(P().GetInt(keys::kTempLevel, 1), levelCount);
  }
  LevelValueWrite();
}

// The order of the cases matters: the empty list comes first, and a single choice hides both
// arrows before the first and last positions are told apart. With levelMaks 6 and levelCount 5,
// level 5 shows only the back arrow.
void Levels::LevelValueWrite() {
  if (levelValueTxt) levelValueTxt->text = engine::Format::Plain(levelActive) + "/" + engine::Format::Plain(levelCount);
  if (levelCount == 0) {
    SetShown(levelPreviewBtn, false);
    SetShown(levelNextBtn, false);
    SetShown(startGameBtn, false);
    if (levelValueTxt) levelValueTxt->text = "0";
  } else if (levelCount == 1 || levelMaks == 1) {
    SetShown(levelPreviewBtn, false);
    SetShown(levelNextBtn, false);
  } else if (levelMaks > 1 && levelActive == 1) {
    SetShown(levelPreviewBtn, false);
    SetShown(levelNextBtn, true);
  } else if (levelActive == levelMaks || levelActive == levelCount) {
    SetShown(levelPreviewBtn, true);
    SetShown(levelNextBtn, false);
  } else {
    SetShown(levelPreviewBtn, true);
    SetShown(levelNextBtn, true);
  }
}

void Levels::Click() {
  if (soundManager) soundManager->SoundPlayClick();
}

void Levels::LevelNext() {
  // Set before the routine starts, since its loop tests the flag first.
  nextLevel = true;
  StartCoroutine(NextSteps());
}

void Levels::LevelNextFalse() { nextLevel = false; }

void Levels::LevelPreview() {
  previewLevel = true;
  StartCoroutine(PreviewSteps());
}

void Levels::LevelPreviewFalse() { previewLevel = false; }

engine::Routine Levels::NextSteps() {
  while (nextLevel) {
    // Both limits hold: with levelMaks 6 and levelCount 5, stepping stops at 5. The flag is read
    // again after each wait, so clearing it ends the stepping.
    if (levelActive > 0 && levelActive < levelMaks && levelActive < levelCount) {
      Click();
      ++levelActive;
      LevelValueWrite();
      co_await stepWait_;
    } else {
      nextLevel = false;
    }
  }
}

engine::Routine Levels::PreviewSteps() {
  while (previewLevel) {
    if (levelActive > 1 && levelActive <= levelMaks && levelActive <= levelCount) {
      Click();
      --levelActive;
      LevelValueWrite();
      co_await stepWait_;
    } else {
      previewLevel = false;
    }
  }
}

void Levels::StartGame() {
  Click();
  // Stored before the scene loads, under the key Start reads back for the same list.
  P().SetInt(P().GetInt(keys::kMyGame) != 0 ? keys::kTempMyLevel : keys::kTempLevel, levelActive);
  engine::W().LoadScene(kGameSceneName);
}

void Levels::HeartStatue() {
  if (P().GetInt(keys::kHeart) <= 0) {
    float left = 0;
    // A missing or damaged due moment would otherwise block play for good:
    // it counts as due now, so the refill comes on the next running frame.
    if (auto binary = engine::ParseDateBinary(P().GetString(keys::kTimerStartTime))) {
      const std::int64_t due = engine::DateFromBinary(*binary);
      const std::int64_t now = engine::LocalClock::NowTicks();
      // Ticks are turned into seconds as double; a due moment 30 seconds ahead gives 30, and one
      // already past gives a negative value.
      left = static_cast<float>(static_cast<double>(due - now) / static_cast<double>(engine::kTicksPerSecond));
    }
    // The refill never takes longer than its period: a clock set back, or a
    // due moment stored far ahead, counts as a full period left.
    left = std::min(left, kHeartRefillSeconds);
    if (timer) {
      timer->Begin(left);
    }
    SetShown(startGameBtn, false);
    if (adsPanel) adsPanel->SetActive(true);
  } else {
    SetShown(startGameBtn, true);
    if (adsPanel) adsPanel->SetActive(false);
  }
}

}  // namespace game
