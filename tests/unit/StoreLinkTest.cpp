// The menu's store link: which opener it asks and what the note on screen
// says when nothing opens; and, on the desktop, xdg-open started without a
// shell, with the address as its one argument.

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/meta/LinkOpener.h"
#include "game/meta/MenuManager.h"
#include "scenes/Scenes.h"
#if QF_HAS_DESKTOP
#include "platform/sdl/XdgOpener.h"
#endif

namespace {

namespace fs = std::filesystem;
using game::LinkTrouble;

// An opener that keeps the addresses it was given and answers as told.
class FakeOpener : public game::LinkOpener {
 public:
  std::vector<std::string> asked;
  std::optional<LinkTrouble> answer;  // none: the address opened
  void Open(std::string_view url, Failed failed) override {
    asked.emplace_back(url);
    if (answer) failed(*answer);
  }
};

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
    game::Launch("01Menu");
    engine::W().Frame(1.0f / 60);
    menu_ = engine::W().FindObjectOfType<game::MenuManager>();
    ASSERT_NE(menu_, nullptr);
    ASSERT_TRUE(menu_->noteTxt);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    game::InstallLinkOpener(nullptr);
    game::SetExternalLinksEnabled(false);
    engine::W().Reset();
    dir_.reset();
  }
  bool NoteShown() const { return menu_->noteTxt->gameObject().activeInHierarchy(); }
  std::string Note() const { return menu_->noteTxt->text; }
  // Frames until the note shows, as a person waiting a few seconds would.
  void FramesUntilNote() {
    for (int i = 0; i < 600 && !NoteShown(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      engine::W().Frame(1.0f / 60);
    }
  }
  static bool Logged(const std::vector<std::string>& log, const std::string& part) {
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<testfiles::TempDir> dir_;
  std::string oldPath_;
  game::MenuManager* menu_ = nullptr;
};

TEST_F(StoreLink, TheNoteSaysWhyNothingOpened) {
  struct Case {
    const char* what;
    bool linksOn;
    bool installed;
    std::optional<LinkTrouble> answer;
    bool asked;
    const char* note;  // nullptr: no note
  };
  const Case cases[] = {
      {"links off: the opener is never asked", false, true, std::nullopt, false, "No browser here"},
      {"no opener installed", true, false, std::nullopt, false, "No browser here"},
      {"the address opened", true, true, std::nullopt, true, nullptr},
      {"a front end without a browser", true, true, LinkTrouble::NoBrowserHere, true, "No browser here"},
      {"the opener would not start", true, true, LinkTrouble::NoOpenerFound, true, "No browser opener found"},
      {"the opener found no browser", true, true, LinkTrouble::NoBrowserOpened, true, "No browser could open"},
  };
  for (const Case& c : cases) {
    menu_->NoteHide();
    FakeOpener opener;
    opener.answer = c.answer;
    game::InstallLinkOpener(c.installed ? &opener : nullptr);
    game::SetExternalLinksEnabled(c.linksOn);
    menu_->GoApp();
    EXPECT_TRUE(Logged(engine::TakeLog(), std::string("open store page: ") + game::StorePageUrl())) << c.what;
    EXPECT_EQ(opener.asked, c.asked ? std::vector<std::string>{game::StorePageUrl()} : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(NoteShown(), c.note != nullptr) << c.what;
    if (c.note) {
      EXPECT_NE(Note().find(c.note), std::string::npos) << c.what << ": " << Note();
    }
    game::InstallLinkOpener(nullptr);
  }
}

// The note stays its full four seconds even when a second one follows soon
// after the first: the first one's timer must not hide it.
TEST_F(StoreLink, ASecondNoteGetsItsFullTime) {
  menu_->GoApp();
  for (int i = 0; i < 180; ++i) engine::W().Frame(1.0f / 60);  // 3 s
  menu_->GoApp();
  for (int i = 0; i < 120; ++i) engine::W().Frame(1.0f / 60);  // 5 s: past the first note's end
  EXPECT_TRUE(NoteShown());
  for (int i = 0; i < 126; ++i) engine::W().Frame(1.0f / 60);  // 7.1 s: past the second's
  EXPECT_FALSE(NoteShown());
}

#if QF_HAS_DESKTOP

TEST_F(StoreLink, WithoutXdgOpenTheMenuSaysSoOnScreen) {
  // A desktop whose PATH holds no opener at all.
  setenv("PATH", dir_->path.c_str(), 1);
  platform::sdl::XdgOpener opener;
  game::InstallLinkOpener(&opener);
  game::SetExternalLinksEnabled(true);
  menu_->GoApp();
  EXPECT_TRUE(NoteShown());
  EXPECT_NE(Note().find("No browser opener"), std::string::npos) << Note();
  EXPECT_TRUE(Logged(engine::TakeLog(), "cannot start xdg-open"));
}

TEST_F(StoreLink, XdgOpenThatFindsNoBrowserIsToldOnScreenToo) {
  // An opener that starts but fails, as xdg-open does without a browser.
  testfiles::WriteBytes(dir_->path / "xdg-open", "#!/bin/sh\nexit 3\n");
  fs::permissions(dir_->path / "xdg-open", fs::perms::owner_all);
  setenv("PATH", dir_->path.c_str(), 1);
  platform::sdl::XdgOpener opener;
  game::InstallLinkOpener(&opener);
  game::SetExternalLinksEnabled(true);
  menu_->GoApp();
  EXPECT_FALSE(NoteShown());
  // Its exit reaches the menu in a later frame.
  FramesUntilNote();
  EXPECT_TRUE(NoteShown());
  EXPECT_NE(Note().find("No browser could open"), std::string::npos) << Note();
}

// Whatever the address holds, xdg-open gets it whole as its one argument and
// no shell ever reads it.
TEST_F(StoreLink, XdgOpenGetsTheAddressAsOneArgument) {
  const fs::path seen = dir_->path / "seen";
  const fs::path pwned = dir_->path / "pwned";
  testfiles::WriteBytes(dir_->path / "xdg-open",
                        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + seen.string() + ".part'\n" +
                            "/bin/mv '" + seen.string() + ".part' '" + seen.string() + "'\nexit 0\n");
  fs::permissions(dir_->path / "xdg-open", fs::perms::owner_all);
  setenv("PATH", dir_->path.c_str(), 1);
  const std::string address = "https://quillfen.example/a b;touch '" + pwned.string() + "' $(id)";
  platform::sdl::XdgOpener opener;
  std::optional<LinkTrouble> trouble;
  opener.Open(address, [&](LinkTrouble why) { trouble = why; });
  for (int i = 0; i < 600 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Give a failure answer the frames it would need to arrive.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine::W().Frame(1.0f / 60);
  }
  EXPECT_EQ(testfiles::ReadBytes(seen), "1\n" + address + "\n");
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_EQ(trouble, std::nullopt);
}

#endif  // QF_HAS_DESKTOP

}  // namespace
