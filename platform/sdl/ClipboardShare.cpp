/*
 * Copies text to the clipboard through SDL and returns a message for either outcome.
 */
#include "platform/sdl/ClipboardShare.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"
#include "game/editor/EditorRules.h"

namespace platform::sdl {

std::string ClipboardShare::Open(std::string_view text, std::string_view /*title*/) {
  // A string_view need not end in a null, which SDL needs, hence the temporary string.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    engine::Log(std::string("share: the clipboard did not take the text (") + SDL_GetError() + ")");
    return "Could not copy the levels";
  }
  return game::CopiedNote(text);
}

}  // namespace platform::sdl
