// Screenshots of the scenes through the scripted driver, drawn by the
// desktop's own renderer under SDL's offscreen video driver: the picture is
// there, the board stands where its camera puts it, and a button's state
// shows. One test also runs the quillfen binary itself.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/PrefStore.h"
#include "platform/headless/AppSetup.h"
#include "scenes/Scenes.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/Driver.h"
#include "platform/house/HouseServices.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/Png.h"
#include "platform/sdl/Renderer.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::Image;

struct TempDir : scratch::ScratchDir {
  TempDir() : ScratchDir("qf-shot") {}
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Rgb {
  float r = 0, g = 0, b = 0;
};

float Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The mean colour of a small square round a pixel, 0..255 a channel.
Rgb Patch(const Image& img, engine::Vec2 at, int half = 4) {
  Rgb sum;
  int n = 0;
  for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
    for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const std::uint8_t* p = img.At(x, y);
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++n;
    }
  if (n == 0) return sum;
  return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
}

// A picture is not blank when it holds many colours spread over the frame.
void ExpectNotBlank(const Image& img) {
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  std::map<std::uint32_t, int> colours;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) {
      const std::uint8_t* p = img.At(x, y);
      colours[(std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]]++;
    }
  EXPECT_GT(colours.size(), 50u);
  int most = 0;
  for (auto& [c, n] : colours) most = std::max(most, n);
  // No single colour covers nearly everything.
  EXPECT_LT(most, (img.width / 7 + 1) * (img.height / 7 + 1) * 9 / 10);
}

struct Cell {
  int x, z;
  engine::Vec2 body;   // where a figure's body or the floor shows, in pixels
  engine::Vec2 floor;  // a floor spot of the cell away from its marker
  engine::Vec2 foot{};  // the middle of the cell on the floor
  float width = 0;      // from the cell's left edge to its right, through its middle
};

struct ButtonSeen {
  engine::Rect rect;
  bool interactable = false;
  bool visible = false;
};

struct TextSeen {
  engine::Rect rect;
  engine::Color colour;
  std::string text;
  bool faded = false;  // on a disabled control
};

// What a screenshot showed, with where the scene's objects were at that moment.
struct Shot {
  Image image;
  std::vector<Cell> figures, tiles, occupied;
  std::map<std::string, ButtonSeen> buttons;
  std::vector<TextSeen> texts;
};

// Runs a script through the driver in this process; its `screenshot` lines
// draw with the desktop renderer and note where things stood.
class DriverShots : public ::testing::Test {
 protected:
  TempDir dir;
  std::map<std::string, Shot> shots;
  std::string output;

  int Run(const std::string& script) {
    fs::path file = dir.path / "script.qfs";
    std::ofstream(file) << script;
    return RunFile(file);
  }

  int RunFile(const fs::path& file) {
    platform::DriverOptions options;
    options.script = file.string();
    options.dataDir = (dir.path / "data").string();
    platform::sdl::Screenshotter shooter;
    std::ostringstream out;
    int rc = platform::RunDriver(
        options,
        [&](const std::string& name) {
          fs::path png = dir.path / name;
          std::string error = shooter(png.string());
          if (!error.empty()) return error;
          Shot s;
          auto decoded = platform::sdl::DecodePng(ReadFile(png));
          if (!decoded) return std::string("the picture does not decode");
          s.image = *decoded;
          Note(s);
          shots[name] = std::move(s);
          return std::string();
        },
        out);
    output = out.str();
    return rc;
  }

  static void Note(Shot& s) {
    engine::Camera* cam = engine::Camera::Main();
    for (auto& o : engine::W().Objects()) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      if (cam && (o->tag == "Player" || o->tag == "Back" || o->tag == "Static" || o->tag == "Enemy" || o->tag == "Door")) {
        engine::Vec3 p = o->position();
        Cell c{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z)), {}, {}};
        engine::Vec3 body = cam->WorldToScreenPoint(p + engine::Vec3{0, 0.35f, 0});
        engine::Vec3 floor = cam->WorldToScreenPoint(p + engine::Vec3{-0.3f, 0, 0.3f});
        c.body = {body.x, body.y};
        c.floor = {floor.x, floor.y};
        engine::Vec3 foot = cam->WorldToScreenPoint(p);
        c.foot = {foot.x, foot.y};
        c.width = std::abs(cam->WorldToScreenPoint(p + engine::Vec3{0.5f, 0, 0}).x -
                           cam->WorldToScreenPoint(p - engine::Vec3{0.5f, 0, 0}).x);
        if (o->tag == "Player") s.figures.push_back(c);
        else if (o->tag == "Back") s.tiles.push_back(c);
        else s.occupied.push_back(c);
      }
      if (auto* r = o->GetComponent<engine::UIRect>()) {
        if (auto* b = o->GetComponent<engine::Button>())
          s.buttons[o->name] = {r->rect, b->interactable, engine::UI::Visible(*o)};
        if (auto* t = o->GetComponent<engine::Text>(); t && !t->text.empty() && engine::UI::Visible(*o)) {
          auto* b = o->GetComponent<engine::Button>();
          s.texts.push_back({r->rect, t->color, t->text, b && !b->interactable});
        }
      }
    }
  }
};

// A picture of each scene; in the game scene one move has been played, so
// the Right button is disabled and the others usable.
const fs::path kScenes = fs::path(QF_SOURCE_DIR) / "tests/scenarios/desktop/screenshots.qfs";
const char* const kSceneShots[] = {"menu.png", "game.png", "create.png", "test.png"};

TEST_F(DriverShots, EverySceneIsDrawn) {
  ASSERT_EQ(RunFile(kScenes), 0) << output;
  for (const char* name : kSceneShots) {
    ASSERT_TRUE(shots.count(name)) << name;
    SCOPED_TRACE(name);
    ExpectNotBlank(shots[name].image);
  }
  EXPECT_NE(shots["menu.png"].image.pixels, shots["game.png"].image.pixels);
}

TEST_F(DriverShots, GameSceneShowsTheBoardWhereItsCameraPutsIt) {
  ASSERT_EQ(RunFile(kScenes), 0) << output;
  ASSERT_TRUE(shots.count("game.png"));
  const Shot& s = shots["game.png"];
  ExpectNotBlank(s.image);
  ASSERT_EQ(s.figures.size(), 1u);
  EXPECT_EQ(s.figures[0].x, 1);
  EXPECT_EQ(s.figures[0].z, 0);

  // Every empty floor cell looks alike, and the figure's cell looks different.
  std::vector<Rgb> floors;
  for (const Cell& t : s.tiles) {
    bool taken = false;
    for (const Cell& o : s.occupied) taken |= o.x == t.x && o.z == t.z;
    for (const Cell& f : s.figures) taken |= f.x == t.x && f.z == t.z;
    if (!taken) floors.push_back(Patch(s.image, t.body));
  }
  ASSERT_GE(floors.size(), 3u);
  Rgb figure = Patch(s.image, s.figures[0].body);
  for (const Rgb& f : floors) EXPECT_GT(Distance(figure, f), 90.0f);
  for (const Rgb& f : floors) EXPECT_LT(Distance(floors[0], f), 60.0f);

  // The board stands out from the backdrop around it.
  Rgb backdrop = Patch(s.image, {40, 900});
  for (const Rgb& f : floors) EXPECT_GT(Distance(backdrop, f), 12.0f);
}

// The door's frame, by its green within two cells of the door: how high it
// stands straight over the middle of its cell (the lintel over the foot), and
// how much higher anything of it reaches elsewhere (a leaning frame's top),
// both in cell widths.
struct FrameSeen {
  int pixels = 0;
  float rise = 0;
  float beside = 0;
};

FrameSeen Frame(const Shot& shot) {
  FrameSeen f;
  if (shot.occupied.size() != 1) return f;
  const Cell& door = shot.occupied[0];
  const float cell = door.width;
  const int x0 = std::max(0, static_cast<int>(door.foot.x - 2 * cell));
  const int x1 = std::min(shot.image.width, static_cast<int>(door.foot.x + 2 * cell));
  const int y0 = std::max(0, static_cast<int>(door.foot.y - 3 * cell));
  const int y1 = static_cast<int>(door.foot.y);
  const int axis = static_cast<int>(std::lround(door.foot.x));
  int top = y1, topOnAxis = y1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = shot.image.At(x, y);
      if (p[1] - p[0] < 30 || p[1] - p[2] < 15) continue;  // green
      ++f.pixels;
      top = std::min(top, y);
      if (std::abs(x - axis) <= 2) topOnAxis = std::min(topOnAxis, y);
    }
  f.rise = (door.foot.y - static_cast<float>(topOnAxis)) / cell;
  f.beside = static_cast<float>(topOnAxis - top) / cell;
  return f;
}

// However far the editor's board has grown, and on whichever corner, the
// door's frame stands upright in the picture: taller than wide, its top over
// its foot. One case per board size, so the sizes run side by side.
struct EditorSize {
  int w, h;
};

class CornerDoorShots : public DriverShots, public ::testing::WithParamInterface<EditorSize> {};

TEST_P(CornerDoorShots, StandsUprightOnEveryCorner) {
  const EditorSize size = GetParam();
  std::string script;
  std::vector<std::string> names;
  for (const auto& [cx, cz] : {std::pair{0, 0}, {size.w - 1, 0}, {0, size.h - 1}, {size.w - 1, size.h - 1}}) {
    const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h) + "_door_" +
                             std::to_string(cx) + "_" + std::to_string(cz) + ".png";
    script += "pref set TempWidth int " + std::to_string(size.w) + "\npref set TempHeight int " +
              std::to_string(size.h) + "\nfile set TestData.txt #10#" + std::to_string(size.w) + "#" +
              std::to_string(size.h) + "#D|" + std::to_string(cx) + "," + std::to_string(cz) +
              "#\nlaunch 03Create\nframes 2\nscreenshot " + name + "\n";
    names.push_back(name);
  }
  ASSERT_EQ(Run(script), 0) << output;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(shots.count(name));
    const FrameSeen f = Frame(shots[name]);
    ASSERT_GT(f.pixels, 200) << "no frame found";
    EXPECT_GT(f.rise, 0.79f) << "squat";
    EXPECT_LT(f.beside, 0.08f) << "leaning";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEditorSize, CornerDoorShots,
                         ::testing::Values(EditorSize{3, 3}, EditorSize{4, 4}, EditorSize{5, 5}, EditorSize{6, 6},
                                           EditorSize{7, 7}, EditorSize{8, 8}, EditorSize{8, 3}, EditorSize{3, 8}),
                         [](const ::testing::TestParamInfo<EditorSize>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// The menu's level number stays where it is while the arrows beside it show
// and hide, and from two digits to three: the middle of its ink moves by no
// more than its glyphs' own shapes do.
TEST_F(DriverShots, TheMenusLevelNumberStaysPutAsTheArrowsComeAndGo) {
  struct Case {
    int reached, chosen;
    const char* shows;
  };
  const Case cases[] = {
      {104, 1, "the right arrow only"}, {104, 2, "both arrows"},   {104, 99, "both, two digits"},
      {104, 100, "both, three digits"}, {104, 104, "the left only"}, {5, 5, "the left only, few reached"},
      {1, 1, "no arrow"},
  };
  // The first launch sets up a fresh store; the cases launch after it.
  std::string script = "launch 01Menu\n";
  for (const Case& c : cases)
    script += "pref set Level int " + std::to_string(c.reached) + "\npref set TempLevel int " +
              std::to_string(c.chosen) + "\nlaunch 01Menu\nframes 2\nscreenshot level_" + std::to_string(c.reached) +
              "_" + std::to_string(c.chosen) + ".png\n";
  ASSERT_EQ(Run(script), 0) << output;
  std::vector<float> middles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    const Shot& shot = shots["level_" + std::to_string(c.reached) + "_" + std::to_string(c.chosen) + ".png"];
    const TextSeen* number = nullptr;
    for (const TextSeen& t : shot.texts)
      if (t.text == std::to_string(c.chosen) + "/104") number = &t;
    ASSERT_NE(number, nullptr);
    int left = shot.image.width, right = -1;
    for (int y = static_cast<int>(number->rect.y); y < static_cast<int>(number->rect.y + number->rect.h); ++y)
      for (int x = static_cast<int>(number->rect.x); x < static_cast<int>(number->rect.x + number->rect.w); ++x) {
        const std::uint8_t* p = shot.image.At(x, y);
        if (p[0] < 90 && p[1] < 100 && p[2] < 120) left = std::min(left, x), right = std::max(right, x);
      }
    ASSERT_GE(right, left) << "no ink in the number's box";
    middles.push_back((left + right) * 0.5f);
  }
  const auto [lo, hi] = std::minmax_element(middles.begin(), middles.end());
  EXPECT_LE(*hi - *lo, 5.0f) << "the middle of the number moved this far, in pixels of a 400-pixel box";
}

TEST_F(DriverShots, DisabledButtonLooksDifferentFromEnabledOnes) {
  ASSERT_EQ(RunFile(kScenes), 0) << output;
  const Shot& s = shots["game.png"];
  ASSERT_TRUE(s.buttons.count("Movement.buttons/0") && s.buttons.count("Movement.buttons/1") &&
              s.buttons.count("Movement.buttons/2"));
  // A spot on each button's face, clear of its arrow.
  auto face = [&](const std::string& name) {
    const engine::Rect& r = s.buttons.at(name).rect;
    return Patch(s.image, {r.x + r.w * 0.15f, r.y + r.h * 0.3f}, 3);
  };
  Rgb left = face("Movement.buttons/0"), right = face("Movement.buttons/1"), up = face("Movement.buttons/2");
  EXPECT_LT(Distance(left, up), 10.0f) << "two usable buttons of one style look alike";
  EXPECT_GT(Distance(left, right), 60.0f) << "the disabled one stands apart";
}

TEST_F(DriverShots, MenuSceneIsDrawnWithItsTexts) {
  ASSERT_EQ(RunFile(kScenes), 0) << output;
  ASSERT_TRUE(shots.count("menu.png"));
  const Shot& s = shots["menu.png"];
  ExpectNotBlank(s.image);
  // Each shown text leaves pixels of its own colour inside its box (a
  // disabled control's caption is faded on purpose).
  ASSERT_FALSE(s.texts.empty());
  int drawn = 0, expected = 0;
  for (const TextSeen& t : s.texts) {
    if (t.faded) continue;
    ++expected;
    Rgb want{t.colour.r * 255, t.colour.g * 255, t.colour.b * 255};
    bool found = false;
    for (int y = static_cast<int>(t.rect.y); y < static_cast<int>(t.rect.y + t.rect.h) && !found; y += 2)
      for (int x = static_cast<int>(t.rect.x); x < static_cast<int>(t.rect.x + t.rect.w) && !found; x += 2) {
        if (x < 0 || y < 0 || x >= s.image.width || y >= s.image.height) continue;
        const std::uint8_t* p = s.image.At(x, y);
        found = Distance({float(p[0]), float(p[1]), float(p[2])}, want) < 24;
      }
    drawn += found;
    EXPECT_TRUE(found) << "no trace of \"" << t.text << "\"";
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_GE(expected, 3);
}

TEST_F(DriverShots, AScreenshotThatCannotBeWrittenIsAnError) {
  EXPECT_EQ(Run("launch 01Menu\nscreenshot no-such-folder/menu.png\n"), 1);
  EXPECT_NE(output.find("cannot write"), std::string::npos) << output;
}

// The binary end to end: `quillfen --headless` writes the pictures itself.
TEST(QuillfenBinary, WritesScreenshotsOfEachScene) {
  TempDir dir;
  std::string cmd = "cd '" + dir.path.string() + "' && '" QF_BINARY_DIR "/quillfen' --headless --script '" +
                    kScenes.string() + "' --data-dir data > out.jsonl 2> err.txt";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.path / "out.jsonl") << ReadFile(dir.path / "err.txt");
  for (const char* name : kSceneShots) {
    SCOPED_TRACE(name);
    auto img = platform::sdl::DecodePng(ReadFile(dir.path / name));
    ASSERT_TRUE(img);
    ExpectNotBlank(*img);
  }
}

// The renderer option takes its three words; anything else stops the game
// before a window opens, saying what it takes.
TEST(QuillfenBinary, RendererOptionTakesAutoSoftwareOrGpu) {
  TempDir dir;
  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"--renderer bogus", 2, "--renderer takes auto, software or gpu, not \"bogus\""},
      {"--renderer", 2, "--renderer"},
      {"--renderer=GPU", 2, "not \"GPU\""},
      {"--help", 0, "--renderer MODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string cmd = "cd '" + dir.path.string() + "' && SDL_VIDEODRIVER=offscreen '" QF_BINARY_DIR
                      "/quillfen' --data-dir data " + c.args + " > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(ReadFile(dir.path / "out.txt").find(c.says), std::string::npos) << ReadFile(dir.path / "out.txt");
  }
}

// With no display at all the game opens nothing, so it says so and how else
// to play, instead of running unseen; asking for the offscreen driver is
// still a way to run it.
TEST(QuillfenBinary, WithoutADisplaySaysSoAndHowElseToPlay) {
  TempDir dir;
  const std::string bare = "cd '" + dir.path.string() +
                           "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" QF_BINARY_DIR
                           "/quillfen' --data-dir data > out.txt 2>&1";
  int status = std::system(bare.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = ReadFile(dir.path / "out.txt");
  EXPECT_NE(said.find("no display found"), std::string::npos) << said;
  EXPECT_NE(said.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << said;
  EXPECT_NE(said.find("./play --web"), std::string::npos) << said;
}

// The window on the software renderer keeps the UI around the board as a
// picture while it does not change; what it shows must be what a full
// painting shows, also right after the UI changes.
TEST(LiveDrawing, KeptUiMatchesAFullPainting) {
  TempDir dir;
  platform::AppOptions app;
  app.dataDir = (dir.path / "data").string();
  app.seed = 1;
  ASSERT_EQ(platform::SetUpApp(app), "");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    platform::sdl::FrameRenderer kept(renderer, true), full(renderer, true);
    full.AllowUiCache(false);
    engine::W().Reset();
    engine::Prefs().SetInt("Heart", 5);
    game::Launch("02Game");
    std::vector<std::uint8_t> a(540 * 960 * 4), b(a.size());
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i)
        engine::W().Frame(1.0f / 60, [&] {
          kept.Draw(540, 960);
          SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, a.data(), 540 * 4);
          full.Draw(540, 960);
          SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, b.data(), 540 * 4);
        });
    };
    frames(40);
    EXPECT_TRUE(a == b) << "at rest";
    // A counter and a button change while the board stays as it is.
    auto* moves = engine::W().FindByName("GameManager.moveCountTxt");
    auto* up = engine::W().FindByName("Movement.buttons/2");
    ASSERT_TRUE(moves && up);
    moves->GetComponent<engine::Text>()->text = "77";
    up->GetComponent<engine::Button>()->interactable = !up->GetComponent<engine::Button>()->interactable;
    frames(1);
    EXPECT_TRUE(a == b) << "the frame after a change";
    frames(5);
    EXPECT_TRUE(a == b) << "a few frames on";
    // A move over the kept floor: the figures glide, the markers turn.
    bool moved = false;
    for (const char* key : {"Right", "Up", "Left", "Down"})
      if (!moved && game::HandleKey(key)) moved = true;
    ASSERT_TRUE(moved);
    for (int i = 0; i < 30; ++i) {
      // A press while the figures slide is refused and shakes its button:
      // the UI moves, the floor stays.
      if (i == 4) game::HandleKey("Left");
      frames(1);
      EXPECT_TRUE(a == b) << "frame " << i << " of the move";
    }
    engine::W().Reset();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  platform::TearDownApp();
}

// The focus ring round a round control stays a ring at every window size:
// its middle keeps what was under it, its rim takes the ring's colour.
TEST(LiveDrawing, FocusRingRoundARoundControlIsARingAtEverySize) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  for (int width : {270, 333, 360, 405, 540, 541, 720, 1080}) {
    SCOPED_TRACE(width);
    const int height = width * 16 / 9;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(surface && renderer);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    {
      platform::sdl::Painter painter(renderer);
      painter.Begin(platform::sdl::CanvasMap::Letterbox(width, height));
      // The ring the UI draws round a 150-unit round button: 12 clear of it.
      for (float size : {150.0f, 151.0f, 149.0f}) {
        const engine::Rect ring{100 - 12, 100 - 12, size + 24, size + 24};
        painter.RoundRectRing(ring, ring.w * 0.5f, 7, {0, 0, 0, 1});
      }
      painter.Flush();
    }
    SDL_RenderFlush(renderer);
    const float k = static_cast<float>(width) / 1080.0f;
    auto at = [&](float cx, float cy) {
      const int x = static_cast<int>(cx * k), y = static_cast<int>(cy * k);
      return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFFu;
    };
    EXPECT_EQ(at(175, 175), 0xFFFFFFu) << "the middle is filled";
    EXPECT_NE(at(175, 90), 0xFFFFFFu) << "no ring at the top";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A translucent colour over most of the output (the dimmed screen under a
// card) is one blit of a kept texture on the software renderer; it must land
// where SDL's own blended fill would, in its colour, inside the clip, and
// follow a new colour or alpha.
TEST(LiveDrawing, DimmedScreenMatchesABlendedFill) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  constexpr int kW = 270, kH = 480;
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* a = SDL_CreateSoftwareRenderer(ours);
  SDL_Renderer* b = SDL_CreateSoftwareRenderer(theirs);
  ASSERT_TRUE(a && b);
  // Something under the veil that is not one colour.
  auto ground = [](SDL_Surface* s) {
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < kW * kH; ++i) px[i] = 0xFF000000u | ((static_cast<Uint32>(i) * 2654435761u) & 0xFFFFFFu);
  };
  struct Case {
    const char* what;
    engine::Rect canvas;  // what the veil covers, in canvas units
    engine::Color colour;
    SDL_Rect clip;  // w 0: none
  } cases[] = {
      {"the whole screen", {0, 0, 1080, 1920}, {0.15f, 0.17f, 0.24f, 0.55f}, {}},
      {"the same, fading in", {0, 0, 1080, 1920}, {0.15f, 0.17f, 0.24f, 0.2f}, {}},
      {"another colour", {0, 0, 1080, 1920}, {0.9f, 0.3f, 0.1f, 0.4f}, {}},
      {"inside a clip", {0, 0, 1080, 1920}, {0.15f, 0.17f, 0.24f, 0.55f}, {0, 100, kW, 200}},
      {"most of the screen, off its corner", {100, 200, 900, 1500}, {0.1f, 0.6f, 0.3f, 0.7f}, {}},
  };
  {
    platform::sdl::Painter painter(a);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ground(ours);
      ground(theirs);
      painter.Begin(platform::sdl::CanvasMap::Letterbox(kW, kH));
      if (c.clip.w > 0) painter.PushClip(c.clip);
      painter.FillRect(c.canvas, c.colour);
      if (c.clip.w > 0) painter.PopClip();
      painter.Flush();
      SDL_RenderFlush(a);
      // SDL's blended fill of the same pixels.
      const float k = static_cast<float>(kW) / 1080.0f;
      const float x0 = std::round(c.canvas.x * k), y0 = std::round(c.canvas.y * k);
      const SDL_Rect px{static_cast<int>(x0), static_cast<int>(y0),
                        static_cast<int>(std::round((c.canvas.x + c.canvas.w) * k) - x0),
                        static_cast<int>(std::round((c.canvas.y + c.canvas.h) * k) - y0)};
      SDL_RenderSetClipRect(b, c.clip.w > 0 ? &c.clip : nullptr);
      const SDL_Color sc = platform::sdl::ToSdl(c.colour);
      SDL_SetRenderDrawBlendMode(b, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(b, sc.r, sc.g, sc.b, sc.a);
      SDL_RenderFillRect(b, &px);
      SDL_RenderFlush(b);
      int worst = 0;
      const auto* pa = static_cast<const Uint32*>(ours->pixels);
      const auto* pb = static_cast<const Uint32*>(theirs->pixels);
      for (int i = 0; i < kW * kH; ++i)
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(static_cast<int>((pa[i] >> shift) & 255) - static_cast<int>((pb[i] >> shift) & 255)));
      EXPECT_LE(worst, 2) << "largest difference of a channel, of 255";
    }
  }
  SDL_DestroyRenderer(a);
  SDL_DestroyRenderer(b);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(theirs);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The same scene drawn live through GL and through SDL's software renderer
// (what a machine without a GPU now gets) must look alike: the software
// frame goes without soft edges and blending, nothing more. GL here is
// whatever the offscreen driver offers (Mesa's llvmpipe on a machine
// without a GPU); where it offers none the test has nothing to compare.
TEST(LiveDrawing, SoftwareAndGlFramesOfOneSceneLookAlike) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the GL driver's own allocations are not ours to check";
#else
  TempDir dir;
  platform::AppOptions app;
  app.dataDir = (dir.path / "data").string();
  app.seed = 1;
  // With the house banner below the controls, as the window shows it.
  platform::house::HouseTiming quick;
  quick.loadDelay = 0.1;
  app.services = [quick] { return platform::house::DesktopServices(platform::house::AdsChoice::House, quick); };
  ASSERT_EQ(platform::SetUpApp(app), "");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  constexpr int kW = 540, kH = 960;
  SDL_Window* window = SDL_CreateWindow("gl", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* gl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  if (!gl || SDL_GetRendererInfo(gl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    if (gl) SDL_DestroyRenderer(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    platform::TearDownApp();
    GTEST_SKIP() << "no GL renderer under the offscreen driver";
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(soft);
  std::vector<std::uint8_t> a(kW * kH * 4), b(a.size());
  {
    platform::sdl::FrameRenderer softFrame(soft, true), glFrame(gl, true);
    engine::W().Reset();
    engine::Prefs().SetInt("Heart", 5);
    game::Launch("02Game");
    for (int i = 0; i < 40; ++i)
      engine::W().Frame(1.0f / 60, [&] {
        softFrame.Draw(kW, kH);
        SDL_RenderReadPixels(soft, nullptr, SDL_PIXELFORMAT_ARGB8888, a.data(), kW * 4);
        glFrame.Draw(kW, kH);
        SDL_RenderReadPixels(gl, nullptr, SDL_PIXELFORMAT_ARGB8888, b.data(), kW * 4);
        SDL_RenderPresent(gl);
      });
    EXPECT_TRUE(engine::W().FindByName("HouseBanner")) << "the banner is in the picture";
    engine::W().Reset();
  }
  // Per pixel, the largest difference of a channel; edges may differ, the
  // picture may not.
  double sum = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    sum += d;
    if (d > 48) ++far;
  }
  const double pixels = static_cast<double>(kW) * kH;
  EXPECT_LT(sum / pixels, 3.0) << "mean difference per pixel, of 255";
  EXPECT_LT(static_cast<double>(far) / pixels, 0.02) << "share of pixels that differ plainly";
  if (const char* keep = std::getenv("QF_KEEP_RENDERER_SHOTS")) {
    for (auto [name, px] : {std::pair{"software.png", &a}, std::pair{"gl.png", &b}}) {
      platform::sdl::Image img;
      img.width = kW;
      img.height = kH;
      img.channels = 3;
      for (std::size_t i = 0; i < px->size(); i += 4)
        img.pixels.insert(img.pixels.end(), {(*px)[i + 2], (*px)[i + 1], (*px)[i]});
      std::ofstream(fs::path(keep) / name, std::ios::binary) << platform::sdl::EncodePng(img);
    }
  }
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(surface);
  SDL_DestroyRenderer(gl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  platform::TearDownApp();
#endif
}

}  // namespace

#endif  // QF_HAS_DESKTOP
