// A level file that exists but cannot be read (a folder in its place, a pipe,
// no permission): the play scene says so on screen and changes nothing, no
// file and no key, instead of showing an empty board of 0 moves.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/unit/TestFiles.h"
#include "tests/unit/Unprivileged.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"
#include "game/core/DataWriteRead.h"
#include "game/play/GameManager.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
namespace dwr = game::DataWriteRead;

struct Blocker {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts the unreadable thing at the path
  bool needsUnprivileged;
};

struct Scene {
  const char* name;
  int myGame;
  std::string_view file;
  std::string message;
};

class UnreadableLevelFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testfiles::TempDir>("qf-unreadable");
    // The unprivileged user must reach the data folder.
    fs::permissions(dir_->path, fs::perms::all);
    engine::Files::SetDataDirectory(dir_->path);
  }
  void TearDown() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_->path, ec)) fs::permissions(e.path(), fs::perms::all, ec);
    dir_.reset();
  }

  // Launches the scene on the blocked file; "" when everything holds.
  static std::string Check(const Scene& s, const fs::path& dir) {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    auto& prefs = engine::Prefs();
    prefs.SetInt("MyGame", s.myGame);
    prefs.SetInt("TempMyLevel", 2);
    prefs.SetInt("Heart", 5);
    const auto keysBefore = prefs.All().size();
    game::Launch(s.myGame ? "02Game" : "04Test");
    for (int i = 0; i < 30; ++i) engine::W().Frame(1.0f / 60);

    auto* load = engine::W().FindObjectOfType<game::LevelLoad>();
    auto* gm = engine::W().FindObjectOfType<game::GameManager>();
    if (!load || !gm) return "no level loader or play controller";
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) problems += what + "; ";
    };
    expect(load->infoText && load->infoText->gameObject().activeInHierarchy(), "the message is not shown");
    expect(load->infoText && load->infoText->text == s.message, "message is \"" + (load->infoText ? load->infoText->text : "") + "\"");
    expect(prefs.GetInt("MyGame") == s.myGame && prefs.GetInt("TempMyLevel") == 2 && prefs.GetInt("Heart") == 5,
           "a key changed");
    // The play scene sets the hint key at its start, nothing else.
    expect(prefs.All().size() <= keysBefore + 1, "keys were added");
    expect(fs::exists(fs::symlink_status(dir / std::string(s.file))), "the file is gone");
    // Nothing was written beside it either.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    expect(entries == 1, std::to_string(entries) + " entries in the data folder");
    // The menu follows after a while, as for any level that cannot be played.
    for (int i = 0; i < 150; ++i) engine::W().Frame(1.0f / 60);
    expect(engine::W().ActiveSceneName() == "01Menu", "still in " + engine::W().ActiveSceneName());
    return problems;
  }

  std::unique_ptr<testfiles::TempDir> dir_;
};

TEST_F(UnreadableLevelFile, SaysSoOnScreenAndTouchesNothing) {
  const Blocker blockers[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, false},
      {"no permission",
       [](const fs::path& p) {
         testfiles::WriteBytes(p, "L#2#2#1#D|0,0#P|1,0#\nL#2#2#1#D|0,0#P|1,0#\n");
         fs::permissions(p, fs::perms::none);
       },
       true},
  };
  const Scene scenes[] = {
      {"own level", 1, dwr::kMyLevelsFile, "Your levels cannot be read.\nNothing was changed."},
      {"test play", 0, dwr::kTestFile, "The level being edited cannot be read.\nNothing was changed."},
  };
  for (const Blocker& b : blockers) {
    for (const Scene& s : scenes) {
      SCOPED_TRACE(std::string(b.name) + ", " + s.name);
      const fs::path file = dir_->path / std::string(s.file);
      b.make(file);
      const fs::path dir = dir_->path;
      const std::string problems =
          b.needsUnprivileged ? testfiles::AsUnprivileged([&] { return Check(s, dir); }) : Check(s, dir);
      EXPECT_EQ(problems, "");
      // The menu the scene went on to made its own files.
      std::error_code ec;
      fs::permissions(file, fs::perms::all, ec);
      for (const auto& e : fs::directory_iterator(dir_->path)) fs::remove_all(e.path(), ec);
    }
  }
}

// A broken own level in a file the game may read but not write: it cannot
// be deleted, so the screen must not say it was, and the file stays whole.
TEST_F(UnreadableLevelFile, ABrokenLevelThatCannotBeDeletedIsNotCalledDeleted) {
  const fs::path file = dir_->path / std::string(dwr::kMyLevelsFile);
  const std::string content = "L#2#2#1#D|0,0#P|1,0#\nL#2#2#1#D|0,0#P|5,0#\n";
  testfiles::WriteBytes(file, content);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_->path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const std::string problems = testfiles::AsUnprivileged([] {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    engine::Prefs().SetInt("MyGame", 1);
    engine::Prefs().SetInt("TempMyLevel", 2);
    game::Launch("02Game");
    for (int i = 0; i < 30; ++i) engine::W().Frame(1.0f / 60);
    auto* load = engine::W().FindObjectOfType<game::LevelLoad>();
    std::string p;
    if (!load || !load->infoText || load->infoText->text != "Incorrect  Data.\nLevel not deleted")
      p += "message is \"" + (load && load->infoText ? load->infoText->text : "") + "\"; ";
    if (engine::Prefs().GetInt("MyGame") != 1 || engine::Prefs().GetInt("TempMyLevel") != 2) p += "a key changed; ";
    for (int i = 0; i < 150; ++i) engine::W().Frame(1.0f / 60);
    if (engine::W().ActiveSceneName() != "01Menu") p += "still in " + engine::W().ActiveSceneName();
    return p;
  });
  fs::permissions(dir_->path, fs::perms::all);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(testfiles::ReadBytes(file), content);
}

}  // namespace
