#pragma once
// A level link: a page address whose fragment carries level records
// (index.html#levels=...). The game opens the editor's import box with them
// filled in, as if the player had pasted them there; nothing is added
// until the player presses ADD LEVELS.

#include <string>

namespace platform::web {

// Starts offering `records` (a frame hook does the rest once the editor is up).
void OfferLevels(std::string records);

}  // namespace platform::web
