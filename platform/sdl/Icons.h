#pragma once
// The symbols UI elements name in UIRect::icon, drawn as vector shapes.

#include <string_view>

#include "engine/ShapeName.h"
#include "platform/sdl/Painter.h"

namespace platform::sdl {

// A symbol by its name; nothing for a name no symbol has. An element's name
// keeps what was found, so each is looked up once.
struct Icon;
const Icon* FindIcon(std::string_view name);
const Icon* FindIcon(const engine::ShapeName& name);

// Draws the symbol centred in a square of `size` canvas units. `ground` is
// the colour behind it, used for the cut-outs (a lock's keyhole).
void DrawIcon(Painter& p, const Icon& icon, Vec2 centre, float size, Color ink, Color ground);
// The same by name: an unknown name draws nothing and returns false.
bool DrawIcon(Painter& p, std::string_view name, Vec2 centre, float size, Color ink, Color ground);

// A colour that suits the symbol on a light ground (a heart is red).
Color IconTint(const Icon& icon, Color fallback);
Color IconTint(std::string_view name, Color fallback);

}  // namespace platform::sdl
