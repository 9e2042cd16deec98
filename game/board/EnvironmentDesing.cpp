/*
 * Places copies of template objects under this object and records them in the grid the caller
 * passes. Place does the shared work for single objects and the floor fill: it turns a cell into a
 * world position, and that position into a grid index. A door also removes the floor tile beneath
 * it, so the floor has to be filled before doors are added.
 */
#include "game/board/EnvironmentDesing.h"

#include <cmath>
#include <stdexcept>

#include "engine/Random.h"
#include "engine/World.h"
#include "game/core/Types.h"

namespace game {

engine::GameObject& EnvironmentDesing::Place(const engine::ObjectRef& templ, engine::Vec3 cell, engine::Quat rotation,
                                             BoardGrid& grid) {
  if (!templ) throw std::runtime_error("board template missing");
  engine::Vec3 t = templ->position();
  // The template's own x and z shift the cell, and the grid index is cut from the sum: a template
  // at x 0.5 with cell x 3.7 gives 0.5 + 3 = 3.5, so column 3.
  tempVector3 = {t.x + std::trunc(cell.x), t.y, t.z + std::trunc(cell.z)};
  engine::GameObject& o = engine::W().Instantiate(*templ, tempVector3, rotation, &gameObject());
  tempTransform = &o;
  // Created first, then recorded: a cell outside the grid leaves the stray
  // object in the scene and fails the operation.
  grid.Set(static_cast<int>(std::trunc(tempVector3.x)), static_cast<int>(std::trunc(tempVector3.z)), &o);
  return o;
}

void EnvironmentDesing::AddStatickObject(engine::Vec3 cell, BoardGrid& grid) {
  Place(staticObject, cell, staticObject ? staticObject->rotation() : engine::Quat{}, grid);
}

void EnvironmentDesing::AddPlayerObject(engine::Vec3 cell, BoardGrid& grid) {
  Place(playerObject, cell, playerObject ? playerObject->rotation() : engine::Quat{}, grid);
}

void EnvironmentDesing::AddEnemyObject(engine::Vec3 cell, BoardGrid& grid) {
  Place(enemyObject, cell, enemyObject ? enemyObject->rotation() : engine::Quat{}, grid);
}

void EnvironmentDesing::AddDoorObject(engine::Vec3 cell, BoardGrid& grid) {
  engine::GameObject& door = Place(doorObject, cell, doorObject ? doorObject->rotation() : engine::Quat{}, grid);
  // The floor grid is the scene controller's: the editor's in the editor,
  // the level loader's in play.
  BoardGrid* background = nullptr;
  for (auto& o : engine::W().Objects()) {
    if (o->destroyed()) continue;
    for (auto& c : o->components())
      if (auto* owner = dynamic_cast<BoardOwner*>(c.get()); owner && c->alive()) background = &owner->BoardBackground();
    if (background) break;
  }
  if (!background) throw std::runtime_error("no floor grid in this scene");
  // Cut the same way as in Place, so the tile is looked up at the cell the door was recorded in.
  engine::Vec3 p = door.position();
  const int x = static_cast<int>(std::trunc(p.x)), z = static_cast<int>(std::trunc(p.z));
  engine::GameObject* tile = background->at(x, z).get();
  if (!tile) throw std::runtime_error("no floor tile under the door");
  engine::W().Destroy(*tile);
  background->Set(x, z, nullptr);
}

void EnvironmentDesing::AddAllBackgroundObject(int width, int height, BoardGrid& gridBackground) {
  // A missing floor template is skipped quietly here, while the single-object methods throw
  // through Place.
  if (!backgroundObject) return;
  for (int z = 0; z < height; ++z) {
    for (int x = 0; x < width; ++x) {
      // A quarter turn of 0, 1 or 2, never 3, so the pattern of the tiles varies.
      int k = engine::Random::Range(0, 3);
      Place(backgroundObject, {static_cast<float>(x), 0, static_cast<float>(z)},
            engine::Quat::Euler(0, 90.0f * static_cast<float>(k), 0), gridBackground);
    }
  }
}

void EnvironmentDesing::AddOneBackgroundObject(engine::Vec3 cell, BoardGrid& gridBackground) {
  Place(backgroundObject, cell, backgroundObject ? backgroundObject->rotation() : engine::Quat{}, gridBackground);
}

void EnvironmentDesing::DeleteAllChild() {
  // Walks a copy of the child list, so the loop holds even if destroying a child changes the
  // original. Children with other tags stay.
  for (auto* child : std::vector<engine::GameObject*>(gameObject().children()))
    if (child->tag == kTagBack || child->tag == kTagFence) engine::W().Destroy(*child);
}

}  // namespace game
