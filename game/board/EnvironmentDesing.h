#pragma once
// Builds the visible board from templates under its own object and records
// each created object in the caller's grids.

#include "engine/Math.h"
#include "engine/Object.h"
#include "game/core/BoardGrid.h"

namespace game {

class EnvironmentDesing : public engine::Component {
  QF_COMPONENT(EnvironmentDesing)
 public:
  engine::ObjectRef backgroundObject;  // floor tile; child 0 is its direction marker
  engine::ObjectRef fenceObject;
  engine::ObjectRef staticObject;
  engine::ObjectRef doorObject;
  engine::ObjectRef playerObject;
  engine::ObjectRef enemyObject;
  engine::ObjectRef tempTransform;  // the object created last
  engine::Vec3 tempVector3;         // the position computed last

  // The cell comes as (x, ignored height, z); fractions are cut toward zero.
  void AddStatickObject(engine::Vec3 cell, BoardGrid& grid);
  void AddPlayerObject(engine::Vec3 cell, BoardGrid& grid);
  void AddEnemyObject(engine::Vec3 cell, BoardGrid& grid);
  // Also removes the floor tile under the door; fails when there is none.
  void AddDoorObject(engine::Vec3 cell, BoardGrid& grid);
  void AddAllBackgroundObject(int width, int height, BoardGrid& gridBackground);
  void AddOneBackgroundObject(engine::Vec3 cell, BoardGrid& gridBackground);
  void DeleteAllChild();

 private:
  engine::GameObject& Place(const engine::ObjectRef& templ, engine::Vec3 cell, engine::Quat rotation,
                            BoardGrid& grid);
};

}  // namespace game
