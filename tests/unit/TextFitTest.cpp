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

// A window's first frame hands its texts to a worker, which measures and
// draws them while the frame paints the rest: what the frame fits and draws
// is what it fits and draws measuring every line itself, pixel for pixel,
// whether the worker is ahead, asked in between for texts (and sizes) it was
// not given, or left with texts the frame never drew.
TEST_F(TextFit, LinesPreparedOnAWorkerFitAndDrawAsLinesMadeInLine) {
  using platform::sdl::TextRenderer;
  struct Sample {
    std::string text;
    bool bold;
    int px, maxW, maxH;
    SDL_Color ink;
  };
  const Sample samples[] = {
      {"QUILLFEN", true, 54, 300, 80, {38, 44, 66, 255}},
      {"Slide every figure home", false, 18, 300, 30, {120, 130, 150, 255}},
      {"PLAY", true, 20, 200, 60, {255, 255, 255, 255}},
      {"MORE GAMES", true, 20, 118, 40, {38, 44, 66, 255}},  // a little too wide: drawn smaller
      {"TWO LINES\nOF TEXT", true, 16, 300, 60, {200, 60, 60, 255}},
      {"a caption much wider than its box wraps", false, 15, 120, 90, {20, 20, 20, 255}},
      {"18 / 100", false, 13, 300, 20, {90, 90, 90, 255}},
  };
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 520, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(soft, nullptr);
  // Lays out and draws `order` (indices into samples) one below the other;
  // the layouts and the picture.
  auto run = [&](TextRenderer& text, const std::vector<int>& order) {
    SDL_SetRenderDrawColor(soft, 240, 244, 250, 255);
    SDL_RenderClear(soft);
    std::string layouts;
    float y = 0;
    for (int i : order) {
      const Sample& s = samples[i];
      const auto& lay = text.Fit(s.text, s.bold, s.px, s.maxW, s.maxH);
      layouts += std::to_string(lay.px) + ':';
      for (std::size_t l = 0; l < lay.lines.size(); ++l) {
        layouts += lay.lines[l] + '=' + std::to_string(lay.widths[l]) + ' ';
        text.DrawLine(lay.lines[l], s.bold, lay.px, 4, y, 1.0f,
                      {s.ink.r / 255.0f, s.ink.g / 255.0f, s.ink.b / 255.0f, 1.0f});
        y += static_cast<float>(lay.lineSkip);
      }
    }
    SDL_RenderFlush(soft);
    text.EndFrame();
    const auto* px = static_cast<const unsigned char*>(target->pixels);
    return layouts + std::string(px, px + static_cast<std::ptrdiff_t>(target->h) * target->pitch);
  };
  auto wanted = [&](const std::vector<int>& which) {
    std::vector<TextRenderer::Wanted> out;
    for (int i : which) out.push_back({samples[i].text, samples[i].bold, samples[i].px});
    return out;
  };
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};

  std::string inLine;
  {
    TextRenderer text(soft);
    if (!text.available()) GTEST_SKIP() << "no font installed";
    inLine = run(text, all);
  }
  struct Case {
    const char* what;
    std::vector<int> given;  // what the worker is handed
  };
  const Case cases[] = {
      {"every text given", all},
      {"a text not given comes first", {1, 2, 3, 4, 5, 6}},
      {"a text not given half-way", {0, 1, 2, 4, 5, 6}},
      {"texts given twice and texts never drawn", {0, 0, 1, 2, 3, 4, 5, 6, 6, 1}},
  };
  for (const Case& c : cases) {
    TextRenderer text(soft);
    EXPECT_TRUE(text.fresh());
    text.Prepare(wanted(c.given));
    EXPECT_FALSE(text.fresh()) << c.what;
    const std::string prepared = run(text, all);
    EXPECT_TRUE(prepared == inLine) << c.what;
    // The next frame, all of it known, draws the same again.
    EXPECT_TRUE(run(text, all) == inLine) << c.what << ", next frame";
  }
  {
    // Handed texts and gone before drawing any: the workers are stopped and
    // what they drew is freed.
    TextRenderer text(soft);
    text.Prepare(wanted(all));
  }
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(target);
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
