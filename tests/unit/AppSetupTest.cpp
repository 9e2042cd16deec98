// The start-up shared by the front ends: the player store opened on a worker
// while the window opens is the store the game would have opened itself,
// and nothing the player had is lost on the way, whichever way the run ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/PrefStore.h"
#include "platform/headless/AppSetup.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

platform::AppOptions OptionsFor(const fs::path& dir, bool beside) {
  platform::AppOptions o;
  o.dataDir = dir.string();
  o.seed = 7;
  o.storeBeside = beside;
  return o;
}

void WriteStoreWith(const fs::path& dir, int level) {
  std::string why;
  auto store = engine::OpenSqlitePrefStore(dir / engine::kPrefFileName, &why);
  ASSERT_NE(store, nullptr) << why;
  store->SetInt("Level", level);
}

TEST(AppSetup, TheStoreOpenedBesideIsTheOneOpenedInLine) {
  struct Case {
    const char* what;
    bool beside;
    bool damaged;  // the store file is not a store at all
  };
  const Case cases[] = {
      {"in line, healthy", false, false},
      {"beside, healthy", true, false},
      {"in line, damaged", false, true},
      {"beside, damaged", true, true},
  };
  for (const Case& c : cases) {
    scratch::ScratchDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    if (c.damaged) {
      std::ofstream(data / engine::kPrefFileName) << "not a store, but the player's bytes all the same";
    } else {
      WriteStoreWith(data, 12);
    }

    ASSERT_EQ(platform::SetUpApp(OptionsFor(data, c.beside)), "") << c.what;
    ASSERT_EQ(platform::AwaitStore(), "") << c.what;
    EXPECT_EQ(engine::Prefs().GetInt("Level", -1), c.damaged ? -1 : 12) << c.what;
    // Writes reach the file the next run reads.
    engine::Prefs().SetInt("Hearts", 3);
    platform::TearDownApp();

    std::string why;
    auto again = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &why);
    EXPECT_EQ(why, "") << c.what;
    EXPECT_EQ(again->GetInt("Hearts", -1), 3) << c.what;
    if (c.damaged) {
      // The damaged file was moved aside, not deleted.
      int aside = 0;
      for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
      EXPECT_EQ(aside, 1) << c.what;
    }
  }
}

TEST(AppSetup, ARunThatEndsBeforeTheStoreIsAwaitedKeepsItWhole) {
  scratch::ScratchDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  WriteStoreWith(data, 40);

  // The window failed to open: the run ends while the store may still open.
  ASSERT_EQ(platform::SetUpApp(OptionsFor(data, true)), "");
  platform::TearDownApp();
  // Nothing of it is installed afterwards: the game runs on a memory store.
  EXPECT_EQ(engine::Prefs().GetInt("Level", -1), -1);
  // Waiting again finds nothing left to install.
  EXPECT_EQ(platform::AwaitStore(), "");
  EXPECT_EQ(engine::Prefs().GetInt("Level", -1), -1);

  std::string why;
  auto again = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(again->GetInt("Level", -1), 40);

  // And the folder is free for the next run.
  ASSERT_EQ(platform::SetUpApp(OptionsFor(data, true)), "");
  ASSERT_EQ(platform::AwaitStore(), "");
  EXPECT_EQ(engine::Prefs().GetInt("Level", -1), 40);
  platform::TearDownApp();
}

}  // namespace
