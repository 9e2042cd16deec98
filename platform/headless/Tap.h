#pragma once
// Where the driver's `tap X Z` presses: the screen point at which the scene's
// camera shows the centre of board cell (X, Z).

#include <optional>
#include <string>

#include "engine/Math.h"

namespace platform {

// The cell's floor tile, else what stands on it, else the world point (X, 0, Z),
// through the main camera. Nothing (and the reason) when there is no camera or
// the point falls outside the camera's part of the screen.
std::optional<engine::Vec2> CellScreenPoint(int x, int z, std::string* error);

}  // namespace platform
