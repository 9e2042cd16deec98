// The swipe rule.

#include <gtest/gtest.h>

#include <optional>

#include "game/moves/Swipe.h"

namespace {

using game::DirectionName;

// Each drag starts at one fixed point and ends at that point plus the case's delta, and the
// direction found is compared with the wanted one.
TEST(Swipe, PointsAlongTheNearestAxisOrNowhere) {
  struct Case {
    const char* what;
    engine::Vec2 delta;  // canvas units, y down
    std::optional<DirectionName> want;
  };
  // The angle cases sit on both sides of the tolerance: 110.8 up or down over 200 across is about
  // 29 degrees and counts, 120.2 is about 31 and does not.
  const Case cases[] = {
      {"right", {200, 0}, DirectionName::Right},
      {"left", {-200, 10}, DirectionName::Left},
      {"screen up is the board's Up", {0, -200}, DirectionName::Up},
      {"down", {-10, 200}, DirectionName::Down},
      {"just long enough", {game::kSwipeMinLength, 0}, DirectionName::Right},
      {"too short", {game::kSwipeMinLength - 1, 0}, std::nullopt},
      {"no drag at all", {0, 0}, std::nullopt},
      {"29 degrees off the axis", {200, 200 * 0.554f}, DirectionName::Right},
      {"31 degrees off the axis", {200, 200 * 0.601f}, std::nullopt},
      {"a diagonal", {150, -150}, std::nullopt},
      {"steep but within the tolerance", {-100, -200}, DirectionName::Up},
  };
  const engine::Vec2 from{540, 800};
  for (const Case& c : cases) EXPECT_EQ(game::SwipeDirection(from, from + c.delta), c.want) << c.what;
}

}  // namespace
