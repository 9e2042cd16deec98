// The desktop front end in its real loop under SDL's offscreen video driver:
// the pointer presses, releases and clicks controls, keys reach the game,
// text boxes take typing and the clipboard; and the SDL mixer sink plays the
// sound model's channels.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/PrefStore.h"
#include "engine/Sound.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/meta/MenuManager.h"
#include "game/sound/SoundClips.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/WideLayout.h"
#include "platform/headless/Tap.h"
#include "platform/sdl/MixerSink.h"
#include "platform/sdl/RendererChoice.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct TempDir : scratch::ScratchDir {
  TempDir() : ScratchDir("qf-desk") {}
};

struct Counts {
  int press = 0, release = 0, click = 0;
};

class Desktop : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<platform::sdl::DesktopApp> app;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::W().Reset();
    app = std::make_unique<platform::sdl::DesktopApp>();
    platform::sdl::DesktopOptions o;
    o.dataDir = (dir.path / "data").string();
    o.sound = false;
    ASSERT_EQ(app->Start(o), "");
  }
  void TearDown() override {
    app.reset();
    engine::UI::SetSelected(nullptr);
    engine::W().Reset();
    game::ClearQuitRequest();
  }

  // A control of our own over whatever the menu shows.
  engine::Button& AddButton(const std::string& name, engine::Rect rect, Counts& c) {
    engine::GameObject& o = engine::W().CreateObject(name);
    auto& r = o.AddComponent<engine::UIRect>();
    r.rect = rect;
    r.style = engine::UIStyle::Primary;
    auto& b = o.AddComponent<engine::Button>();
    b.onPress.push_back([&c] { ++c.press; });
    b.onRelease.push_back([&c] { ++c.release; });
    b.onClick.push_back([&c] { ++c.click; });
    return b;
  }

  // Window coordinates of a canvas point: the letterbox of the window.
  SDL_Point WindowPoint(engine::Vec2 canvas) {
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window(), &w, &h);
    float s = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
    float ox = std::floor((w - engine::kCanvasWidth * s) * 0.5f), oy = std::floor((h - engine::kCanvasHeight * s) * 0.5f);
    return {static_cast<int>(ox + canvas.x * s), static_cast<int>(oy + canvas.y * s)};
  }

  void Mouse(Uint32 type, engine::Vec2 canvas, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Point p = WindowPoint(canvas);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app->window());
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
    Turn();
  }
  void MouseAtPixel(Uint32 type, engine::Vec2 px) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(px.x);
    e.button.y = static_cast<int>(px.y);
    SDL_PushEvent(&e);
    Turn();
  }
  void Key(SDL_Keycode k, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(app->window());
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    Turn();
  }
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(app->window());
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
    Turn();
  }
  // Enough turns of the loop that the event has reached a frame.
  void Turn() {
    std::uint64_t before = app->framesRun();
    for (int i = 0; i < 20 && app->framesRun() < before + 2; ++i) ASSERT_TRUE(app->Step());
  }
};

const engine::Rect kBox{300, 700, 400, 200};
const engine::Vec2 kInside{500, 800}, kOutside{100, 1850};

TEST_F(Desktop, PointerPressesReleasesAndClicks) {
  struct Case {
    const char* what;
    bool enabled;
    engine::Vec2 up;          // where the pointer lifts
    bool disableBetween;      // the control turns unusable while held
    Counts want;
  };
  const Case cases[] = {
      {"a click", true, kInside, false, {1, 1, 1}},
      {"a press dragged off", true, kOutside, false, {1, 1, 0}},
      {"a disabled control", false, kInside, false, {0, 0, 0}},
      {"disabled while held", true, kInside, true, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    Counts got;
    auto& b = AddButton(std::string("Test.") + c.what, kBox, got);
    b.interactable = c.enabled;
    Mouse(SDL_MOUSEBUTTONDOWN, kInside);
    EXPECT_EQ(b.pressed, c.want.press == 1) << c.what;
    if (c.disableBetween) b.interactable = false;
    Mouse(SDL_MOUSEBUTTONUP, c.up);
    EXPECT_FALSE(b.pressed) << c.what;
    EXPECT_EQ(got.press, c.want.press) << c.what;
    EXPECT_EQ(got.release, c.want.release) << c.what;
    EXPECT_EQ(got.click, c.want.click) << c.what;
    engine::W().Destroy(b.gameObject());
  }
}

TEST_F(Desktop, PressOnAControlSelectsItAndAPressOnNothingClearsIt) {
  Counts got;
  auto& b = AddButton("Test.button", kBox, got);
  Mouse(SDL_MOUSEBUTTONDOWN, kInside);
  Mouse(SDL_MOUSEBUTTONUP, kInside);
  EXPECT_EQ(engine::UI::Selected(), &b.gameObject());
  // The editor's board taps ignore presses while a control is selected;
  // a press beside every control clears the selection in the same frame.
  Mouse(SDL_MOUSEBUTTONDOWN, {540, 1500});
  EXPECT_EQ(engine::UI::Selected(), nullptr);
  Mouse(SDL_MOUSEBUTTONUP, {540, 1500});
}

TEST_F(Desktop, KeysPressTheDirectionButtonsAndTheBackControl) {
  Counts left, up, back;
  AddButton("Movement.buttons/0", {0, 0, 100, 100}, left);
  AddButton("Movement.buttons/2", {100, 0, 100, 100}, up);
  auto& esc = AddButton("Test.back", {200, 0, 100, 100}, back);
  esc.gameObject().tag = std::string(game::kEscapeTag);
  Key(SDLK_LEFT);
  Key(SDLK_a);
  Key(SDLK_a, 0, /*repeat=*/true);  // a held key is one press
  Key(SDLK_w);
  Key(SDLK_UP, KMOD_LCTRL);         // not with Ctrl held
  Key(SDLK_ESCAPE);
  EXPECT_EQ(left.click, 2);
  EXPECT_EQ(up.click, 1);
  EXPECT_EQ(back.click, 1);
}

TEST_F(Desktop, EnterSpaceRAndHAndTheFocusRingReachTheirControls) {
  Counts main, restart, hint;
  auto& m = AddButton("Test.main", {0, 0, 100, 100}, main);
  m.gameObject().tag = std::string(game::kMainTag);
  AddButton("GameManager.RefreshBack", {100, 0, 100, 100}, restart);
  auto& h = AddButton("GameManager.joystickInfoBtn", {200, 0, 100, 100}, hint);
  Key(SDLK_RETURN);
  Key(SDLK_KP_ENTER);
  Key(SDLK_SPACE);
  Key(SDLK_r);
  Key(SDLK_h);
  EXPECT_EQ(main.click, 3);
  EXPECT_EQ(restart.click, 1);
  EXPECT_EQ(hint.click, 1);
  // Shift+Tab from no focus goes round to the last usable control; Enter then
  // presses the focused control rather than the main one.
  Key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_TRUE(engine::UI::FocusRingShown());
  EXPECT_EQ(engine::UI::Selected(), &h.gameObject());
  Key(SDLK_RETURN);
  EXPECT_EQ(hint.click, 2);
  EXPECT_EQ(main.click, 3);
  // A mouse press hides the ring again.
  Mouse(SDL_MOUSEBUTTONDOWN, {540, 1500});
  Mouse(SDL_MOUSEBUTTONUP, {540, 1500});
  EXPECT_FALSE(engine::UI::FocusRingShown());
}

TEST_F(Desktop, QuitInTheSettingsClosesTheWindowWithTheStoreWritten) {
  auto centre = [](const char* name) {
    engine::GameObject* o = engine::W().FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::UIRect>()->rect.Center() : engine::Vec2{};
  };
  Mouse(SDL_MOUSEBUTTONDOWN, centre("MenuManager.settinOpenBtn"));
  Mouse(SDL_MOUSEBUTTONUP, centre("MenuManager.settinOpenBtn"));
  Mouse(SDL_MOUSEBUTTONDOWN, centre("MenuManager.soundBtn"));
  Mouse(SDL_MOUSEBUTTONUP, centre("MenuManager.soundBtn"));
  const engine::Vec2 quit = centre("MenuManager.Exit");
  Mouse(SDL_MOUSEBUTTONDOWN, quit);
  SDL_Point p = WindowPoint(quit);
  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.windowID = SDL_GetWindowID(app->window());
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = p.x;
  up.button.y = p.y;
  SDL_PushEvent(&up);
  bool ended = false;
  for (int i = 0; i < 20 && !ended; ++i) ended = !app->Step();
  ASSERT_TRUE(ended) << "the loop goes on after QUIT";
  app.reset();

  std::string why;
  auto store = engine::OpenSqlitePrefStore(dir.path / "data" / engine::kPrefFileName, &why);
  ASSERT_NE(store, nullptr) << why;
  EXPECT_EQ(store->GetInt("Sound", -1), 0);
  EXPECT_EQ(store->GetInt("Version"), 181);
}

TEST_F(Desktop, FirstWindowFitsTheDisplaysUsableAreaAndKeepsAMinimum) {
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(app->window(), &x, &y);
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_LE(y + h, usable.y + usable.h);
  EXPECT_GE(y, usable.y);
  // Portrait, as the canvas is.
  EXPECT_GT(h, w);
  int mw = 0, mh = 0;
  SDL_GetWindowMinimumSize(app->window(), &mw, &mh);
  EXPECT_EQ(mw, 270);
  EXPECT_EQ(mh, 480);
}

TEST_F(Desktop, FullScreenWithoutAWindowManagerCoversTheDisplayAndKeepsTheLayout) {
  int w0 = 0, h0 = 0;
  SDL_GetWindowSize(app->window(), &w0, &h0);
  SDL_Rect screen;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
  Key(SDLK_F11);
  int w = 0, h = 0;
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_EQ(w, screen.w);
  EXPECT_EQ(h, screen.h);
  // The canvas is laid out across the new size (wide: in parts side by
  // side): a click where PLAY shows still plays.
  engine::GameObject* play = engine::W().FindByName("Levels.startGameBtn");
  ASSERT_NE(play, nullptr);
  const engine::Vec2 c = play->GetComponent<engine::UIRect>()->rect.Center();
  const auto layout = platform::sdl::ScreenLayout::For("01Menu", w, h);
  engine::Vec2 px = layout.whole().ToPixels(c);
  for (const auto& part : layout.parts())
    if (part.canvas.Contains(c)) px = part.map.ToPixels(c);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  Turn();
  EXPECT_EQ(engine::W().ActiveSceneName(), "02Game");
  Key(SDLK_F11);
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
}

// The next run opens the window where this one left it: its size and place
// as a window, and full screen when it was.
TEST_F(Desktop, TheWindowKeepsItsSizePlaceAndFullScreenBetweenRuns) {
  auto restart = [&] {
    app.reset();
    engine::W().Reset();
    app = std::make_unique<platform::sdl::DesktopApp>();
    platform::sdl::DesktopOptions o;
    o.dataDir = (dir.path / "data").string();
    o.sound = false;
    ASSERT_EQ(app->Start(o), "");
  };
  SDL_SetWindowSize(app->window(), 600, 700);
  SDL_SetWindowPosition(app->window(), 40, 50);
  Turn();
  restart();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowSize(app->window(), &w, &h);
  SDL_GetWindowPosition(app->window(), &x, &y);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);

  // Full screen when it closed: full screen again, and back to that window.
  Key(SDLK_F11);
  restart();
  SDL_Rect screen;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_EQ(w, screen.w);
  EXPECT_EQ(h, screen.h);
  Key(SDLK_F11);
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 700);

  // A damaged line is no place: the window fits the display as on a first run.
  app.reset();
  std::ofstream(dir.path / "data" / "window.txt") << "window 1 2 banana 4 full\n";
  restart();
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_NE(w, 600);
}

// A wide window lays the canvas out in parts: a press lands on what the
// part under it shows, and under a question the middle takes the presses.
TEST_F(Desktop, AWideWindowTakesPressesWhereItsPartsShowThem) {
  SDL_SetWindowSize(app->window(), 1280, 800);
  Turn();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(app->renderer(), &w, &h);
  ASSERT_GT(w, h);
  const auto layout = platform::sdl::ScreenLayout::For("01Menu", w, h);
  ASSERT_TRUE(layout.wide());
  auto pixelOf = [&](const char* name, bool covered) {
    engine::GameObject* o = engine::W().FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    const engine::Vec2 c = o ? o->GetComponent<engine::UIRect>()->rect.Center() : engine::Vec2{};
    if (covered) return layout.whole().ToPixels(c);
    for (const auto& part : layout.parts())
      if (part.canvas.Contains(c)) return part.map.ToPixels(c);
    return layout.whole().ToPixels(c);
  };
  // The settings, then RESET: its question covers the canvas.
  engine::Vec2 px = pixelOf("MenuManager.settinOpenBtn", false);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  px = pixelOf("MenuManager.ResetConfirm", false);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  engine::GameObject* question = engine::W().FindByName("MenuManager.resetConfirm");
  ASSERT_TRUE(question && engine::UI::Visible(*question));
  px = pixelOf("MenuManager.ResetConfirmClose", true);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  EXPECT_FALSE(engine::UI::Visible(*question));
  px = pixelOf("MenuManager.SettingPanel", false);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  px = pixelOf("Levels.startGameBtn", false);
  MouseAtPixel(SDL_MOUSEBUTTONDOWN, px);
  MouseAtPixel(SDL_MOUSEBUTTONUP, px);
  Turn();
  EXPECT_EQ(engine::W().ActiveSceneName(), "02Game");
}

TEST_F(Desktop, ADragOnTheBoardSlidesTheFigures) {
  engine::W().LoadScene("02Game");
  Turn();
  Turn();
  // The first level guides: only Right is usable, and a drag to the right
  // presses it.
  auto before = game::CurrentBoard();
  ASSERT_TRUE(before);
  std::string why;
  auto from = platform::CellScreenPoint(0, 0, &why);
  auto to = platform::CellScreenPoint(1, 0, &why);
  ASSERT_TRUE(from && to) << why;
  Mouse(SDL_MOUSEBUTTONDOWN, *from);
  Mouse(SDL_MOUSEBUTTONUP, *to);
  for (int i = 0; i < 30; ++i) Turn();
  auto after = game::CurrentBoard();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->rows.back(), ".PS");
  EXPECT_EQ(before->rows.back(), "P.S");
}

TEST_F(Desktop, TextBoxTakesTypingAndTheClipboard) {
  engine::GameObject& o = engine::W().CreateObject("Test.field");
  o.AddComponent<engine::UIRect>().rect = kBox;
  auto& field = o.AddComponent<engine::InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.push_back([&](const std::string& t) { ended.push_back(t); });
  Counts left;
  AddButton("Movement.buttons/0", {0, 0, 100, 100}, left);

  Mouse(SDL_MOUSEBUTTONDOWN, kInside);
  Mouse(SDL_MOUSEBUTTONUP, kInside);
  ASSERT_EQ(engine::UI::Selected(), &o);
  Type("RU#4");
  Key(SDLK_BACKSPACE);
  Key(SDLK_a);  // typing, not a move
  EXPECT_EQ(field.text, "RU#");
  EXPECT_EQ(left.click, 0);

  // Shared text may come with Windows line ends; the box keeps plain ones.
  ASSERT_EQ(SDL_SetClipboardText("4#3#3#\r\nRU#4#3#3#"), 0);
  Key(SDLK_v, KMOD_LCTRL);
  EXPECT_EQ(field.text, "RU#4#3#3#\nRU#4#3#3#");
  field.text = "copied level";
  Key(SDLK_c, KMOD_LCTRL);
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "copied level");
  SDL_free(clip);

  // Pressing elsewhere ends the edit with the text as it stands.
  Mouse(SDL_MOUSEBUTTONDOWN, kOutside);
  Mouse(SDL_MOUSEBUTTONUP, kOutside);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "copied level");
  EXPECT_EQ(engine::UI::Selected(), nullptr);
}

TEST_F(Desktop, TabLeavesTheTextBoxForTheFocusRing) {
  engine::GameObject& o = engine::W().CreateObject("Test.field");
  o.AddComponent<engine::UIRect>().rect = kBox;
  auto& field = o.AddComponent<engine::InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.push_back([&](const std::string& t) { ended.push_back(t); });
  Counts c;
  engine::Button& next = AddButton("Test.next", {300, 1000, 400, 150}, c);

  Mouse(SDL_MOUSEBUTTONDOWN, kInside);
  Mouse(SDL_MOUSEBUTTONUP, kInside);
  Type("RU#4");
  Key(SDLK_TAB);
  EXPECT_EQ(field.text, "RU#4");
  ASSERT_EQ(ended, std::vector<std::string>{"RU#4"});
  // The ring is on a control now, not in the box: keys play again.
  ASSERT_TRUE(engine::UI::FocusRingShown());
  ASSERT_NE(engine::UI::Selected(), &o);
  ASSERT_NE(engine::UI::Selected(), nullptr);
  for (int i = 0; i < 40 && engine::UI::Selected() != &next.gameObject(); ++i) Key(SDLK_TAB);
  ASSERT_EQ(engine::UI::Selected(), &next.gameObject());
  Key(SDLK_RETURN);
  EXPECT_EQ(c.click, 1);
  EXPECT_EQ(field.text, "RU#4");
}

TEST_F(Desktop, EditorShareCopiesTheLevelsAndTheImportBoxPastesThemBack) {
  const std::string levels = "A#1#3#3#P|0,0#D|2,0#\nB#1#3#3#P|2,0#D|0,0#\n";
  std::ofstream(dir.path / "data" / "LevelData.txt", std::ios::binary) << levels;
  engine::W().LoadScene("03Create");
  Turn();
  ASSERT_EQ(engine::W().ActiveSceneName(), "03Create");
  auto centre = [](const char* name) {
    engine::GameObject* o = engine::W().FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::UIRect>()->rect.Center() : engine::Vec2{};
  };
  auto click = [&](const char* name) {
    engine::Vec2 at = centre(name);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
  };

  click("Share.shareButton");
  char* clip = SDL_GetClipboardText();
  EXPECT_EQ(std::string(clip), levels);
  SDL_free(clip);
  auto* note = engine::W().FindByName("Share.noteTxt")->GetComponent<engine::Text>();
  EXPECT_EQ(note->text, "Copied 2 levels");

  // In the import box: typing, Shift+Enter as a new line, the right button
  // pastes, and Enter adds the levels as ADD LEVELS does.
  click("CreateLevel.SharingDataLoadPanel");
  engine::GameObject* box = engine::W().FindByName("CreateLevel.sharingDataLoadinputField");
  auto* field = box->GetComponent<engine::InputField>();
  Mouse(SDL_MOUSEBUTTONDOWN, centre("CreateLevel.sharingDataLoadinputField"), SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONUP, centre("CreateLevel.sharingDataLoadinputField"), SDL_BUTTON_RIGHT);
  EXPECT_EQ(engine::UI::Selected(), box);
  EXPECT_EQ(field->text, levels);
  Type("C######");
  Key(SDLK_RETURN, KMOD_LSHIFT);
  EXPECT_EQ(field->text, levels + "C######\n");
  EXPECT_EQ(engine::UI::Selected(), box);

  Key(SDLK_RETURN);
  EXPECT_NE(engine::UI::Selected(), box);
  auto* result = engine::W().FindByName("CreateLevel.infoSharingDataLoadTxt")->GetComponent<engine::Text>();
  EXPECT_EQ(result->text, "3 level added");
}

// A paste too long for the import box is refused whole and said in the
// import's own line; a text that fits still goes in after it.
TEST_F(Desktop, AnOverlongPasteIntoTheImportBoxSaysSoAndKeepsTheBox) {
  engine::W().LoadScene("03Create");
  Turn();
  ASSERT_EQ(engine::W().ActiveSceneName(), "03Create");
  engine::W().FindByName("CreateLevel.sharingDataLoadPanel")->SetActive(true);
  engine::GameObject* box = engine::W().FindByName("CreateLevel.sharingDataLoadinputField");
  auto* field = box->GetComponent<engine::InputField>();
  auto* info = engine::W().FindByName("CreateLevel.infoSharingDataLoadTxt")->GetComponent<engine::Text>();
  const engine::Vec2 at = box->GetComponent<engine::UIRect>()->rect.Center();
  auto pasteWithRightButton = [&] {
    Mouse(SDL_MOUSEBUTTONDOWN, at, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, at, SDL_BUTTON_RIGHT);
  };
  field->text = "A#1#3#3#P|0,0#D|2,0#\n";

  const std::string huge(10 * 1024 * 1024, '#');  // one line of 10 MB
  ASSERT_EQ(SDL_SetClipboardText(huge.c_str()), 0);
  pasteWithRightButton();
  EXPECT_EQ(field->text, "A#1#3#3#P|0,0#D|2,0#\n");
  EXPECT_EQ(info->text, "Too long to paste: 10,485,760 bytes, the box holds 1,048,576");

  ASSERT_EQ(SDL_SetClipboardText("B#1#3#3#P|2,0#D|0,0#"), 0);
  pasteWithRightButton();
  EXPECT_EQ(field->text, "A#1#3#3#P|0,0#D|2,0#\nB#1#3#3#P|2,0#D|0,0#");
}

// A controller plugged in while the game runs opens, its buttons play (A on
// the focused PLAY starts the level) and it goes again when pulled out.
TEST_F(Desktop, AGameControllerPluggedInPlaysAndGoesWhenPulledOut) {
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Turn();
  ASSERT_EQ(app->padsOpen(), 1);
  // The button as SDL reports it from the pad.
  auto press = [&](Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = SDL_JoystickGetDeviceInstanceID(device);
    e.cbutton.button = button;
    e.cbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    Turn();
  };
  engine::GameObject* play = engine::W().FindByName("Levels.startGameBtn");
  ASSERT_NE(play, nullptr);
  engine::UI::SetSelected(play);
  engine::UI::ShowFocusRing(true);
  press(SDL_CONTROLLER_BUTTON_A);
  Turn();
  EXPECT_EQ(engine::W().ActiveSceneName(), "02Game");
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  Turn();
  EXPECT_EQ(app->padsOpen(), 0);
}

// A controller plugged in before the start is found once the first frame is
// on screen: the game looks for pads only then, and takes it on the next turn.
TEST_F(Desktop, AGameControllerPluggedInBeforeTheStartIsFoundAfterTheFirstFrame) {
  app.reset();
  engine::W().Reset();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  app = std::make_unique<platform::sdl::DesktopApp>();
  platform::sdl::DesktopOptions o;
  o.dataDir = (dir.path / "data").string();
  o.sound = false;
  ASSERT_EQ(app->Start(o), "");
  EXPECT_EQ(app->framesPresented(), 1u);
  EXPECT_EQ(app->padsOpen(), 0);
  Turn();
  EXPECT_EQ(app->padsOpen(), 1);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  Turn();
  EXPECT_EQ(app->padsOpen(), 0);
}

// The window's pixels as they stand, the unused fourth byte aside.
std::vector<Uint32> WindowPixels(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  std::vector<Uint32> px;
  if (!s || SDL_LockSurface(s) != 0) return px;
  px.reserve(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) px.push_back(row[x] & 0x00FFFFFFu);
  }
  SDL_UnlockSurface(s);
  return px;
}

// Where two pictures of one size differ: how many pixels, and the first.
std::string Difference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  std::size_t count = 0, first = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && count++ == 0) first = i;
  if (count == 0) return {};
  return std::to_string(count) + " pixels, the first at " + std::to_string(first % static_cast<std::size_t>(width)) +
         "," + std::to_string(first / static_cast<std::size_t>(width));
}

// A frame in the window paints and presents only what changed on the board
// (the sliding figures' old and new places); a pixel it misses would stay
// on screen. After every frame the window must show what painting the same
// moment whole shows: while figures slide on a crowded board, when a move
// changes the counters, and on the new surface of a resized window.
TEST_F(Desktop, FramesThatPaintOnlyWhatChangedShowWhatAWholeFrameShows) {
  app.reset();
  engine::W().Reset();
  const std::string crowded =
      "RULD#99#8#8#P|1,1#P|4,3#P|6,4#S|0,3#S|7,2#S|3,6#S|5,0#S|2,5#S|6,7#S|7,6#E|7,7#S|1,7#S|0,6#D|0,7#\n";
  std::ofstream(dir.path / "levels.txt") << crowded << crowded;
  app = std::make_unique<platform::sdl::DesktopApp>();
  platform::sdl::DesktopOptions o;
  o.dataDir = (dir.path / "data").string();
  o.levelsFile = (dir.path / "levels.txt").string();
  o.sound = false;
  ASSERT_EQ(app->Start(o), "");
  ASSERT_TRUE(app->softwareRenderer());
  engine::Prefs().SetInt("Heart", 5);
  engine::Prefs().SetInt("Level", 2);
  engine::Prefs().SetInt("TempLevel", 2);
  game::Launch("02Game");

  int checked = 0;
  auto play = [&](const char* when, int moves) {
    const std::uint64_t inPart = app->framesPresentedInPart();
    for (int m = 0; m < moves; ++m) {
      for (const char* key : {"Right", "Up", "Left", "Down"})
        if (game::HandleKey(key)) break;
      for (int i = 0; i < 60; ++i) {
        const std::uint64_t shown = app->framesPresented();
        ASSERT_TRUE(app->Step());
        if (app->framesPresented() == shown) {
          // Still, and nothing more to come: the move is over.
          if (!engine::W().HasTimedWork()) break;
          continue;
        }
        const std::vector<Uint32> painted = WindowPixels(app->window());
        app->RepaintWhole();
        int w = 0, h = 0;
        SDL_GetWindowSize(app->window(), &w, &h);
        const std::string diff = Difference(painted, WindowPixels(app->window()), w);
        ASSERT_EQ(diff, "") << when << ", move " << m << ", frame " << i;
        ++checked;
      }
    }
    // The figures slid in frames that painted only a part.
    EXPECT_GT(app->framesPresentedInPart(), inPart) << when;
  };
  play("in the window as it opened", 3);
  SDL_SetWindowSize(app->window(), 600, 1000);
  play("after a resize", 1);
  // How many frames a slide takes is the machine's speed (a loaded one
  // draws fewer of them); each of the four moves was checked in some.
  EXPECT_GE(checked, 4);
}

TEST_F(Desktop, IdleScreenSleepsInsteadOfDrawing) {
  // The menu waits three seconds before it starts the music; after that a
  // still menu needs no frames but the once-a-second clock.
  for (int i = 0; i < 400 && engine::W().HasTimedWork(); ++i) ASSERT_TRUE(app->Step());
  ASSERT_FALSE(engine::W().HasTimedWork());
  std::uint64_t ran = app->framesRun(), drawn = app->framesPresented();
  std::uint64_t t0 = SDL_GetTicks64();
  while (SDL_GetTicks64() - t0 < 1500) ASSERT_TRUE(app->Step());
  EXPECT_LE(app->framesRun() - ran, 3u);
  // Nothing changed, so nothing was drawn again.
  EXPECT_EQ(app->framesPresented() - drawn, 0u);
}

// --- the mixer sink --------------------------------------------------------------

class Mixer : public ::testing::Test {
 protected:
  platform::sdl::MixerSink sink;
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::W().Reset();
    std::string why;
    ASSERT_TRUE(sink.Open(&why)) << why;
    // The device stands still, so that a short clip is still playing when
    // the test looks, however slowly a loaded machine runs it.
    sink.Hold(true);
    engine::SetSoundSink(&sink);
  }
  void TearDown() override {
    engine::W().Reset();
    engine::SetSoundSink(nullptr);
    sink.Close();
  }
  std::vector<std::string> Playing() {
    std::vector<std::string> names;
    for (const auto& p : sink.NowPlaying()) names.push_back(p.clip);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Mixer, PlaysEffectsAndLoopsTheMusicAtTheirVolumes) {
  engine::GameObject& o = engine::W().CreateObject("Sound");
  auto& effects = o.AddComponent<engine::AudioSource>();
  auto& music = engine::W().CreateObject("Music", &o).AddComponent<engine::AudioSource>();
  music.clip = game::SoundClip("music");
  music.SetLoop(true);

  music.Play();
  EXPECT_EQ(Playing(), (std::vector<std::string>{"music"}));
  effects.PlayOneShot(game::SoundClip("click"));
  effects.PlayOneShot(game::SoundClip("win"));  // over what plays already
  EXPECT_EQ(Playing(), (std::vector<std::string>{"click", "music", "win"}));

  // The music's voice follows its source's volume (0.1 behind the result panel).
  auto musicVoice = [&] {
    for (const auto& p : sink.NowPlaying())
      if (p.clip == "music") return p;
    return platform::sdl::MixerSink::Playing{};
  };
  EXPECT_FLOAT_EQ(musicVoice().volume, 1.0f);
  EXPECT_TRUE(musicVoice().loop);
  music.SetVolume(0.1f);
  EXPECT_FLOAT_EQ(musicVoice().volume, 0.1f);

  // Stopping a channel stops what it started, the one-shots too.
  effects.Stop();
  EXPECT_EQ(Playing(), (std::vector<std::string>{"music"}));
  music.Stop();
  EXPECT_TRUE(Playing().empty());
  // Play starts again from the beginning; a second Play does not double it.
  music.Play();
  music.Play();
  EXPECT_EQ(Playing(), (std::vector<std::string>{"music"}));
  engine::W().Destroy(o);
  EXPECT_TRUE(Playing().empty()) << "a destroyed source falls silent";
}

// A streamed clip keeps no samples: its voice makes them in the callback,
// at its source's volume, and a looping one runs on into the next round; one
// played once ends with its period.
TEST_F(Mixer, StreamsAStreamedClipInsteadOfKeepingIt) {
  // A counting stream of 5 frames a round: 1, 2, 3, 4, 5, 1, 2, ...
  struct Count : engine::SampleStream {
    int at = 0;
    void AddTo(float* out, int frames, float gain) override {
      for (int i = 0; i < frames; ++i, at = (at + 1) % 5) out[i] += gain * static_cast<float>(at + 1) / 8;
    }
  };
  auto counted = std::make_shared<engine::AudioClip>("count", platform::sdl::MixerSink::kRate, 5,
                                                     [] { return std::make_unique<Count>(); });
  auto& looped = engine::W().CreateObject("Looped").AddComponent<engine::AudioSource>();
  auto& once = engine::W().CreateObject("Once").AddComponent<engine::AudioSource>();
  looped.clip = counted;
  looped.SetLoop(true);
  looped.SetVolume(0.5f);
  looped.Play();
  once.PlayOneShot(counted);
  std::vector<float> out(12, 9.0f);
  sink.Mix(out.data(), 7);
  sink.Mix(out.data() + 7, 5);  // the rounds go on across callbacks
  for (int i = 0; i < 12; ++i) {
    const float step = static_cast<float>(i % 5 + 1) / 8;
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], 0.5f * step + (i < 5 ? step : 0.0f)) << "sample " << i;
  }
  EXPECT_EQ(Playing(), (std::vector<std::string>{"count"})) << "the one-shot ended with its round";
  EXPECT_FALSE(counted->made()) << "nothing asked for the clip whole";
}

// What the callback hands the device: the clips' samples at their sources'
// volumes, added up; a one-shot ends with its clip, a looping clip runs on
// from its start.
TEST_F(Mixer, MixesTheVoicesAtTheirVolumes) {
  auto& a = engine::W().CreateObject("A").AddComponent<engine::AudioSource>();
  auto& b = engine::W().CreateObject("B").AddComponent<engine::AudioSource>();
  auto ramp = std::make_shared<engine::AudioClip>("ramp", platform::sdl::MixerSink::kRate,
                                                  std::vector<float>{0.5f, 0.25f, -0.5f});
  a.SetVolume(0.5f);
  a.PlayOneShot(ramp);
  b.clip = ramp;
  b.SetLoop(true);
  b.Play();
  std::vector<float> out(8, 9.0f);
  sink.Mix(out.data(), static_cast<int>(out.size()));
  const float q[] = {16384 / 32768.0f, 8192 / 32768.0f, -16384 / 32768.0f};  // as 16-bit samples
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float looped = q[i % 3];
    const float once = i < 3 ? 0.5f * q[i] : 0.0f;
    EXPECT_NEAR(out[i], looped + once, 1e-4f) << "sample " << i;
  }
  EXPECT_EQ(Playing(), (std::vector<std::string>{"ramp"})) << "the one-shot's voice is free again";
  // Loud voices together stay within the device's range.
  b.Stop();
  for (int i = 0; i < 6; ++i) a.PlayOneShot(ramp);
  sink.Mix(out.data(), 3);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[2], -1.0f);
}

TEST_F(Mixer, LetsTheClipSamplesGoOnceItHasItsOwnCopy) {
  auto& source = engine::W().CreateObject("Sound").AddComponent<engine::AudioSource>();
  engine::ClipRef click = game::SoundClip("click");
  const std::size_t frames = click->frames();
  ASSERT_GT(frames, 0u);
  source.PlayOneShot(click);
  EXPECT_FALSE(click->made()) << "the floats are freed once the mixer has converted them";
  EXPECT_EQ(click->frames(), frames);
  // Played again, the mixer's own copy serves: nothing is made anew.
  source.PlayOneShot(click);
  EXPECT_FALSE(click->made());
  EXPECT_EQ(Playing(), (std::vector<std::string>{"click", "click"}));
}

// The clip maker keeps each clip as soon as it is made, from its own thread,
// while the game plays sounds: each clip then waits as the mixer's 16-bit
// copy only, and plays from it whole.
TEST_F(Mixer, ClipsKeptFromAnotherThreadWaitAsTheMixersCopyAndPlayWhole) {
  std::vector<engine::ClipRef> clips;
  for (int i = 0; i < 8; ++i)
    clips.push_back(std::make_shared<engine::AudioClip>("clip" + std::to_string(i), platform::sdl::MixerSink::kRate,
                                                        [i] { return std::vector<float>(4000 + 100 * i, 0.25f); }));
  auto& source = engine::W().CreateObject("Sound").AddComponent<engine::AudioSource>();
  std::thread maker([&] {
    for (const engine::ClipRef& c : clips) {
      c->Prepare();
      sink.Keep(*c);
    }
  });
  for (int i = 0; i < 50; ++i) source.PlayOneShot(clips[static_cast<std::size_t>(i % 2)]);
  maker.join();
  source.Stop();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    EXPECT_FALSE(clips[i]->made()) << clips[i]->name << "'s floats were kept";
    EXPECT_EQ(clips[i]->frames(), 4000 + 100 * i);
    source.PlayOneShot(clips[i]);
    EXPECT_FALSE(clips[i]->made()) << clips[i]->name << " was made again to play";
  }
  EXPECT_EQ(sink.NowPlaying().size(), clips.size());
}

// --- the renderer choice -----------------------------------------------------------

TEST(RendererChoice, SoftwareRasterisersAreToldFromGpusByTheirRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"Microsoft Basic Render Driver", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::sdl::IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

TEST(RendererChoice, TheCommandLineWordsAndNothingElse) {
  using platform::sdl::RendererMode;
  EXPECT_EQ(platform::sdl::ParseRendererMode("auto"), RendererMode::Auto);
  EXPECT_EQ(platform::sdl::ParseRendererMode("software"), RendererMode::Software);
  EXPECT_EQ(platform::sdl::ParseRendererMode("gpu"), RendererMode::Gpu);
  for (const char* bad : {"", "GPU", "soft", "opengl", "auto "})
    EXPECT_FALSE(platform::sdl::ParseRendererMode(bad)) << bad;
}

TEST(RendererChoice, MesaToldToDrawInSoftwareIsKnownWithoutAskingIt) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_TRUE(platform::sdl::KnownSoftwareGl());
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  EXPECT_TRUE(platform::sdl::KnownSoftwareGl());
  unsetenv("GALLIUM_DRIVER");
}

TEST(RendererChoice, TheGlNameComesFromTheRenderersOwnContext) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(soft);
  EXPECT_TRUE(platform::sdl::IsSoftwareRenderer(soft));
  EXPECT_EQ(platform::sdl::GlRendererOf(soft), "") << "no GL behind SDL's software renderer";
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(surface);
  // Where the offscreen driver offers GL, its renderer names its rasteriser
  // (not under the address checker: the GL driver's own allocations are not
  // ours to check).
#if !defined(__SANITIZE_ADDRESS__)
  if (SDL_Window* w = SDL_CreateWindow("gl", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_Renderer* gl = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
      if (!platform::sdl::IsSoftwareRenderer(gl)) {
        EXPECT_NE(platform::sdl::GlRendererOf(gl), "");
      }
      SDL_DestroyRenderer(gl);
    }
    SDL_DestroyWindow(w);
  }
#endif
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(MixerOpen, WithoutADeviceSaysWhy) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  platform::sdl::MixerSink sink;
  std::string why;
  EXPECT_FALSE(sink.Open(&why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(sink.open());
  // A sink that never opened takes calls without a sound.
  engine::W().Reset();
  engine::SetSoundSink(&sink);
  auto& s = engine::W().CreateObject("Sound").AddComponent<engine::AudioSource>();
  s.clip = game::SoundClip("music");
  s.Play();
  s.PlayOneShot(game::SoundClip("click"));
  s.Stop();
  engine::SetSoundSink(nullptr);
  engine::W().Reset();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

#endif  // QF_HAS_DESKTOP
