// A level file the game creates lasts a power cut: its folder is flushed
// after the new name is made, on every path that creates one. The flushes of
// the real game are logged by the preloaded flush counter; each case starts
// from a folder that holds only a store, so nothing else flushes the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/unit/GameProcess.h"
#include "tests/unit/TestFiles.h"

#if defined(QF_HAS_DESKTOP) && defined(QF_KILL_AT_SYNC_PATH)

namespace {

namespace fs = std::filesystem;
using testfiles::GameProcess;

constexpr const char* kGame = QF_BINARY_DIR "/quillfen";

TEST(FolderFlush, EveryPathThatCreatesALevelFileFlushesItsFolder) {
  struct Case {
    const char* name;
    const char* script;
    const char* creates;
  };
  const Case cases[] = {
      {"the menu counts the own levels", "launch\nwait 0.1\n", "LevelData.txt"},
      {"the editor reads its working level", "launch 03Create\nwait 0.1\n", "TestData.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testfiles::TempDir dir{"qf-flush"};
    const fs::path data = dir.path / "data";
    const fs::path script = dir.path / "run.qfs";
    testfiles::WriteBytes(script, "launch\nwait 0.1\n");
    {
      GameProcess first({kGame, "--headless", "--data-dir", data.string(), "--script", script.string()},
                        dir.path / "first.out");
      ASSERT_EQ(first.Wait(), 0);
    }
    fs::remove(data / "LevelData.txt");
    fs::remove(data / "TestData.txt");
    testfiles::WriteBytes(script, c.script);
    GameProcess run({kGame, "--headless", "--data-dir", data.string(), "--script", script.string()},
                    dir.path / "run.out",
                    testfiles::PreloadEnv(QF_KILL_AT_SYNC_PATH, {"QF_SYNC_LOG=" + (dir.path / "flushes").string()}));
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    ASSERT_TRUE(fs::exists(data / c.creates));
    const std::string flushed = testfiles::ReadBytes(dir.path / "flushes");
    EXPECT_NE(("\n" + flushed).find("\n" + fs::canonical(data).string() + "\n"), std::string::npos)
        << "flushed:\n" << flushed;
  }
}

}  // namespace

#endif
