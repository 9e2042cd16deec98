/*
 * Loads "04Test" for Test and "03Create" for any other value.
 */
#include "game/editor/EditorExit.h"

#include "engine/World.h"

namespace game {

void LeaveForEditorScene(EditorExit exit) {
  engine::W().LoadScene(exit == EditorExit::Test ? "04Test" : "03Create");
}

}  // namespace game
