/*
 * Registers the scenes, launches the first one and reads the live board back as letters. Launch
 * registers before it loads, because the scene is asked for by name. CurrentBoard is tied to no
 * particular scene: it searches the world's objects for a live component that is also a BoardOwner
 * and copies the first one's grid.
 */
#include "scenes/Scenes.h"

#include "engine/World.h"
#include "game/core/BoardGrid.h"
#include "game/core/BoardRule.h"
#include "game/core/SceneIds.h"
#include "game/moves/MoveControl.h"
#include "game/meta/SaveNote.h"
#include "scenes/SceneBuilders.h"

namespace game {

void RegisterScenes() {
  auto& w = engine::W();
  // One registered scene is enough to skip the whole table, so repeated launches add no
  // duplicates.
  if (!w.Scenes().empty()) return;
  w.RegisterScene(std::string(kMenuSceneName), kMenuScene, BuildMenuScene);
  w.RegisterScene(std::string(kGameSceneName), kGameScene, BuildGameScene);
  w.RegisterScene(std::string(kCreateSceneName), kCreateScene, BuildCreateScene);
  w.RegisterScene(std::string(kTestSceneName), kTestScene, BuildTestScene);
}

void Launch(std::string_view firstScene) {
  RegisterScenes();
  engine::W().LoadSceneNow(firstScene);
  StartSaveNote();
}

std::optional<BoardSnapshot> CurrentBoard() {
  for (auto& o : engine::W().Objects()) {
    if (o->destroyed()) continue;
    for (auto& c : o->components()) {
      auto* owner = dynamic_cast<BoardOwner*>(c.get());
      if (!owner || !c->alive()) continue;
      const BoardGrid& g = owner->BoardObjects();
      BoardSnapshot snap{g.width(), g.height(), {}};
      // Counts z down so that rows[0] is the top: a height of 3 gives z = 2, 1, 0.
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

}  // namespace game
