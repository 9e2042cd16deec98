#pragma once
// The desktop's share sheet: the shared level text goes on the system
// clipboard, to be pasted into a message, a mail or another editor.

#include "game/editor/ShareSheet.h"

namespace platform::sdl {

class ClipboardShare : public game::ShareSheet {
 public:
  std::string Open(std::string_view text, std::string_view title) override;
};

}  // namespace platform::sdl
