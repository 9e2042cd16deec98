// The editor's test button: a level needs a door and a figure before it can
// be played through.

#include "engine/Errors.h"
#include "engine/Log.h"
#include "game/core/DataWriteRead.h"
#include "game/core/Types.h"
#include "game/editor/CreateLevel.h"
#include "game/services/InterstitialAdHost_demo.h"

namespace game {

void CreateLevel::TestGame() {
  const LevelRecord level = WorkingLevel();
  bool door = false, player = false;
  for (const LevelObject& o : level.objects) {
    door = door || o.kind == ObjectName::Door;
    player = player || o.kind == ObjectName::Player;
  }
  if (door && player) {
    try {
      DataWriteRead::WriteString(WriteLevelRecord(level), DataWriteRead::kTestFile);
    } catch (const engine::StorageError& e) {
      // The test scene plays the file: without it there is nothing to test.
      engine::Log(std::string("editor: the level for the test was not written: ") + e.what());
      if (infoTxt) infoTxt->text = "Error :\nThe level could not be saved";
      return;
    }
    OpenTestThroughInterstitial();
  } else if (door) {
    if (infoTxt) infoTxt->text = "Error :\nAdd Player Object";
    PlayerAddBtn();
  } else if (player) {
    if (infoTxt) infoTxt->text = "Error :\nAdd Exit Object";
    DoorAddBtn();
  } else {
    if (infoTxt) {
      infoTxt->text = "Error :\nAdd Player Object ";
      infoTxt->text += "\nAdd Exit Object";
    }
    DoorAddBtn();
  }
}

}  // namespace game
