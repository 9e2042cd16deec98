#pragma once
// The game's sounds, synthesised in code: no sound files.

#include <functional>
#include <string_view>

#include "engine/Sound.h"

namespace game {

// "exit", "click", "error", "run", "lose", "win", "crash", "cash", "diamond",
// "remove", "timer" and "music" (a seamless loop). One clip per name, shared;
// its samples are made on first use.
engine::ClipRef SoundClip(std::string_view name);

// Makes the samples of every effect now (the music is made as it plays):
// the desktop calls this on a worker thread after its first frame, so no
// frame waits for them. `made`, when given, gets each clip as soon as its
// samples are there, on the same thread.
void PrepareSoundClips(const std::function<void(const engine::AudioClip&)>& made = {});
// The same one clip at a time, for a front end with no thread to spare (the
// browser makes one between frames): false once every clip is made.
bool PrepareNextSoundClip(const std::function<void(const engine::AudioClip&)>& made = {});

}  // namespace game
