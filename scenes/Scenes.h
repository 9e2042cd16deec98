#pragma once
// The four scenes and what the front ends need of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/core/SceneIds.h"

namespace engine {
class GameObject;
}

namespace game {

// "01Menu" (0), "02Game" (1), "03Create" (2), "04Test" (3).
void RegisterScenes();
// A launch as on the device: registers the scenes and builds the first one.
void Launch(std::string_view firstScene = kMenuSceneName);

struct BoardSnapshot {
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;  // top row (z = height - 1) first; D, P, S, E or .
};
// The grid of the active scene's board owner (the level loader in play, the
// editor in the editor), or nothing.
std::optional<BoardSnapshot> CurrentBoard();

// --- keys, pointer and swipes: what the desktop and the driver both deliver ---

// What a key press did.
enum class KeyAnswer {
  Done,      // pressed a control or moved the focus (or a press was kept)
  Refused,   // the control is there but not usable: it shakes
  Nothing,   // the key does nothing in this state
  Unknown,   // not a key the game knows
};

// The key names the game knows, as the desktop maps them.
const std::vector<std::string_view>& KeyNames();

// A key press: arrows and WASD press the direction button of that direction
// (and step the menu's level select), Enter and Space the focused control or
// the open panel's main button, R restart, H the hint, Tab and Shift+Tab move
// the focus ring over the usable controls, Escape closes the open panel or
// presses the scene's back control.
KeyAnswer PressKey(std::string_view key);
// The same, true when Done.
bool HandleKey(std::string_view key);

// A game controller's button: "Left", "Right", "Up", "Down" (the d-pad, and
// the stick pushed that way) slide the figures and step the level select as
// the arrow keys do, and move the focus ring where no direction does
// anything (a result panel, the back menu, the settings); "A" presses as
// Enter does, "B" goes back as Escape does, "Start" opens the back menu of a
// level (as Escape; elsewhere it closes or goes back the same way).
KeyAnswer PressPadButton(std::string_view button);
const std::vector<std::string_view>& PadButtonNames();

// The primary pointer (mouse or touch) at a canvas point. A press goes to the
// control under it; a press and release on the board with no control under
// it is a swipe, which presses the direction it points in. Returns the
// control that took the press, if any.
engine::GameObject* PointerDown(engine::Vec2 canvasPoint);
void PointerUp(engine::Vec2 canvasPoint);
// The pointer is gone without a release over anything (the window lost focus).
void PointerCancel();
// A control is held down by the pointer now (hold-to-step controls run).
bool PointerHeld();

// Tag of the element that Escape presses in a scene. A panel that closes
// carries its close control with this tag too: Escape presses the topmost one
// a person could reach, so an open panel closes before the scene goes back.
inline constexpr std::string_view kEscapeTag = "EscapeControl";
// Tag of a panel's main button (NEXT, RETRY, PLAY, ...): what Enter presses.
// A control may carry both roles, its tag naming them separated by a blank.
inline constexpr std::string_view kMainTag = "MainControl";
// Tag of a control whose children drop open as a menu (the back menu): while
// any of them can be pressed, Tab stays among them.
inline constexpr std::string_view kFocusGroupTag = "FocusGroup";
// The layer an ad card is kept on over every scene (engine::World::KeepOnTop).
inline constexpr int kCardLayer = 1;

// Tag of a control that Tab reaches right after the main control, before the
// rest (the menu's level arrows after PLAY).
inline constexpr std::string_view kFocusNextTag = "FocusNext";

}  // namespace game
