// A level file lasts a power cut with its first stored line: the folder is
// flushed when a level is first stored in a new or empty file, on every
// path that stores one. Reading a missing file (the menu's count, the
// editor's first read) makes it empty and flushes nothing, so a first start
// reaches its first frame without a flush for them. The flushes of the real
// game are logged by the preloaded flush counter; each case starts from a
// folder that holds only a store. The store flushes the folder too (after
// its log), so each flush of the folder is told by the file flushed just
// before it: the one whose new name it makes last.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/GameProcess.h"
#include "tests/unit/TestFiles.h"

#if defined(QF_HAS_DESKTOP) && defined(QF_KILL_AT_SYNC_PATH)

namespace {

namespace fs = std::filesystem;
using testfiles::GameProcess;

constexpr const char* kGame = QF_BINARY_DIR "/quillfen";

// The name of the file flushed just before each flush of `folder` in the
// counter's log ("" when nothing came before it).
std::vector<std::string> FolderFlushCauses(const std::string& log, const fs::path& folder) {
  std::vector<std::string> causes;
  std::string previous;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    if (line == folder.string()) causes.push_back(previous);
    previous = line.rfind(folder.string() + "/", 0) == 0 ? line.substr(folder.string().size() + 1) : line;
  }
  return causes;
}

// An imported level, as the editor's import panel takes it.
constexpr const char* kImport =
    "click CreateLevel.SharingDataLoadPanel\nenter CreateLevel.sharingDataLoadinputField R#1#3#2#P|0,0#D|2,0#E|0,1#X|0,0#"
    "\nclick CreateLevel.SaveSharingDataLoad\nframes 2\n";

TEST(FolderFlush, TheFirstStoredLevelFlushesItsFolderAndReadingFlushesNothing) {
  struct Case {
    const char* name;
    std::string script;
    const char* file;
    const char* content;  // what the file holds afterwards
    bool flushesFolder;
  };
  const Case cases[] = {
      {"the menu counts the own levels", "launch\nwait 0.1\n", "LevelData.txt", "", false},
      {"the editor reads its working level", "launch 03Create\nwait 0.1\n", "TestData.txt", "", false},
      {"an import into a missing file", std::string("launch 03Create\n") + kImport, "LevelData.txt",
       "R#1#3#2#P|0,0#D|2,0#E|0,1#X|0,0#\n", true},
      {"an import into the empty file the menu made", std::string("launch\nwait 0.1\nlaunch 03Create\n") + kImport,
       "LevelData.txt", "R#1#3#2#P|0,0#D|2,0#E|0,1#X|0,0#\n", true},
      {"the working level replaced whole", "file set TestData.txt x\n", "TestData.txt", "x", true},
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
    ASSERT_TRUE(fs::exists(data / c.file));
    EXPECT_EQ(testfiles::ReadBytes(data / c.file), c.content);
    const std::string flushed = fs::exists(dir.path / "flushes") ? testfiles::ReadBytes(dir.path / "flushes") : "";
    bool forTheFile = false;
    for (const std::string& cause : FolderFlushCauses(flushed, fs::canonical(data))) {
      const bool level = cause.rfind(c.file, 0) == 0;  // the file or its temporary
      // The editor replaces its working level on the way: a stored file too.
      const bool stored = cause.rfind("LevelData.txt", 0) == 0 || cause.rfind("TestData.txt", 0) == 0;
      EXPECT_TRUE(stored || cause.rfind("prefs.sqlite3", 0) == 0) << "a folder flush after \"" << cause << "\"";
      forTheFile = forTheFile || level;
    }
    EXPECT_EQ(forTheFile, c.flushesFolder) << "flushed:\n" << flushed;
  }
}

}  // namespace

#endif
