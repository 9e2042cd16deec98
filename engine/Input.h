#pragma once
// Pointer and key state of the current frame, fed by the front end or the
// driver before the frame runs.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine::Input {

// A primary pointer press in this frame at a canvas point.
void PressPointer(Vec2 canvasPoint);
bool PointerPressedThisFrame();
Vec2 PointerPosition();
// Keys pressed in this frame, by their desktop names ("Left", "Escape", ...).
void PressKey(std::string name);
bool KeyPressedThisFrame(std::string_view name);
// Called by the frame loop's end to clear this frame's presses.
void EndFrame();

}  // namespace engine::Input
