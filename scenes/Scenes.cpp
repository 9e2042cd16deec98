#include "scenes/Scenes.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/BoardGrid.h"
#include "game/core/BoardRule.h"
#include "game/gameplay/MoveControl.h"
#include "scenes/SceneBuilders.h"

namespace game {

void RegisterScenes() {
  auto& w = engine::W();
  if (!w.Scenes().empty()) return;
  w.RegisterScene("01Menu", 0, BuildMenuScene);
  w.RegisterScene("02Game", 1, BuildGameScene);
  w.RegisterScene("03Create", 2, BuildCreateScene);
  w.RegisterScene("04Test", 3, BuildTestScene);
}

void Launch(std::string_view firstScene) {
  RegisterScenes();
  engine::W().LoadSceneNow(firstScene);
}

std::optional<BoardSnapshot> CurrentBoard() {
  for (auto& o : engine::W().Objects()) {
    if (o->destroyed()) continue;
    for (auto& c : o->components()) {
      auto* owner = dynamic_cast<BoardOwner*>(c.get());
      if (!owner || !c->alive()) continue;
      const BoardGrid& g = owner->BoardObjects();
      BoardSnapshot snap{g.width(), g.height(), {}};
      for (int z = g.height() - 1; z >= 0; --z) {
        std::string row;
        for (int x = 0; x < g.width(); ++x) {
          switch (KindOf(g(x, z).get())) {
            case CellKind::Empty: row += '.'; break;
            case CellKind::Door: row += 'D'; break;
            case CellKind::Player: row += 'P'; break;
            case CellKind::Static: row += 'S'; break;
            case CellKind::Enemy: row += 'E'; break;
          }
        }
        snap.rows.push_back(std::move(row));
      }
      return snap;
    }
  }
  return std::nullopt;
}

namespace {

bool PressElement(engine::GameObject* element) {
  if (!element || !engine::UI::Pressable(*element)) return false;
  // A key does what a press on its control would: nothing while a panel or an
  // ad's card lies over it.
  if (auto* r = element->GetComponent<engine::UIRect>(); r && engine::UI::HitTest(r->rect.Center()) != element)
    return false;
  auto* b = element->GetComponent<engine::Button>();
  if (!b) return false;
  b->Press();
  b->Click();
  b->Release();
  return true;
}

int DirectionOfKey(std::string_view key) {
  if (key == "Left" || key == "A" || key == "a") return 0;
  if (key == "Right" || key == "D" || key == "d") return 1;
  if (key == "Up" || key == "W" || key == "w") return 2;
  if (key == "Down" || key == "S" || key == "s") return 3;
  return -1;
}

}  // namespace

bool HandleKey(std::string_view key) {
  int dir = DirectionOfKey(key);
  if (dir >= 0) return PressElement(engine::W().FindByName("Movement.buttons/" + std::to_string(dir)));
  if (key == "Escape") {
    // The topmost usable back control: a panel's own back comes after the scene's.
    auto& objects = engine::W().Objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      if (!(*it)->destroyed() && (*it)->tag == kEscapeTag && engine::UI::Pressable(**it)) return PressElement(it->get());
  }
  return false;
}

}  // namespace game
