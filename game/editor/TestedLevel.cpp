#include "game/editor/TestedLevel.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/editor/Share.h"
#include "game/sound/SoundManager.h"
#include "game/services/InterstitialAdHost_demo.h"

namespace game {

namespace {

// The working level, line 1 of the test file, with its board as it stands;
// nothing (and a log line) when it has no budget.
std::optional<RecordHead> ReadWorkingLevel(const char* whenUnreadable) {
  auto line = DataWriteRead::ReadMylevelString(1, DataWriteRead::kTestFile);
  if (!line) return std::nullopt;
  std::optional<RecordHead> head = ReadRecordHead(*line);
  if (!head) engine::Log(std::string("working level has no budget; ") + whenUnreadable);
  return head;
}

}  // namespace

void RewriteTestedBudget(int movesLeft) {
  auto level = ReadWorkingLevel("left unchanged");
  if (!level) return;
  const std::int64_t used = std::int64_t{level->moveCount} - movesLeft;
  level->moveCount = static_cast<int>(std::clamp<std::int64_t>(used, INT32_MIN, INT32_MAX));
  level->autoValue.clear();
  DataWriteRead::WriteString(WriteRecordHead(*level), DataWriteRead::kTestFile);
}

void SaveTestedLevel(std::string_view moves) {
  auto level = ReadWorkingLevel("not saved");
  if (!level) return;
  level->autoValue = moves;
  try {
    DataWriteRead::AppendString(WriteRecordHead(*level), DataWriteRead::kMyLevelsFile);
  } catch (const engine::StorageError& e) {
    // The player sees why nothing happened and stays on the won test, whose
    // level is kept in the working file, to try SAVE again.
    engine::Log(std::string("test: the level was not saved: ") + e.what());
    if (auto* share = engine::W().FindObjectOfType<Share>()) share->ShowNote("Your level could not be saved");
    if (auto* sound = SoundManager::Instance.get()) sound->SoundPlayError();
    return;
  }
  BackToEditorThroughInterstitial();
}

}  // namespace game
