// The editor's test button: a level needs a door and a figure before it can
// be played through.

#include "game/core/DataWriteRead.h"
#include "game/core/Types.h"
#include "game/editor/CreateLevel.h"
#include "game/editor/EditorExit.h"

namespace game {

void CreateLevel::TestGame() {
  const LevelRecord level = WorkingLevel();
  bool door = false, player = false;
  for (const LevelObject& o : level.objects) {
    door = door || o.kind == ObjectName::Door;
    player = player || o.kind == ObjectName::Player;
  }
  if (door && player) {
    DataWriteRead::WriteString(WriteLevelRecord(level), DataWriteRead::kTestFile);
    LeaveForEditorScene(EditorExit::Test);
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
