#pragma once
// The symbols UI elements name in UIRect::icon, drawn as vector shapes.

#include <string_view>

#include "platform/sdl/Painter.h"

namespace platform::sdl {

// Draws `name` centred in a square of `size` canvas units. `ground` is the
// colour behind the symbol, used for the cut-outs (a lock's keyhole).
// Unknown names draw nothing and return false.
bool DrawIcon(Painter& p, std::string_view name, Vec2 centre, float size, Color ink, Color ground);

// A colour that suits the symbol on a light ground (a heart is red).
Color IconTint(std::string_view name, Color fallback);

}  // namespace platform::sdl
