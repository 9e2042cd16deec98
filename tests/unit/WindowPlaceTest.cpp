// The window's kept place: what reads back as a place, and what is damage.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>

#include "platform/sdl/WindowPlace.h"

namespace {

using platform::sdl::ReadWindowPlace;
using platform::sdl::WindowPlace;
using platform::sdl::WindowPlaceText;

TEST(WindowPlace, WrittenPlacesReadBack) {
  for (const WindowPlace& p : {WindowPlace{10, 20, 540, 960, false}, WindowPlace{-1800, 0, 1920, 1080, true}}) {
    EXPECT_EQ(ReadWindowPlace(WindowPlaceText(p), 270, 480), p) << WindowPlaceText(p);
  }
}

TEST(WindowPlace, DamagedLinesAreNoPlace) {
  const char* damaged[] = {
      "",
      "window 1 2 600 700",              // no state
      "window 1 2 600 700 maximised",    // another state
      "window 1 2 6OO 700 full",         // letters for digits
      "window 1 2 100 700 windowed",     // smaller than the window may be
      "window 1 2 600 99999 windowed",   // larger than any screen
      "window 1 2 600 700 full extra",
      "place 1 2 600 700 full",
  };
  for (const char* line : damaged) EXPECT_EQ(ReadWindowPlace(line, 270, 480), std::nullopt) << line;
}

}  // namespace

#endif  // QF_HAS_DESKTOP
