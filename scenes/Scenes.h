#pragma once
// The four scenes and what the front ends need of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// "01Menu" (0), "02Game" (1), "03Create" (2), "04Test" (3).
void RegisterScenes();
// A launch as on the device: registers the scenes and builds the first one.
void Launch(std::string_view firstScene = "01Menu");

struct BoardSnapshot {
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;  // top row (z = height - 1) first; D, P, S, E or .
};
// The grid of the active scene's board owner (the level loader in play, the
// editor in the editor), or nothing.
std::optional<BoardSnapshot> CurrentBoard();

// A key press as the desktop maps it: arrows and WASD press the direction
// button of that direction when it is usable, Escape the scene's back control.
// Returns false when the key does nothing here.
bool HandleKey(std::string_view key);

// Tag of the element that Escape presses in a scene.
inline constexpr std::string_view kEscapeTag = "EscapeControl";

}  // namespace game
