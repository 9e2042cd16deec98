#pragma once
// What the page's own tests read of the running game (window.qfState() in
// the page): the scene, the stored counters, every named UI element with
// where it stands on the page, and where a board cell is. Page points are
// CSS pixels from the canvas's top left corner.

#include <SDL.h>

#include <string>

namespace platform::web {

std::string StateJson(SDL_Window* window);
// {"x": .., "y": ..} of board cell (x, z), or {"error": ...}.
std::string CellJson(SDL_Window* window, int x, int z);

}  // namespace platform::web
