// How texts are laid into their boxes: a caption that misses its box by a
// few pixels (a small window's hinting makes it a little wider than the
// canvas meant) is drawn a little smaller on one line, while a text much
// wider than its box still wraps at its blanks.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/Text.h"
#include "tests/support/ScratchDir.h"

namespace {

class TextFit : public ::testing::Test {
 protected:
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

TEST_F(TextFit, ANearMissShrinksOnOneLineAndALongTextWraps) {
  platform::sdl::TextRenderer text(renderer);
  if (!text.available()) GTEST_SKIP() << "no font installed";
  const std::string caption = "LEAVE  -1 HEART";
  const int px = 20;
  const int natural = text.Width(caption, true, px);
  ASSERT_GT(natural, 0);

  struct Case {
    const char* what;
    int maxW;
    std::size_t lines;
    bool smaller;
  };
  const Case cases[] = {
      {"room to spare", natural + 10, 1, false},
      {"exactly its width", natural, 1, false},
      {"a few pixels short", natural * 96 / 100, 1, true},
      {"far too narrow", natural * 6 / 10, 2, false},
  };
  for (const Case& c : cases) {
    const auto& layout = text.Fit(caption, true, px, c.maxW, 200);
    EXPECT_EQ(layout.lines.size(), c.lines) << c.what;
    EXPECT_EQ(layout.px < px, c.smaller) << c.what << ": drawn at " << layout.px;
    for (int w : layout.widths) EXPECT_LE(w, c.maxW) << c.what;
  }
}

// The faces the game opens on a worker at its start measure and wrap every
// text as faces the renderer opens itself; a renderer made later, with none
// left waiting, opens its own again.
TEST_F(TextFit, FacesOpenedAheadMeasureAsFacesOpenedInLine) {
  struct Sample {
    std::string text;
    bool bold;
    int px;
  };
  const Sample samples[] = {
      {"QUILLFEN", true, 54}, {"Slide every figure home", false, 18}, {"MORE GAMES", true, 20},
      {"18 / 100", false, 13}, {"LEAVE  -1 HEART", true, 23},
  };
  auto measure = [&](platform::sdl::TextRenderer& text) {
    std::string out;
    for (const Sample& s : samples) {
      out += std::to_string(text.Width(s.text, s.bold, s.px)) + ' ';
      const auto& layout = text.Fit(s.text, s.bold, s.px, 90, 60);
      out += std::to_string(layout.px) + 'x' + std::to_string(layout.lines.size()) + ' ';
    }
    return out;
  };
  std::string inLine;
  {
    platform::sdl::TextRenderer text(renderer);
    if (!text.available()) GTEST_SKIP() << "no font installed";
    inLine = measure(text);
  }
  for (int round = 0; round < 2; ++round) {
    platform::sdl::OpenFacesAhead();
    platform::sdl::TextRenderer ahead(renderer);
    ASSERT_TRUE(ahead.available());
    EXPECT_EQ(measure(ahead), inLine) << "round " << round;
    // Asked again while a renderer has the faces: nothing is opened twice.
    platform::sdl::OpenFacesAhead();
    platform::sdl::TextRenderer later(renderer);
    EXPECT_EQ(later.path(true), ahead.path(true));
    EXPECT_EQ(measure(later), inLine) << "round " << round;
  }
}

// A face reads its font file through a read-only mapping, whose pages the
// renderer gives back after each frame that read them; what cannot be
// mapped (nothing there, a folder, an empty file) gives no mapping, and the
// face is then opened over the file read as it goes.
TEST(FontFile, MapsARegularFileWholeAndNothingElse) {
  scratch::ScratchDir dir("qf-font");
  const std::filesystem::path bytes = dir.path / "bytes.ttf", empty = dir.path / "empty.ttf";
  std::ofstream(bytes, std::ios::binary) << std::string("\0\1\0\0font", 8);
  std::ofstream(empty, std::ios::binary) << "";

  const platform::sdl::FontFile file = platform::sdl::FontFile::Map(bytes.string());
  ASSERT_TRUE(file.mapped());
  ASSERT_EQ(file.size(), 8u);
  EXPECT_EQ(std::string(static_cast<const char*>(file.data()), file.size()), std::string("\0\1\0\0font", 8));
  // Pages given back after a frame read as before.
  file.Release();
  EXPECT_EQ(std::string(static_cast<const char*>(file.data()), file.size()), std::string("\0\1\0\0font", 8));

  for (const std::filesystem::path& p : {dir.path / "missing.ttf", dir.path, empty}) {
    const platform::sdl::FontFile none = platform::sdl::FontFile::Map(p.string());
    EXPECT_FALSE(none.mapped()) << p;
    EXPECT_EQ(none.size(), 0u) << p;
  }
}

}  // namespace

#endif
