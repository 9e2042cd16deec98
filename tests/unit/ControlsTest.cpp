// The swipe rule, and the store link's answer where the desktop has no URL
// opener.

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/gameplay/Swipe.h"
#include "game/meta/MenuManager.h"
#include "scenes/Scenes.h"

namespace {

using game::DirectionName;

TEST(Swipe, PointsAlongTheNearestAxisOrNowhere) {
  struct Case {
    const char* what;
    engine::Vec2 delta;  // canvas units, y down
    std::optional<DirectionName> want;
  };
  const Case cases[] = {
      {"right", {200, 0}, DirectionName::Right},
      {"left", {-200, 10}, DirectionName::Left},
      {"screen up is the board's Up", {0, -200}, DirectionName::Up},
      {"down", {-10, 200}, DirectionName::Down},
      {"just long enough", {game::kSwipeMinLength, 0}, DirectionName::Right},
      {"too short", {game::kSwipeMinLength - 1, 0}, std::nullopt},
      {"no drag at all", {0, 0}, std::nullopt},
      {"29 degrees off the axis", {200, 200 * 0.554f}, DirectionName::Right},
      {"31 degrees off the axis", {200, 200 * 0.601f}, std::nullopt},
      {"a diagonal", {150, -150}, std::nullopt},
      {"steep but within the tolerance", {-100, -200}, DirectionName::Up},
  };
  const engine::Vec2 from{540, 800};
  for (const Case& c : cases) EXPECT_EQ(game::SwipeDirection(from, from + c.delta), c.want) << c.what;
}

class StoreLink : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    dir_ = std::make_unique<testfiles::TempDir>("qf-store-link");
    engine::Files::SetDataDirectory(dir_->path);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    engine::TakeLog();
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    game::SetExternalLinksEnabled(false);
    engine::W().Reset();
    dir_.reset();
  }
  std::unique_ptr<testfiles::TempDir> dir_;
  std::string oldPath_;
};

TEST_F(StoreLink, WithoutAnOpenerTheMenuSaysSoOnScreen) {
  game::Launch("01Menu");
  engine::W().Frame(1.0f / 60);
  auto* menu = engine::W().FindObjectOfType<game::MenuManager>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->noteTxt);
  // A desktop whose PATH holds no opener at all.
  setenv("PATH", dir_->path.c_str(), 1);
  game::SetExternalLinksEnabled(true);
  menu->GoApp();
  EXPECT_TRUE(menu->noteTxt->gameObject().activeInHierarchy());
  EXPECT_NE(menu->noteTxt->text.find("No browser opener"), std::string::npos) << menu->noteTxt->text;
  bool logged = false;
  for (auto& line : engine::TakeLog()) logged = logged || line.find("cannot start xdg-open") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(StoreLink, AnOpenerThatFindsNoBrowserIsToldOnScreenToo) {
  game::Launch("01Menu");
  engine::W().Frame(1.0f / 60);
  auto* menu = engine::W().FindObjectOfType<game::MenuManager>();
  ASSERT_NE(menu, nullptr);
  // An opener that starts but fails, as xdg-open does without a browser.
  const std::string opener = (dir_->path / "xdg-open").string();
  {
    std::ofstream f(opener);
    f << "#!/bin/sh\nexit 3\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("PATH", dir_->path.c_str(), 1);
  game::SetExternalLinksEnabled(true);
  menu->GoApp();
  EXPECT_FALSE(menu->noteTxt->gameObject().activeInHierarchy());
  // Its exit reaches the menu in a later frame.
  for (int i = 0; i < 600 && !menu->noteTxt->gameObject().activeInHierarchy(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine::W().Frame(1.0f / 60);
  }
  EXPECT_TRUE(menu->noteTxt->gameObject().activeInHierarchy());
  EXPECT_NE(menu->noteTxt->text.find("No browser could open"), std::string::npos) << menu->noteTxt->text;
}

}  // namespace
