// The wide layout's parts: where each part of the portrait canvas shows in
// a wide window, and the way back from a pixel to the canvas for presses.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>

#include "platform/sdl/WideLayout.h"

namespace {

using platform::sdl::ScreenLayout;

TEST(WideLayout, PortraitWindowsKeepTheLetterbox) {
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{800, 900}}) {
    const ScreenLayout l = ScreenLayout::For("02Game", w, h);
    EXPECT_FALSE(l.wide()) << w << "x" << h;
    ASSERT_EQ(l.parts().size(), 1u);
  }
}

TEST(WideLayout, EveryPartShowsInsideTheWindowWithoutOverlapAndMapsBack) {
  struct Case {
    const char* scene;
    std::size_t parts;
  } cases[] = {{"01Menu", 2}, {"02Game", 3}, {"03Create", 3}, {"04Test", 3}};
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 800}, std::pair{2560, 1080}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(w) + "x" + std::to_string(h));
      const ScreenLayout l = ScreenLayout::For(c.scene, w, h);
      ASSERT_TRUE(l.wide());
      ASSERT_EQ(l.parts().size(), c.parts);
      for (std::size_t i = 0; i < l.parts().size(); ++i) {
        const auto& p = l.parts()[i];
        EXPECT_GE(p.window.x, 0);
        EXPECT_GE(p.window.y, 0);
        EXPECT_LE(p.window.x + p.window.w, w);
        EXPECT_LE(p.window.y + p.window.h, h);
        for (std::size_t j = i + 1; j < l.parts().size(); ++j) {
          SDL_Rect cut;
          EXPECT_FALSE(SDL_IntersectRect(&p.window, &l.parts()[j].window, &cut)) << i << " and " << j;
        }
        // A press in the middle of a part lands on the canvas point drawn there.
        const engine::Vec2 middle = p.canvas.Center();
        const auto back = l.ToCanvas(p.map.ToPixels(middle), false);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, middle.x, 2);
        EXPECT_NEAR(back->y, middle.y, 2);
      }
      // The large part is larger than the portrait letterbox would show it.
      EXPECT_GT(l.parts().front().map.scale, l.whole().scale);
      // Between the parts there is nothing to press; under a cover, the whole canvas.
      EXPECT_FALSE(l.ToCanvas({static_cast<float>(w) - 1, static_cast<float>(h) - 1}, false));
      EXPECT_TRUE(l.ToCanvas({static_cast<float>(w) / 2, static_cast<float>(h) / 2}, true));
    }
  }
}

}  // namespace

#endif  // QF_HAS_DESKTOP
