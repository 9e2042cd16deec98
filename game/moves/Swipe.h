#pragma once
// A swipe on the board presses the direction it points in: long enough to be
// meant, and close enough to one axis to say which.

#include <optional>

#include "engine/Math.h"
#include "game/core/Types.h"

namespace game {

// Shortest swipe that counts, in canvas units (a 1080-wide portrait screen):
// about a third of a cell on the largest boards.
inline constexpr float kSwipeMinLength = 60;
// The swipe must stay within this many degrees of the nearest axis.
inline constexpr float kSwipeMaxAngle = 30;

// The direction of a drag from `from` to `to` in screen (canvas) points, y
// growing downwards; nothing when it is too short or too diagonal. The board
// camera looks at the board from the front, so screen up is the board's Up.
std::optional<DirectionName> SwipeDirection(engine::Vec2 from, engine::Vec2 to);

}  // namespace game
