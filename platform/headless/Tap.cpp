/*
 * Finds a board cell's world position and projects it through the main camera. The board's own
 * objects give the position when there are any, since they may stand elsewhere than at the cell's
 * whole-number coordinates; otherwise cell (3, 5) is taken as world (3, 0, 5).
 */
#include "platform/headless/Tap.h"

#include "engine/Camera.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/BoardGrid.h"

namespace platform {

namespace {
// Objects that are destroyed or inactive and components no longer alive are passed over; the first
// match wins.
game::BoardOwner* SceneBoardOwner() {
  for (auto& o : engine::World::Get().Objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* owner = dynamic_cast<game::BoardOwner*>(c.get()); owner && c->alive()) return owner;
  }
  return nullptr;
}
}  // namespace

std::optional<engine::Vec2> CellScreenPoint(int x, int z, std::string* error) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) {
    *error = "no camera in this scene";
    return std::nullopt;
  }
  engine::Vec3 world{static_cast<float>(x), 0, static_cast<float>(z)};
  if (game::BoardOwner* owner = SceneBoardOwner()) {
    game::BoardGrid& back = owner->BoardBackground();
    game::BoardGrid& objects = owner->BoardObjects();
    if (back.InBounds(x, z) && back(x, z)) {
      world = back(x, z)->position();
    } else if (objects.InBounds(x, z) && objects(x, z)) {
      world = objects(x, z)->position();
    }
  }
  engine::Vec3 p = cam->WorldToScreenPoint(world);
  std::string cell = "(" + std::to_string(x) + ", " + std::to_string(z) + ")";
  // Tested before x and y, which can look valid for a point behind the camera; the negated form
  // also refuses NaN.
  if (!(p.z > 0)) {
    *error = "cell " + cell + " is behind the camera";
    return std::nullopt;
  }
  if (!(p.x >= 0 && p.x < engine::kCanvasWidth && p.y >= cam->viewportY &&
        p.y < cam->viewportY + cam->viewportHeight && p.y < engine::kCanvasHeight)) {
    *error = "cell " + cell + " is off the screen";
    return std::nullopt;
  }
  return engine::Vec2{p.x, p.y};
}

}  // namespace platform
