/*
 * Turns a drag into one of four directions by its longer axis, or into nothing when it is short or
 * slanted.
 */
#include "game/moves/Swipe.h"

#include <cmath>

namespace game {

std::optional<DirectionName> SwipeDirection(engine::Vec2 from, engine::Vec2 to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float ax = std::abs(dx), ay = std::abs(dy);
  if (std::hypot(dx, dy) < kSwipeMinLength) return std::nullopt;
  const float tolerance = std::tan(kSwipeMaxAngle * engine::kPi / 180.0f);
  if (ax >= ay) {
    // tan(30°) is about 0.577, so a 100-unit sideways drag may drift 57 units up or down.
    if (ay > ax * tolerance) return std::nullopt;
    return dx > 0 ? DirectionName::Right : DirectionName::Left;
  }
  if (ax > ay * tolerance) return std::nullopt;
  return dy < 0 ? DirectionName::Up : DirectionName::Down;
}

}  // namespace game
