#pragma once
// The game's sounds, synthesised in code at start: no sound files.

#include <string_view>

#include "engine/Sound.h"

namespace game {

// "exit", "click", "error", "run", "lose", "win", "crash", "cash", "diamond",
// "remove", "timer" and "music" (a seamless loop). Made once, then shared.
engine::ClipRef SoundClip(std::string_view name);

}  // namespace game
