// One copy of the game at a time on a data folder. A second copy would load
// every stored key at its start and write its stale values over what the
// first one wins since, so it is refused: it says so and touches nothing.
// Real game processes, as a player starting the game twice would run them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/FolderLock.h"
#include "engine/PrefStore.h"
#include "tests/unit/GameProcess.h"
#include "tests/unit/TestFiles.h"

#if QF_HAS_DESKTOP
#include <SDL.h>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/Png.h"
#endif

namespace {

namespace fs = std::filesystem;
using testfiles::GameProcess;

constexpr const char* kGame = QF_BINARY_DIR "/quillfen";
constexpr const char* kRefusal = "Quillfen is already running with this data folder";

// Every file under `dir` with its bytes and its time of change: a copy that
// touches nothing leaves this exactly as it was.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    out[fs::relative(e.path(), dir).string()] =
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
        (e.is_regular_file() ? testfiles::ReadBytes(e.path()) : std::string("<not a file>"));
  }
  return out;
}

int StoredLevel(const fs::path& data) {
  std::string message;
  auto store = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &message);
  EXPECT_EQ(message, "");
  return store->GetInt("Level", -1);
}

struct OneCopy : ::testing::Test {
  testfiles::TempDir dir{"qf-onecopy"};
  fs::path data = dir.path / "data";

  std::vector<std::string> Args(const std::string& script = {}) {
    std::vector<std::string> a{kGame, "--headless", "--data-dir", data.string()};
    if (!script.empty()) a.insert(a.end(), {"--script", script});
    return a;
  }
  // A first copy that has started, won its way to level 13 and stays open.
  std::unique_ptr<GameProcess> StartHolder() {
    auto holder = std::make_unique<GameProcess>(Args(), dir.path / "first.out");
    holder->Send("launch\npref set Level int 13\ndump\n");
    EXPECT_TRUE(holder->WaitForLines(1)) << holder->Errors();
    return holder;
  }
};

TEST_F(OneCopy, ASecondCopyIsRefusedAndTouchesNothing) {
  auto first = StartHolder();
  // A temporary that a write of the first copy may still be filling: the
  // second copy's start must not tidy it away.
  const fs::path pending = data / "LevelData.txt.tmp.abcdef";
  testfiles::WriteBytes(pending, "half a level");
  fs::last_write_time(pending, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  const auto before = Snapshot(data);

  const fs::path script = dir.path / "second.qfs";
  testfiles::WriteBytes(script, "launch\npref set Level int 6\nfile set LevelData.txt x\ndump\n");
  GameProcess second(Args(script.string()), dir.path / "second.out");
  EXPECT_EQ(second.Wait(), 2);
  EXPECT_NE(second.Errors().find(kRefusal), std::string::npos) << second.Errors();
  EXPECT_EQ(second.Output(), "") << "the second copy ran no line";
  EXPECT_EQ(Snapshot(data), before);

  first->Send("pref set Diamond int 30\nquit\n");
  first->CloseInput();
  EXPECT_EQ(first->Wait(), 0) << first->Errors();
  EXPECT_EQ(StoredLevel(data), 13);

  // Once the first copy has ended, the folder is free again.
  testfiles::WriteBytes(script, "launch\nexpect prefs Level == 13\n");
  GameProcess third(Args(script.string()), dir.path / "third.out");
  EXPECT_EQ(third.Wait(), 0) << third.Output() << third.Errors();
}

TEST_F(OneCopy, AKilledCopyLetsGoOfTheFolder) {
  auto first = StartHolder();
  ::kill(first->pid(), SIGKILL);
  first->Wait();
  const fs::path script = dir.path / "next.qfs";
  testfiles::WriteBytes(script, "launch\nexpect prefs Level == 13\n");
  GameProcess next(Args(script.string()), dir.path / "next.out");
  EXPECT_EQ(next.Wait(), 0) << next.Output() << next.Errors();
}

TEST(FolderLock, HeldUntilTheHolderGoes) {
  testfiles::TempDir dir{"qf-lock"};
  engine::LockAttempt first = engine::LockFolder(dir.path);
  ASSERT_EQ(first.state, engine::LockAttempt::State::Held);
  EXPECT_EQ(engine::LockFolder(dir.path).state, engine::LockAttempt::State::Busy);
  EXPECT_TRUE(fs::is_empty(dir.path)) << "the lock makes no file";
  first.lock.reset();
  EXPECT_EQ(engine::LockFolder(dir.path).state, engine::LockAttempt::State::Held);
  EXPECT_EQ(engine::LockFolder(dir.path / "absent").state, engine::LockAttempt::State::Unlockable);
}

#if QF_HAS_DESKTOP
// The windowed game says it in its window, and the window's close ends it.
TEST_F(OneCopy, TheWindowSaysSo) {
  auto first = StartHolder();
  const auto before = Snapshot(data);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::W().Reset();
  {
    platform::sdl::DesktopApp app;
    platform::sdl::DesktopOptions o;
    o.dataDir = data.string();
    o.sound = false;
    ASSERT_EQ(app.Start(o), "");
    EXPECT_TRUE(app.refused());
    bool said = false;
    for (auto* t : engine::W().FindObjectsOfType<engine::Text>()) said = said || t->text == kRefusal;
    EXPECT_TRUE(said) << "the window shows the refusal";
    // QF_KEEP_SHOTS=DIR keeps the window's picture, to look at.
    if (const char* keep = std::getenv("QF_KEEP_SHOTS"); keep && SDL_GetWindowSurface(app.window())) {
      SDL_Surface* rgb = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(app.window()), SDL_PIXELFORMAT_RGB24, 0);
      platform::sdl::Image img{rgb->w, rgb->h, 3, {}};
      for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
        img.pixels.insert(img.pixels.end(), row, row + rgb->w * 3);
      }
      SDL_FreeSurface(rgb);
      testfiles::WriteBytes(fs::path(keep) / "already-running.png", platform::sdl::EncodePng(img));
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(app.Run(), 1);
  }
  engine::W().Reset();
  EXPECT_EQ(Snapshot(data), before);
}
#endif

}  // namespace
