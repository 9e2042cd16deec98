#pragma once
// Where the window stood when the game last closed: its size and position
// as a window, and whether it was full screen. Kept beside the player's
// store as one line, "window X Y W H full|windowed", so the next run opens
// where the player left it.

#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool fullScreen = false;
  bool operator==(const WindowPlace&) const = default;
};

inline constexpr std::string_view kWindowPlaceFile = "window.txt";

std::string WindowPlaceText(const WindowPlace& place);
// Nothing for a line that does not read as one, or a size below `minW` x `minH`.
std::optional<WindowPlace> ReadWindowPlace(std::string_view text, int minW, int minH);

}  // namespace platform::sdl
