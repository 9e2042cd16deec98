// The editor's import panel and the way to the user's own levels.

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/editor/CreateLevel.h"
#include "game/editor/EditorRules.h"
#include "game/sound/SoundManager.h"

namespace game {

void CreateLevel::SharingDataLoadPanel() {
  if (sharingDataLoadPanel) sharingDataLoadPanel->SetActive(!sharingDataLoadPanel->activeSelf());
}

void CreateLevel::PasteSharingData(const std::string& pasted, bool unreadable) {
  if (!sharingDataLoadinputField) return;
  std::string& box = sharingDataLoadinputField->text;
  if (auto why = ImportPasteRefusal(box.size(), pasted.size(), unreadable)) {
    // The box keeps what it held; the refusal is said where the import speaks.
    engine::Log("editor: paste refused: " + *why);
    if (infoSharingDataLoadTxt) infoSharingDataLoadTxt->text = *why;
    if (soundManager) soundManager->SoundPlayError();
    return;
  }
  box += pasted;
}

void CreateLevel::SaveSharingDataLoad() {
  const std::string pasted = sharingDataLoadinputField ? sharingDataLoadinputField->text : std::string();
  const std::vector<std::string> lines = SharedLevelLines(pasted);
  if (!lines.empty()) {
    // One write for the whole import, flushed once: it is stored whole or
    // not at all, so pressing again after a failure never doubles a level.
    std::string joined;
    for (const std::string& line : lines) {
      if (!joined.empty()) joined += '\n';
      joined += line;
    }
    try {
      DataWriteRead::AppendString(joined, DataWriteRead::kMyLevelsFile);
    } catch (const engine::StorageError& e) {
      // The pasted text stays in the box, so nothing the user gave is lost.
      engine::Log(std::string("editor: import not stored: ") + e.what());
      if (infoSharingDataLoadTxt) infoSharingDataLoadTxt->text = "No level added: " + e.Reason();
      return;
    }
  }
  if (sharingDataLoadinputField) sharingDataLoadinputField->text.clear();
  if (lines.empty()) {
    if (infoSharingDataLoadTxt) infoSharingDataLoadTxt->text = "Incorrect  Data";
    return;
  }
  if (infoSharingDataLoadTxt) infoSharingDataLoadTxt->text = std::to_string(lines.size()) + " level added";
  try {
    DataWriteRead::RemoveLines(DataWriteRead::kMyLevelsFile);
    // The reload builds the board from the working file: write it first,
    // so the level under way is still there afterwards.
    SaveGame();
  } catch (const engine::StorageError& e) {
    engine::Log(std::string("editor: after the import: ") + e.what());
  }
  Invoke("ReLoad", 2);
}

// The working level is written first, as the back button and the import
// do, so what stands on the board is there on the way back.
void CreateLevel::GoMyLevels() {
  try {
    SaveGame();
  } catch (const engine::StorageError& e) {
    engine::Log(std::string("editor: the working level was not saved: ") + e.what());
  }
  engine::Prefs().SetInt(keys::kMyGame, 1);
  engine::W().LoadScene(kMenuSceneName);
}

}  // namespace game
