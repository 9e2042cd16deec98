// "03Create": the level editor's scene.

#include "engine/World.h"
#include "scenes/SceneBuilders.h"
#include "scenes/Scenes.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiKit.h"

namespace game {

void BuildCreateScene() {
  MakeSoundService();
  using namespace ui;
  Label("CreateLevel.title", nullptr, {90, 700, 900, 300}, "LEVEL EDITOR\n\ncoming soon", 64, palette::kMuted);
  auto& back = MakeButton("CreateLevel.GoMenu", nullptr, {40, 50, 150, 150}, engine::UIStyle::Icon, "", "back",
                          [] { engine::W().LoadScene("01Menu"); });
  back.gameObject().tag = std::string(kEscapeTag);
}

}  // namespace game
