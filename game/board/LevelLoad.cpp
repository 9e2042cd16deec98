/*
 * Chooses a level record by scene and saved keys, builds the board from it and hands the move and
 * player counts to the game manager. Start finds the objects it works with and runs LevelDataRead,
 * which passes the text to BuildBoard. Failures part in two: a storage error while reading leaves
 * the levels alone, while a record that cannot be built may cost the player's own level. Small
 * components at the end centre the camera on the loaded width, colour an object at random and
 * remove one after a delay.
 */
#include "game/board/LevelLoad.h"

#include <stdexcept>

#include "engine/Camera.h"
#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/core/BestMoves.h"
#include "game/core/DataWriteRead.h"
#include "game/sound/SoundManager.h"
#include "game/core/LevelRecord.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/play/GameManager.h"

namespace game {

namespace {
}

void LevelLoad::RegisterOperations() {
  Expose("LevelDataRead", &LevelLoad::LevelDataRead);
  Expose("DeleteConfirm", &LevelLoad::DeleteConfirm);
  Expose("DeleteConfirmClose", &LevelLoad::DeleteConfirmClose);
}

// The trash asks first, as the menu's reset does: one click must not take
// a level the player made.
void LevelLoad::DeleteConfirm() {
  if (auto* sound = SoundManager::Instance.get()) sound->SoundPlayClick();
  if (deleteConfirm) deleteConfirm->SetActive(true);
}

void LevelLoad::DeleteConfirmClose() {
  if (auto* sound = SoundManager::Instance.get()) sound->SoundPlayClick();
  if (deleteConfirm) deleteConfirm->SetActive(false);
}

// The lookups and the scene index come first because LevelDataRead relies on them. A lookup gives
// null when no active object has the component, hence the checks further on.
void LevelLoad::Start() {
  gameManager = engine::W().FindObjectOfType<GameManager>();
  environmentDesing = engine::W().FindObjectOfType<EnvironmentDesing>();
  pageIndex = engine::W().ActiveSceneIndex();
  LevelDataRead();
}

void LevelLoad::LevelDataRead() {
  auto& prefs = engine::Prefs();
  std::optional<std::string> record;
  bool ownLevel = false;
  try {
    // Tested before the keys, so this scene reads its own file whatever kMyGame holds. ownLevel
    // stays false, so a bad record here does not lead to LevelClear.
    if (pageIndex == kTestScene) {
      record = DataWriteRead::ReadMylevelString(1, DataWriteRead::kTestFile);
      if (relaodLevelBtn) relaodLevelBtn->SetActive(true);
    } else if (prefs.GetInt(keys::kMyGame) != 0) {
      // Set before the read, so that a storage error still picks the right message.
      ownLevel = true;
      if (deletedLevelBtn) deletedLevelBtn->SetActive(true);
      if (shareLevelBtn) shareLevelBtn->SetActive(true);
      record = DataWriteRead::ReadMylevelString(prefs.GetInt(keys::kTempMyLevel, 1), DataWriteRead::kMyLevelsFile);
    } else {
      record = DataWriteRead::ReadGameLevelString(prefs.GetInt(keys::kTempLevel, 1));
    }
  } catch (const engine::StorageError& e) {
    engine::Log(std::string("level file cannot be read: ") + e.what());
    FileUnreadable(ownLevel);
    return;
  }

  // No record and an empty one are treated alike: no board is built, and the finish panel is asked
  // for instead of an error.
  if (!record || record->empty()) {
    if (gameManager) gameManager->FinishPanel();
    return;
  }
  try {
    // More than parse errors end in the catch below: a missing template or a door with no floor
    // tile under it does too.
    BuildBoard(*record);
  } catch (const std::exception& e) {
    engine::Log(std::string("level cannot be read: ") + e.what());
    Unreadable(ownLevel);
  }
}

void LevelLoad::BuildBoard(const std::string& text) {
  RecordReadResult read = ReadLevelRecord(text);
  const LevelRecord& r = read.record;
  autoValue = r.autoValue;
  // A damaged record is still built as far as it was read: one header value is enough for the move
  // count, three and a valid size for the board.
  if (read.headerRead >= 1) {
    moveCount = r.moveCount;
    if (gameManager) {
      gameManager->moveCount = moveCount;
      gameManager->levelBudget = moveCount;
      // The built-in hints are shortest solutions; an own level's is only
      // the way it was first won.
      gameManager->fewestMoves = engine::Prefs().GetInt(keys::kMyGame) == 0 ? FewestMovesOf(text) : 0;
      gameManager->MoveCountWrite();
    }
  }
  if (read.headerRead >= 3 && read.sizeValid) {
    width = r.width;
    height = r.height;
    grid = BoardGrid(width, height);
    gridBackground = BoardGrid(width, height);
    if (!environmentDesing) throw std::runtime_error("no board builder in the scene");
    // The floor goes in before the objects, because a door removes the tile at its cell and throws
    // if there is none.
    environmentDesing->AddAllBackgroundObject(width, height, gridBackground);
    for (const LevelObject& o : r.objects) {
      engine::Vec3 cell{static_cast<float>(o.x), 0, static_cast<float>(o.z)};
      switch (o.kind) {
        case ObjectName::Door: environmentDesing->AddDoorObject(cell, grid); break;
        case ObjectName::Static: environmentDesing->AddStatickObject(cell, grid); break;
        case ObjectName::Player:
          playerCount += 1;
          environmentDesing->AddPlayerObject(cell, grid);
          break;
        case ObjectName::Enemy: environmentDesing->AddEnemyObject(cell, grid); break;
      }
    }
  }
  // Thrown before the player count is passed on, so a record with a read error never sets the
  // manager's count.
  if (!read.ok()) throw std::runtime_error(std::string(RecordErrorText(read.error)));
  if (gameManager) {
    gameManager->playerCount = playerCount;
    gameManager->PlayerCountWrite();
  }
}

void LevelLoad::Unreadable(bool ownLevel) {
  if (infoText) infoText->gameObject().SetActive(true);
  std::string message = "Incorrect  Data.\nLevel deleted";
  if (gameManager) {
    if (ownLevel) {
      try {
        gameManager->LevelClear(2.0f);
      } catch (const engine::StorageError& e) {
        // The file may be read but not written: the level is still there,
        // and the screen must not claim otherwise.
        engine::Log(std::string("level not deleted: ") + e.what());
        message = "Incorrect  Data.\nLevel not deleted";
        gameManager->Invoke("GoMenu", 2.0f);
      }
    } else {
      gameManager->Invoke("GoMenu", 2.0f);
    }
  }
  // Set last, since a failed LevelClear changes the wording.
  if (infoText) infoText->text = message;
}

// The file itself could not be read (a folder or a pipe in its place, no
// permission), so nothing is known to be wrong with any level in it: it is
// left alone, and no key changes. Deleting a level here could lose them all.
void LevelLoad::FileUnreadable(bool ownLevel) {
  if (deletedLevelBtn) deletedLevelBtn->SetActive(false);
  if (shareLevelBtn) shareLevelBtn->SetActive(false);
  if (infoText) {
    infoText->gameObject().SetActive(true);
    infoText->text = ownLevel ? "Your levels cannot be read.\nNothing was changed."
                              : "The level being edited cannot be read.\nNothing was changed.";
  }
  if (gameManager) gameManager->Invoke("GoMenu", 2.0f);
}

void CameraPos::Start() {
  levelLoad = engine::W().FindObjectOfType<LevelLoad>();
  if (!levelLoad) return;
  width = static_cast<float>(levelLoad->width);
  engine::GameObject& self = gameObject();
  engine::Vec3 p = self.position();
  // Columns run from 0 to width - 1, so their middle is 3 for a width of 7 and 3.5 for 8. The
  // width is read once, so the level has to be loaded before this runs.
  p.x = (width - 1) * 0.5f;
  self.SetPosition(p);
}

void RandomColor::Start() {
  auto* mat = gameObject().GetComponent<engine::MeshRenderer>();
  if (!mat) return;
  float r = engine::Random::Range(0.0f, 1.0f);
  float g = engine::Random::Range(0.0f, 1.0f);
  float b = engine::Random::Range(0.0f, 1.0f);
  mat->emission = engine::Color{r, g, b, 1} * 1.0f;
  mat->textureOffset = {engine::Random::Range(0.1f, 0.2f), engine::Random::Range(0.1f, 0.2f)};
}

// The delay is requested at Start, not when the object is created.
void Destory::Start() { engine::W().Destroy(gameObject(), destoryTime); }

}  // namespace game
