#pragma once
// The desktop's link opener: xdg-open, started without a shell, takes the
// address as its one argument and passes it to the desktop's browser.

#include "game/meta/LinkOpener.h"

namespace platform::sdl {

class XdgOpener : public game::LinkOpener {
 public:
  void Open(std::string_view url, Failed failed) override;
};

}  // namespace platform::sdl
