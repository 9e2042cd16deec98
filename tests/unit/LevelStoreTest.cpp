#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Errors.h"
#include "engine/Files.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "tests/support/ScratchDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
namespace dwr = DataWriteRead;

constexpr const char* kRecord = "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#";

// Every test gets a data directory of its own that does not exist yet, so
// each one also shows that first use creates it.
class LevelStore : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<scratch::ScratchDir>("qf-levelstore");
    root_ = scratch_->path;
    dataDir_ = root_ / "data";
    engine::Files::SetDataDirectory(dataDir_);
  }
  void TearDown() override {
    SetLevelListOverride(std::nullopt);
    engine::Files::SetDataDirectory(engine::Files::DefaultDataDirectory());
    scratch_.reset();
  }

  fs::path FilePath(std::string_view name) const { return dataDir_ / std::string(name); }

  void Put(std::string_view name, const std::string& content) {
    fs::create_directories(dataDir_);
    std::ofstream(FilePath(name), std::ios::binary) << content;
  }

  std::string Get(std::string_view name) const {
    std::ifstream in(FilePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dataDir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<scratch::ScratchDir> scratch_;
  fs::path root_;
  fs::path dataDir_;
};

TEST_F(LevelStore, ReadingMissingWorkingLevelCreatesEmptyFile) {
  EXPECT_EQ(dwr::ReadMylevelString(1, dwr::kTestFile), std::nullopt);
  ASSERT_TRUE(fs::exists(FilePath(dwr::kTestFile)));
  EXPECT_EQ(fs::file_size(FilePath(dwr::kTestFile)), 0u);
  EXPECT_EQ(dwr::ReadMylevelString(1, dwr::kTestFile), std::nullopt);
}

TEST_F(LevelStore, WorkingLevelIsWholeContentWithoutBreak) {
  dwr::WriteString("old content that is longer than the record", dwr::kTestFile);
  dwr::WriteString(kRecord, dwr::kTestFile);
  EXPECT_EQ(Get(dwr::kTestFile), kRecord);
  EXPECT_EQ(dwr::ReadMylevelString(1, dwr::kTestFile), kRecord);
  EXPECT_EQ(dwr::ReadMylevelString(2, dwr::kTestFile), std::nullopt);
  // No temporary is left beside the file.
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{std::string(dwr::kTestFile)});
}

TEST_F(LevelStore, WriteStringKeepsTheFileMode) {
  Put(dwr::kMyLevelsFile, "a\n");
  fs::permissions(FilePath(dwr::kMyLevelsFile), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  dwr::WriteString("b\n", dwr::kMyLevelsFile);
  EXPECT_EQ(fs::status(FilePath(dwr::kMyLevelsFile)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(LevelStore, AppendAddsRecordAndOneBreak) {
  dwr::AppendString(kRecord, dwr::kMyLevelsFile);
  EXPECT_EQ(Get(dwr::kMyLevelsFile), std::string(kRecord) + "\n");
  dwr::AppendString("#5#4#4#", dwr::kMyLevelsFile);
  EXPECT_EQ(dwr::MyLevelLineCount(dwr::kMyLevelsFile), 2);
  EXPECT_EQ(dwr::ReadMylevelString(2, dwr::kMyLevelsFile), "#5#4#4#");
}

// A file whose last line has no break (written by hand, or by another
// program): the appended level starts a line of its own instead of being
// glued to the last one, which would make one unreadable line of two levels.
TEST_F(LevelStore, AppendNeverGluesOntoTheLastLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"A#1#1#1#", "A#1#1#1#\nB#2#2#2#\n"},
                        Case{"A#1#1#1#\n", "A#1#1#1#\nB#2#2#2#\n"},
                        Case{"A#1#1#1#\r\n", "A#1#1#1#\r\nB#2#2#2#\n"},
                        Case{"A#1#1#1#\r", "A#1#1#1#\rB#2#2#2#\n"},
                        Case{"A#1#1#1# ", "A#1#1#1# \nB#2#2#2#\n"},
                        Case{"", "B#2#2#2#\n"}}) {
    Put(dwr::kMyLevelsFile, c.before);
    dwr::AppendString("B#2#2#2#", dwr::kMyLevelsFile);
    EXPECT_EQ(Get(dwr::kMyLevelsFile), c.after) << testing::PrintToString(std::string(c.before));
    EXPECT_EQ(dwr::ReadMylevelString(dwr::MyLevelLineCount(dwr::kMyLevelsFile), dwr::kMyLevelsFile), "B#2#2#2#");
  }
}

TEST_F(LevelStore, LineNumbersOfThreeLineFile) {
  Put(dwr::kMyLevelsFile, "one\ntwo\nthree\n");
  struct Case { int level; std::optional<std::string> line; };
  for (const Case& c : {Case{1, "one"}, Case{3, "three"}, Case{4, std::nullopt}, Case{0, std::nullopt},
                        Case{-1, std::nullopt}}) {
    EXPECT_EQ(dwr::ReadMylevelString(c.level, dwr::kMyLevelsFile), c.line) << "level " << c.level;
  }
  EXPECT_EQ(dwr::MyLevelLineCount(dwr::kMyLevelsFile), 3);
}

TEST_F(LevelStore, CountOfMissingFileIsZeroAndCreatesIt) {
  EXPECT_EQ(dwr::MyLevelLineCount(dwr::kMyLevelsFile), 0);
  EXPECT_TRUE(fs::exists(FilePath(dwr::kMyLevelsFile)));
  EXPECT_EQ(dwr::ReadAllString(dwr::kMyLevelsFile), "");
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};
// Cases print as their name, so test listings stay short and stable.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class FileLines : public testing::TestWithParam<SplitCase> {};

TEST_P(FileLines, Split) { EXPECT_EQ(dwr::SplitFileLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLines,
    testing::Values(SplitCase{"Empty", "", {}},
                    SplitCase{"NoFinalBreak", "a", {"a"}},
                    SplitCase{"FinalBreakBeginsNoLine", "a\n", {"a"}},
                    SplitCase{"EmptyMiddleLineCounts", "a\n\nb\n", {"a", "", "b"}},
                    SplitCase{"EmptyLastLineBeforeBreak", "a\n\n", {"a", ""}},
                    SplitCase{"OnlyBreak", "\n", {""}},
                    SplitCase{"AllThreeBreaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                    SplitCase{"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
                    SplitCase{"LfThenCr", "a\n\r", {"a", ""}},
                    SplitCase{"FinalCrLf", "a\r\n", {"a"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(LevelStore, ReadMylevelUsesAllLineBreaks) {
  Put(dwr::kMyLevelsFile, "one\r\ntwo\rthree");
  EXPECT_EQ(dwr::MyLevelLineCount(dwr::kMyLevelsFile), 3);
  EXPECT_EQ(dwr::ReadMylevelString(2, dwr::kMyLevelsFile), "two");
  EXPECT_EQ(dwr::ReadMylevelString(3, dwr::kMyLevelsFile), "three");
}

struct RemoveCase {
  const char* name;
  std::string before;
  std::string after;
};
// Cases print as their name, so test listings stay short and stable.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemoveBlankLines : public LevelStore, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveBlankLines, Rewrites) {
  Put(dwr::kMyLevelsFile, GetParam().before);
  dwr::RemoveLines(dwr::kMyLevelsFile);
  EXPECT_EQ(Get(dwr::kMyLevelsFile), GetParam().after);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{std::string(dwr::kMyLevelsFile)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveBlankLines,
    testing::Values(
        RemoveCase{"EmptyAndSpaceLines", "A#1#1#1#\n\n  \nB#1#1#1#", "A#1#1#1#\nB#1#1#1#\n"},
        RemoveCase{"OwnWhiteSpaceKept", " A \t\n\t\nB  \n", " A \t\nB  \n"},
        RemoveCase{"CrLfBecomesLf", "A\r\n\r\nB\r\n", "A\nB\n"},
        // A no-break space, an ideographic space and a line separator are blank too.
        RemoveCase{"UnicodeBlank", "A\n\xC2\xA0\n\xE3\x80\x80 \n\xE2\x80\xA8\nB\n", "A\nB\n"},
        RemoveCase{"InvalidUtf8IsContent", "A\n\xC2\n\xFF\n", "A\n\xC2\n\xFF\n"},
        // Look-alikes of white space that no UTF-8 writer makes: overlong
        // forms of a no-break space, a space and a tab, and a surrogate. They
        // are content, so a level line holding one is never swept away.
        RemoveCase{"OverlongBlanksAreContent",
                   "A\n\xC0\xA0\n\xE0\x80\xA0\n\xC0\x80\xA0 \n\xC1\x89\n\xF0\x80\x80\xA0\n\xED\xA0\x80\n \n",
                   "A\n\xC0\xA0\n\xE0\x80\xA0\n\xC0\x80\xA0 \n\xC1\x89\n\xF0\x80\x80\xA0\n\xED\xA0\x80\n"},
        // The shortest forms of the same blanks still go.
        RemoveCase{"ShortestFormsAreBlank", "A\n\xC2\x85\n\xE2\x80\x8A\t\n\xE2\x80\xAF\nB\n", "A\nB\n"},
        RemoveCase{"OnlyBlanks", "\n \n\t\n", ""},
        RemoveCase{"AlreadyClean", "A\nB\n", "A\nB\n"},
        RemoveCase{"EmptyFile", "", ""}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST_F(LevelStore, RemoveLinesNeedsTheFile) {
  try {
    dwr::RemoveLines(dwr::kMyLevelsFile);
    FAIL() << "no error for a missing file";
  } catch (const engine::StorageError& e) {
    EXPECT_NE(std::string(e.what()).find(std::string(dwr::kMyLevelsFile)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(FilePath(dwr::kMyLevelsFile)));
}

// Removing a user level: its line is emptied in the text, the text written
// back, and the gap closed; every later level moves one down.
TEST_F(LevelStore, RemovingALevelRenumbersTheLaterOnes) {
  for (const char* r : {"L#1#2#1#P|1,0#D|0,0#", "R#1#2#1#P|0,0#D|1,0#", "U#1#1#2#P|0,0#D|0,1#"}) {
    dwr::AppendString(r, dwr::kMyLevelsFile);
  }
  const std::string victim = *dwr::ReadMylevelString(2, dwr::kMyLevelsFile);
  std::string all = dwr::ReadAllString(dwr::kMyLevelsFile);
  all.replace(all.find(victim), victim.size(), "");
  dwr::WriteString(all, dwr::kMyLevelsFile);
  dwr::RemoveLines(dwr::kMyLevelsFile);
  EXPECT_EQ(dwr::MyLevelLineCount(dwr::kMyLevelsFile), 2);
  EXPECT_EQ(dwr::ReadMylevelString(2, dwr::kMyLevelsFile), "U#1#1#2#P|0,0#D|0,1#");
  EXPECT_EQ(Get(dwr::kMyLevelsFile), "L#1#2#1#P|1,0#D|0,0#\nU#1#1#2#P|0,0#D|0,1#\n");
}

TEST_F(LevelStore, RemoveFileDeletesAndToleratesMissing) {
  dwr::WriteString(kRecord, dwr::kTestFile);
  dwr::RemoveFile(dwr::kTestFile);
  EXPECT_FALSE(fs::exists(FilePath(dwr::kTestFile)));
  EXPECT_NO_THROW(dwr::RemoveFile(dwr::kTestFile));
}

TEST_F(LevelStore, CreateFileLeavesExistingContent) {
  Put(dwr::kMyLevelsFile, "keep\n");
  dwr::CreateFile(FilePath(dwr::kMyLevelsFile).string());
  EXPECT_EQ(Get(dwr::kMyLevelsFile), "keep\n");
}

TEST_F(LevelStore, StorageFailuresNameTheFile) {
  // A data directory beneath a plain file cannot be created, even by root.
  const fs::path blocker = root_ / "blocker";
  std::ofstream(blocker) << "x";
  engine::Files::SetDataDirectory(blocker / "data");
  try {
    dwr::AppendString(kRecord, dwr::kMyLevelsFile);
    FAIL() << "no error";
  } catch (const engine::StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("blocker"), std::string::npos) << e.what();
  }
  const std::string missingDir = (root_ / "nowhere" / "LevelData.txt").string();
  for (auto op : {+[](const std::string& p) { engine::Files::WriteAtomic(p, "x"); },
                  +[](const std::string& p) { engine::Files::AppendDurable(p, "x"); },
                  +[](const std::string& p) { engine::Files::Touch(p); }}) {
    try {
      op(missingDir);
      FAIL() << "no error";
    } catch (const engine::StorageError& e) {
      EXPECT_NE(std::string(e.what()).find(missingDir), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(engine::Files::Read(root_.string()), engine::StorageError);  // a directory
  EXPECT_EQ(engine::Files::Read(missingDir), std::nullopt);
}

TEST_F(LevelStore, DefaultDataDirectoryFollowsEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(engine::Files::DefaultDataDirectory(), fs::path("/xdg/data/quillfen"));
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(engine::Files::DefaultDataDirectory(), fs::path("/home/someone/.local/share/quillfen"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::Files::DefaultDataDirectory(), fs::path("/home/someone/.local/share/quillfen"));
  for (const Saved& s : saved) {
    if (s.value) {
      ::setenv(s.name, s.value->c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
}

// Every path that creates a level file gives it the same mode: 0666 less
// the umask, as any program's new file.
TEST_F(LevelStore, NewFilesFollowTheUmaskOnEveryPath) {
  const mode_t mask = ::umask(027);
  namespace dwr = DataWriteRead;
  dwr::WriteString("#3#3#1#P|0,0#D|2,0#", dwr::kTestFile);
  dwr::AppendString("#3#3#1#P|0,0#D|2,0#", dwr::kMyLevelsFile);
  ::umask(mask);
  for (std::string_view name : {dwr::kTestFile, dwr::kMyLevelsFile}) {
    struct stat st {};
    ASSERT_EQ(::stat(FilePath(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
}

TEST_F(LevelStore, PathForJoinsDirectoryAndName) {
  EXPECT_EQ(engine::Files::PathFor("LevelData.txt"), dataDir_.string() + "/LevelData.txt");
  EXPECT_TRUE(fs::is_directory(dataDir_));
}

// A writer killed at any moment leaves the old or the new content, never a
// mixture or a cut-off file.
TEST_F(LevelStore, KilledWriterLeavesWholeContent) {
  const std::string a(1 << 20, 'a');
  const std::string b(1 << 20, 'b');
  dwr::WriteString(a, dwr::kMyLevelsFile);
  std::mt19937 rng(12345);
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Never return into the test runner from the child.
      try {
        for (int i = 0;; ++i) dwr::WriteString(i % 2 ? a : b, dwr::kMyLevelsFile);
      } catch (...) {
      }
      ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string content = dwr::ReadAllString(dwr::kMyLevelsFile);
    ASSERT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
  }
}

// Writes that run out of space (here: a file size limit) fail and leave the
// file as it was, so a half-written line never runs into the next level.
TEST_F(LevelStore, FailedWritesLeaveTheFileAsItWas) {
  const std::string before = std::string(kRecord) + "\n";
  const std::string longRecord = "#1#8#8#" + std::string(4000, 'X') + "#";
  using Op = void (*)(const std::string&);
  for (Op op : {+[](const std::string& r) { dwr::AppendString(r, dwr::kMyLevelsFile); },
                +[](const std::string& r) { dwr::WriteString(r, dwr::kMyLevelsFile); }}) {
    Put(dwr::kMyLevelsFile, before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(before.size() + 100), static_cast<rlim_t>(before.size() + 100)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int code = 1;
      try {
        op(longRecord);
      } catch (const engine::StorageError&) {
        code = 0;
      } catch (...) {
        code = 2;
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report its failure";
    EXPECT_EQ(Get(dwr::kMyLevelsFile), before);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{std::string(dwr::kMyLevelsFile)});
  }
}

struct ListCase {
  const char* name;
  std::string text;
  int count;
  std::vector<std::optional<std::string>> levels;  // levels 1, 2, ... and one past
};
// Cases print as their name, so test listings stay short and stable.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class LevelList : public LevelStore, public testing::WithParamInterface<ListCase> {};

TEST_P(LevelList, CountsAndReadsPieces) {
  SetLevelListOverride(GetParam().text);
  EXPECT_EQ(dwr::GameLevelLineCount(), GetParam().count);
  for (std::size_t i = 0; i < GetParam().levels.size(); ++i) {
    EXPECT_EQ(dwr::ReadGameLevelString(static_cast<int>(i) + 1), GetParam().levels[i]) << "level " << i + 1;
  }
  EXPECT_EQ(dwr::ReadGameLevelString(0), std::nullopt);
  EXPECT_EQ(dwr::ReadGameLevelString(-3), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelList,
    // The rule of the user's files: a final break begins no further level.
    testing::Values(ListCase{"TwoLinesEachEnded", "a\nb\n", 2, {"a", "b", std::nullopt}},
                    ListCase{"NoFinalBreak", "a\nb", 2, {"a", "b", std::nullopt}},
                    ListCase{"Empty", "", 0, {std::nullopt}},
                    ListCase{"BeginsWithBreak", "\na", 2, {"", "a", std::nullopt}},
                    ListCase{"WindowsLineEnds", "a\r\nb\r\n", 2, {"a", "b", std::nullopt}},
                    ListCase{"OldMacLineEnds", "a\rb\r", 2, {"a", "b", std::nullopt}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(LevelStore, OverrideReplacesAndRestoresBuiltInList) {
  SetLevelListOverride("#1#1#1#");
  EXPECT_EQ(LevelListText(), "#1#1#1#");
  SetLevelListOverride(std::nullopt);
  EXPECT_EQ(LevelListText(), BuiltInLevelText());
}

// The shipped list: exactly the source file, every piece a readable level
// with a door and a figure. A final line break would add an empty last
// "level" and make the level count one too high.
TEST_F(LevelStore, BuiltInListIsTheDataFileAndEveryLevelReads) {
  std::ifstream in(std::string(QF_SOURCE_DIR) + "/data/LevelData.txt", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(BuiltInLevelText(), file);
  const int count = dwr::GameLevelLineCount();
  ASSERT_GT(count, 0);
  EXPECT_EQ(dwr::ReadGameLevelString(1), kRecord);
  for (int level = 1; level <= count; ++level) {
    const std::optional<std::string> text = dwr::ReadGameLevelString(level);
    ASSERT_TRUE(text);
    const RecordReadResult r = ReadLevelRecord(*text);
    ASSERT_TRUE(r.ok()) << "level " << level << ": " << RecordErrorText(r.error) << " in \"" << *text << "\"";
    EXPECT_EQ(r.record.autoValue.find_first_not_of("LRUD"), std::string::npos) << "level " << level;
    int doors = 0, figures = 0;
    for (const LevelObject& o : r.record.objects) {
      doors += o.kind == ObjectName::Door;
      figures += o.kind == ObjectName::Player;
    }
    EXPECT_GT(doors, 0) << "level " << level;
    EXPECT_GT(figures, 0) << "level " << level;
  }
  EXPECT_EQ(dwr::ReadGameLevelString(count + 1), std::nullopt);
}

}  // namespace
}  // namespace game
