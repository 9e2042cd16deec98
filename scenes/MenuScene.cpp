// "01Menu": placeholder until the menu lands.

#include "engine/World.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiKit.h"

namespace game {

void BuildMenuScene() {
  MakeSoundService();
  using namespace ui;
  Label("MenuManager.title", nullptr, {90, 500, 900, 200}, "QUILLFEN", 120, palette::kInk).bold = true;
  MakeButton("Levels.startGameBtn", nullptr, {240, 1200, 600, 180}, engine::UIStyle::Primary, "PLAY", "play",
             [] { engine::W().LoadScene("02Game"); });
}

}  // namespace game
