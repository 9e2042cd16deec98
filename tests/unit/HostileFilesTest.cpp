// Files in the data folder that are not what the game made: a link out of
// the folder (to a file there or to nothing), a pipe, a store or leaderboard
// holding code of its own. The game never writes outside its folder, never
// waits on a pipe and never runs what a file brings; it says the file cannot
// be used and leaves it, and everything outside, as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Errors.h"
#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "platform/house/ScoreBook.h"
#include "tests/unit/TestFiles.h"

namespace {

namespace fs = std::filesystem;
namespace dwr = game::DataWriteRead;
using testfiles::ReadBytes;
using testfiles::WriteBytes;

constexpr const char* kLevel = "#3#3#1#P|0,0#D|2,0#";

// What stands at the file's place.
enum class Hostile { LinkOut, DanglingLinkOut, Pipe };

// Builds a fresh tree for one case, with the data folder and the outside folder side by side, and
// points the engine at the data folder. root is declared first because data and outside are
// initialised from its path.
struct Folder {
  testfiles::TempDir root{"qf-hostile"};
  fs::path data = root.path / "data";
  fs::path outside = root.path / "outside";
  int reader = -1;  // a pipe's reader that never reads

  Folder() {
    fs::create_directories(data);
    fs::create_directories(outside);
    // The engine's data directory outlives this object, so the destructor sets the default back;
    // otherwise a later test would start on this case's folder.
    engine::Files::SetDataDirectory(data);
  }
  ~Folder() {
    if (reader >= 0) ::close(reader);
    engine::Files::SetDataDirectory(engine::Files::DefaultDataDirectory());
  }
  void Place(Hostile h, const std::string& name) {
    const fs::path at = data / name;
    switch (h) {
      case Hostile::LinkOut:
        // The target needs known bytes, so that a write that follows the link shows up as a
        // changed entry in Outside().
        WriteBytes(outside / name, "kept\n");
        fs::create_symlink(outside / name, at);
        break;
      // Nothing exists at the target, so a write that follows this link would create it and
      // Outside() would no longer be empty.
      case Hostile::DanglingLinkOut: fs::create_symlink(outside / name, at); break;
      case Hostile::Pipe:
        ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        // O_NONBLOCK lets the open return at once though there is no writer yet. Holding a reader
        // also means that opening the pipe for writing would succeed, so a refusal can't come
        // merely from nobody listening.
        reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
        break;
    }
  }
  // Everything outside, name and bytes.
  std::string Outside() const {
    // After LinkOut this gives one entry, such as "LevelData.txt=kept\n;". After the other two
    // cases it gives an empty string.
    std::string all;
    for (const auto& e : fs::directory_iterator(outside)) all += e.path().filename().string() + "=" + ReadBytes(e.path()) + ";";
    return all;
  }
};

struct WritePath {
  const char* name;
  std::function<void(std::string_view file)> write;
};

const WritePath kWritePaths[] = {
    {"WriteString", [](std::string_view f) { dwr::WriteString(kLevel, f); }},
    {"AppendString", [](std::string_view f) { dwr::AppendString(kLevel, f); }},
    // A whole import: more than a pipe holds, so a blocking write would hang.
    {"AppendStringOfAnImport", [](std::string_view f) { dwr::AppendString(std::string(200000, 'x'), f); }},
    {"RemoveLines", [](std::string_view f) { dwr::RemoveLines(f); }},
};

TEST(HostileFiles, EveryWritePathRefusesWhatIsNotAPlainFileAndTouchesNothingOutside) {
  // Three kinds of file, four write paths and two file names make 24 cases, each in its own Folder
  // so that no case sees what another left.
  for (Hostile h : {Hostile::LinkOut, Hostile::DanglingLinkOut, Hostile::Pipe}) {
    for (const WritePath& path : kWritePaths) {
      for (std::string_view file : {dwr::kMyLevelsFile, dwr::kTestFile}) {
        Folder folder;
        folder.Place(h, std::string(file));
        // Taken after Place, so the link's own target is part of the expected state.
        const std::string before = folder.Outside();
        const std::string label = std::string(path.name) + " on " + std::string(file) + ", case " +
                                  std::to_string(static_cast<int>(h));
        EXPECT_THROW(path.write(file), engine::StorageError) << label;
        EXPECT_EQ(folder.Outside(), before) << label;
        // is_symlink looks at the link itself, so a dangling one counts too. This would also catch
        // a write that swaps a new plain file into the name, which leaves the outside untouched
        // but loses the link or pipe.
        EXPECT_TRUE(fs::is_symlink(folder.data / file) || fs::is_fifo(folder.data / file)) << label << ": left as it was";
      }
    }
  }
}

TEST(HostileFiles, ReadsRefuseALinkOut) {
  Folder folder;
  folder.Place(Hostile::LinkOut, std::string(dwr::kMyLevelsFile));
  EXPECT_THROW(dwr::ReadMylevelString(1, dwr::kMyLevelsFile), engine::StorageError);
  EXPECT_THROW(dwr::MyLevelLineCount(dwr::kMyLevelsFile), engine::StorageError);
  // Refusing must not alter the target either, so its single line is compared in full.
  EXPECT_EQ(folder.Outside(), "LevelData.txt=kept\n;");
}

TEST(HostileFiles, AStoreThatIsALinkOutIsNeitherReadNorWritten) {
  for (Hostile h : {Hostile::LinkOut, Hostile::DanglingLinkOut}) {
    Folder folder;
    folder.Place(h, std::string(engine::kPrefFileName));
    const std::string before = folder.Outside();
    std::string message;
    // Opening still returns a store that takes calls. The refusal is told through the message, and
    // the SetInt below checks that a later write doesn't go through the link.
    auto store = engine::OpenSqlitePrefStore(folder.data / engine::kPrefFileName, &message);
    EXPECT_NE(message.find("is a link"), std::string::npos) << message;
    store->SetInt("Level", 9);
    EXPECT_EQ(folder.Outside(), before);
    EXPECT_TRUE(fs::is_symlink(folder.data / engine::kPrefFileName));
  }
}

// A failed ASSERT returns from this helper only, not from the test that called it.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct BookCase {
  const char* name;
  const char* sql;  // what the file holds beside the book's own table
  // True when the book is expected to move the file away and start a new one, false when it goes
  // on using it.
  bool setAside;
};

TEST(HostileFiles, TheLeaderboardAcceptsOnlyItsOwnTableAndIndexes) {
  const BookCase cases[] = {
      {"plain index", "CREATE INDEX by_value ON scores(value);", false},
      {"trigger", "CREATE TRIGGER spin AFTER INSERT ON scores BEGIN SELECT 1; END;", true},
      {"view", "CREATE VIEW everyone AS SELECT * FROM scores;", true},
      {"foreign table", "CREATE TABLE other(x);", true},
  };
  for (const BookCase& c : cases) {
    testfiles::TempDir dir{"qf-book"};
    const fs::path file = dir.path / platform::house::kScoreBookFileName;
    {
      // The inner block destroys this book before Sql changes the file, so the second Open has to
      // examine the schema afresh.
      std::string why;
      auto book = platform::house::ScoreBook::Open(file, &why);
      ASSERT_TRUE(book) << why;
      book->Post("main", 5, "2025-01-01");
    }
    Sql(file, c.sql);
    std::string why;
    auto book = platform::house::ScoreBook::Open(file, &why);
    ASSERT_TRUE(book) << c.name << ": " << why;
    EXPECT_TRUE(book->Post("main", 7, "2025-01-02")) << c.name;
    // A kept file holds the posts 5 and 7, so the count is 2. A file set aside takes the 5 with
    // it, and the new book holds only the 7.
    EXPECT_EQ(book->Count("main"), c.setAside ? 1 : 2) << c.name;
    bool aside = false;
    // The old file must stay in the same folder under a name containing ".damaged-", not be
    // deleted.
    for (const auto& e : fs::directory_iterator(dir.path))
      aside = aside || e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, c.setAside) << c.name;
  }
}

TEST(HostileFiles, ALeaderboardThatIsALinkOutOrAPipeIsRefused) {
  for (Hostile h : {Hostile::LinkOut, Hostile::DanglingLinkOut, Hostile::Pipe}) {
    Folder folder;
    folder.Place(h, std::string(platform::house::kScoreBookFileName));
    const std::string before = folder.Outside();
    std::string why;
    // Unlike the preference store, which still hands back an object, the book gives none at all
    // here.
    EXPECT_FALSE(platform::house::ScoreBook::Open(folder.data / platform::house::kScoreBookFileName, &why));
    EXPECT_EQ(folder.Outside(), before);
  }
}

TEST(HostileFiles, AStoreThatIsAPipeIsSetAsideWithoutWaitingOnIt) {
  Folder folder;
  folder.Place(Hostile::Pipe, std::string(engine::kPrefFileName));
  std::string message;
  auto store = engine::OpenSqlitePrefStore(folder.data / engine::kPrefFileName, &message);
  EXPECT_NE(message.find("is not a regular file"), std::string::npos) << message;
  // The store has to work after the pipe was set aside: a write leaves no error behind.
  store->SetInt("Level", 2);
  EXPECT_EQ(store->LastWriteError(), "");
}

}  // namespace
