#pragma once
// The game's sounds, synthesised in code: no sound files.

#include <string_view>

#include "engine/Sound.h"

namespace game {

// "exit", "click", "error", "run", "lose", "win", "crash", "cash", "diamond",
// "remove", "timer" and "music" (a seamless loop). One clip per name, shared;
// its samples are made on first use.
engine::ClipRef SoundClip(std::string_view name);

// Makes the samples of every clip now, the music first: the desktop calls
// this on a worker thread at launch, so no frame waits for them.
void PrepareSoundClips();
// The same one clip at a time, for a front end with no thread to spare (the
// browser makes one between frames): false once every clip is made.
bool PrepareNextSoundClip();

}  // namespace game
