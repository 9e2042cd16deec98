/*
 * Checks the player's key-value store from single values up to the files it lives in. One
 * parameterised suite holds the memory store and the SQLite store to the same behaviour, and
 * another hands the opener files damaged in many ways and expects them set aside unchanged.
 * Further tests cover refused writes, batches, read-only files, the note for the screen, and the
 * store installed for the whole program. The commit counters, SQLite's auto extension, the save
 * status and the installed store are shared by the whole process, so a test that changes one has
 * to put it back for the tests after it.
 */
#include "engine/PrefStore.h"
#include "engine/SaveStatus.h"

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"
#include "tests/unit/Unprivileged.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;

// Each suite's scratch directories carry its own prefix.
struct TempDir : testfiles::TempDir {
  TempDir() : testfiles::TempDir("qf-prefs") {}
};
using testfiles::ReadBytes;
using testfiles::WriteBytes;

// SQLite names its side files by appending these endings to the database's name, so the log of a
// moved-aside store also carries the ".damaged-" prefix. Without this filter one damaged store
// would be counted as several.
bool IsCompanion(const fs::path& p) {
  const std::string s = p.string();
  return s.ends_with("-wal") || s.ends_with("-shm") || s.ends_with("-journal");
}

// The store files moved aside in `dir`, without the log files that go with them.
std::vector<fs::path> MovedAside(const fs::path& dir) {
  const std::string prefix = std::string(engine::kPrefFileName) + ".damaged-";
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix.
    if (e.path().filename().string().rfind(prefix, 0) == 0 && !IsCompanion(e.path())) out.push_back(e.path());
  }
  // A directory is listed in no particular order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Runs statements on a connection of its own, bypassing the store, to give a file contents the
// store would not write itself. The connection is closed before the result is asserted, so a
// failing statement leaves no open handle or lock behind. A failed assertion here returns from
// this helper, not from the test that called it.
void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The error pointer stays null on success, and a std::string must not be built from null. The
  // text is copied because the next line frees it.
  const std::string text = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// ---------------------------------------------------------------------------
// The behaviour every store shares. The SQLite store runs each case twice:
// checked on the live store and checked after closing and reopening the file,
// so every kind of change is shown to reach the disk.

enum class Kind { Memory, Sqlite, SqliteReopened };

// Each test writes, calls Settle, then checks. With SqliteReopened the checks therefore see what
// the file gave back, and with the other two kinds they see the live object.
class StoreContract : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Memory) {
      store = engine::MakeMemoryPrefStore();
    } else {
      Open();
    }
  }
  void Open() {
    std::string message;
    store = engine::OpenSqlitePrefStore(dir.path / engine::kPrefFileName, &message);
    // The empty message matters: an opening that set a file aside or fell back to memory says so
    // there, and without this check the SQLite cases could pass on a store that has no file.
    ASSERT_EQ(message, "");
  }
  // Between the writes and the checks.
  void Settle() {
    if (GetParam() != Kind::SqliteReopened) return;
    // The old store is closed before the new one opens. Assigning straight over it would open the
    // file a second time while the first connection was still alive, and the case would no longer
    // show what survives a close.
    store.reset();
    Open();
  }

  // Declared before the store, so it is destroyed after it: the database is closed by the time its
  // directory object goes.
  TempDir dir;
  std::unique_ptr<PrefStore> store;
};

// A read of the wrong type gives the caller's default and converts nothing: "i" holds 42, yet
// GetFloat returns the 1.5 passed in, not 42.0.
TEST_P(StoreContract, ReadsGiveTheValueOfTheirOwnTypeElseTheDefault) {
  store->SetInt("i", 42);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "text");
  Settle();

  struct Case {
    const char* key;
    int intDef;
    int wantInt;
    float floatDef;
    float wantFloat;
    const char* stringDef;
    const char* wantString;
  };
  // Each row reads one key in all three types. The defaults differ from the stored values, so a
  // default returned by mistake cannot pass for the value.
  const Case cases[] = {
      {"i", 7, 42, 1.5f, 1.5f, "d", "d"},
      {"f", 7, 7, 1.5f, 2.5f, "d", "d"},
      {"s", 7, 7, 1.5f, 1.5f, "d", "text"},
      {"absent", 7, 7, 1.5f, 1.5f, "d", "d"},
      {"absent", 0, 0, 0.0f, 0.0f, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, c.intDef), c.wantInt);
    EXPECT_EQ(store->GetFloat(c.key, c.floatDef), c.wantFloat);
    EXPECT_EQ(store->GetString(c.key, c.stringDef), c.wantString);
  }
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_TRUE(store->HasKey("i"));
  EXPECT_TRUE(store->HasKey("f"));
  EXPECT_TRUE(store->HasKey("s"));
  EXPECT_FALSE(store->HasKey("absent"));
}

TEST_P(StoreContract, AWriteOfAnotherTypeReplacesTheKey) {
  store->SetInt("k", 3);
  store->SetString("k", "now text");
  store->SetFloat("g", 1.0f);
  store->SetInt("g", -8);
  Settle();

  EXPECT_EQ(store->GetInt("k", 99), 99);
  EXPECT_EQ(store->GetString("k"), "now text");
  EXPECT_EQ(store->GetFloat("g", 0.5f), 0.5f);
  EXPECT_EQ(store->GetInt("g"), -8);
  // Four writes to two keys leave two entries: the value of the former type is replaced, not kept
  // beside the new one.
  ASSERT_EQ(store->All().size(), 2u);
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
  store->SetInt("keep", 1);
  store->SetString("drop", "x");
  store->DeleteKey("drop");
  // Deleting a key that does not exist is not an error and must not disturb the others.
  store->DeleteKey("never there");
  Settle();

  EXPECT_FALSE(store->HasKey("drop"));
  EXPECT_EQ(store->GetString("drop", "gone"), "gone");
  EXPECT_EQ(store->GetInt("keep"), 1);
  EXPECT_EQ(store->LastWriteError(), "");
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreWhichStaysUsable) {
  for (int i = 0; i < 20; ++i) store->SetInt(std::string("k").append(std::to_string(i)), i);
  store->SetString("s", "x");
  store->DeleteAll();
  // Written after the clearing, so the final count of one shows both that the 21 earlier keys are
  // gone and that the store still accepts writes.
  store->SetInt("after", 5);
  Settle();

  ASSERT_EQ(store->All().size(), 1u);
  EXPECT_FALSE(store->HasKey("k3"));
  EXPECT_FALSE(store->HasKey("s"));
  EXPECT_EQ(store->GetInt("after"), 5);
}

TEST_P(StoreContract, AllListsEveryKeyByName) {
  store->SetString("b", "2");
  store->SetInt("a", 1);
  store->SetFloat("c", 3.0f);
  store->SetInt("B", 0);
  Settle();

  const auto all = store->All();
  ASSERT_EQ(all.size(), 4u);
  // Keys are ordered by their bytes, so the capital B (66) comes before the small a (97). An order
  // that ignored case, or kept the order of writing, would fail here.
  EXPECT_EQ(all[0].key, "B");
  EXPECT_EQ(all[1].key, "a");
  EXPECT_EQ(all[1].type, PrefStore::Type::Int);
  EXPECT_EQ(all[1].i, 1);
  EXPECT_EQ(all[2].key, "b");
  EXPECT_EQ(all[2].type, PrefStore::Type::String);
  EXPECT_EQ(all[2].s, "2");
  EXPECT_EQ(all[3].key, "c");
  EXPECT_EQ(all[3].type, PrefStore::Type::Float);
  EXPECT_EQ(all[3].f, 3.0f);
}

// Values at the edges of their types, and keys and texts that would break a
// store which pasted them into SQL or cut them at a zero byte.
TEST_P(StoreContract, ValuesAndKeysComeBackExactly) {
  // The length is given because the literal would otherwise end at its zero byte and become just
  // "a".
  const std::string nul("a\0b", 3);
  const std::string big(200000, 'x');
  const int ints[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
  // 16777217 is 2^24 + 1, which a float cannot hold, so the constant is already rounded to
  // 16777216 when it is stored. Negative zero equals zero under ==, which is why the sign bit is
  // compared separately below.
  const float floats[] = {0.1f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 16777217.0f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  const std::string strings[] = {"", "héllo ✓ 🐉", nul, "it's \"quoted\"", big, "line\nbreak\r\n"};
  const std::string keys[] = {"", "ключ", nul, "x'); DROP TABLE prefs;--", std::string(1000, 'k')};

  for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("float" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i) store->SetString("string" + std::to_string(i), strings[i]);
  for (size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
  // Kept out of the table because NaN is not equal to itself and needs isnan. It is a hard case
  // for the file too: SQLite turns a NaN bound as a real into NULL.
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Settle();

  // The default 5 is none of the stored numbers, so a lost key shows up as a wrong value.
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->GetInt("int" + std::to_string(i), 5), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = store->GetFloat("float" + std::to_string(i), 5.0f);
    EXPECT_EQ(got, floats[i]) << i;
    EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(store->GetString("string" + std::to_string(i), "default"), strings[i]) << i;
  }
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 100) << i;
  EXPECT_FALSE(store->HasKey("a"));  // the key with a zero byte is not its prefix
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 5.0f)));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         testing::Values(Kind::Memory, Kind::Sqlite, Kind::SqliteReopened),
                         [](const testing::TestParamInfo<Kind>& info) {
                           // The returned text becomes part of the test's name, where gtest
                           // accepts letters, digits and underscores and wants each name to be
                           // unique.
                           switch (info.param) {
                             case Kind::Memory: return "Memory";
                             case Kind::Sqlite: return "Sqlite";
                             case Kind::SqliteReopened: return "SqliteReopened";
                           }
                           return "";
                         });

// ---------------------------------------------------------------------------
// Files that are not a usable store.

// A real store with enough keys to span several pages.
void MakeStore(const fs::path& file, int keys) {
  // With 300 keys the values alone take 300 * 60 = 18,000 bytes, more than four pages of 4096. The
  // store is closed on return, so the callers that cut or overwrite the file work on a complete
  // one that nobody holds open.
  std::string message;
  auto store = engine::OpenSqlitePrefStore(file, &message);
  ASSERT_EQ(message, "");
  for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(60, 'v'));
}

void Truncate(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

// `make` gets the path where the store will be looked for, with nothing there yet, and has to
// leave the damaged thing at that path.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// gtest finds this by its name and argument type and uses it to show the parameter; otherwise it
// would print the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedStore : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideUntouchedAndAFreshStoreTakesOver) {
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  GetParam().make(file);
  // All of this is recorded before the opening, which moves the files. A directory has no bytes to
  // compare, so the file inside it stands for its contents.
  const bool wasDir = fs::is_directory(file);
  const std::string before = wasDir ? "" : ReadBytes(file);
  const fs::path log = file.string() + "-wal";
  const std::string logBefore = fs::exists(log) ? ReadBytes(log) : "";

  std::string message;
  auto store = engine::OpenSqlitePrefStore(file, &message);

  // The message has to name both the path that was damaged and the place it went to, so that the
  // player's data can be found again.
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  const auto aside = MovedAside(dir.path);
  ASSERT_EQ(aside.size(), 1u) << message;
  EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
  if (!logBefore.empty()) {
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == logBefore);
  }
  if (wasDir) {
    EXPECT_TRUE(fs::exists(aside[0] / "inside"));
  } else {
    const std::string after = ReadBytes(aside[0]);
    // Compared as a bool with the sizes as the message, because EXPECT_EQ would print thousands of
    // binary bytes on a failure.
    EXPECT_TRUE(after == before) << "moved-aside file changed: " << before.size() << " bytes became " << after.size();
  }

  // The fresh store is empty and really on disk.
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->All().empty());
  store->SetInt("Heart", 3);
  EXPECT_EQ(store->LastWriteError(), "");
  // Closing and opening again tells a real file apart from a store that merely kept the value in
  // memory.
  store.reset();
  store = engine::OpenSqlitePrefStore(file, &message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(store->GetInt("Heart"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& f) {
                     std::string junk;
                     // A fixed pattern with no randomness, so the file is the same on each run:
                     // byte 0 is 0 and byte 1 is 7919 % 251 = 138.
                     for (int i = 0; i < 9000; ++i) junk += static_cast<char>((i * 7919) % 251);
                     WriteBytes(f, junk);
                   }},
        // A stale log beside the garbage must go with it, not into the fresh store.
        DamageCase{"GarbageWithLog",
                   [](const fs::path& f) {
                     WriteBytes(f, "this is not a database, just some text that happens to be here");
                     WriteBytes(f.string() + "-wal", std::string(5000, 'w'));
                   }},
        DamageCase{"TruncatedToFirstPage",
                   [](const fs::path& f) {
                     MakeStore(f, 300);
                     Truncate(f, 4096);
                   }},
        DamageCase{"TruncatedMidPage",
                   [](const fs::path& f) {
                     MakeStore(f, 300);
                     // The file is a whole number of 4096-byte pages, so half of it is a multiple
                     // of 2048, and the extra 100 bytes put the cut inside a page.
                     Truncate(f, fs::file_size(f) / 2 + 100);
                   }},
        // Every row still reads, but the free pages the next writes would use
        // are garbage: only a check of the whole file finds this.
        DamageCase{"FreePagesOverwritten",
                   [](const fs::path& f) {
                     MakeStore(f, 300);
                     std::string message;
                     auto store = engine::OpenSqlitePrefStore(f, &message);
                     // Emptying the store turns most of its pages into free ones. It is closed
                     // before the size is taken, so the changes have left the log and no
                     // connection is open while the file is overwritten.
                     store->DeleteAll();
                     store->SetInt("Level", 4);
                     store.reset();
                     const auto size = fs::file_size(f);
                     std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                     // Skips the first two pages and fills the rest up to the old end, so the
                     // length stays right and gives nothing away. Opening for both input and
                     // output keeps the existing bytes; output alone would empty the file.
                     io.seekp(2 * 4096);
                     io << std::string(size - 2 * 4096, '\xAB');
                   }},
        DamageCase{"TruncatedInsideHeader",
                   [](const fs::path& f) {
                     MakeStore(f, 300);
                     // SQLite's file header is 100 bytes long, so 60 leaves less than a header.
                     Truncate(f, 60);
                   }},
        DamageCase{"Directory",
                   [](const fs::path& f) {
                     fs::create_directory(f);
                     WriteBytes(f / "inside", "x");
                   }},
        DamageCase{"OtherTable", [](const fs::path& f) { Sql(f, "CREATE TABLE scores(name TEXT, points INT);"); }},
        DamageCase{"PrefsTableOfAnotherShape",
                   [](const fs::path& f) { Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"); }},
        DamageCase{"ExtraTableBesideOurs",
                   [](const fs::path& f) {
                     MakeStore(f, 3);
                     Sql(f, "CREATE TABLE extra(x);");
                   }},
        // Code of its own that would run on every write of the game.
        DamageCase{"Trigger",
                   [](const fs::path& f) {
                     MakeStore(f, 3);
                     Sql(f, "CREATE TRIGGER loop AFTER INSERT ON prefs BEGIN SELECT 1; END;");
                   }},
        DamageCase{"View",
                   [](const fs::path& f) {
                     MakeStore(f, 3);
                     Sql(f, "CREATE VIEW everything AS SELECT * FROM prefs;");
                   }},
        // It would refuse the game's writes.
        DamageCase{"UniqueIndex",
                   [](const fs::path& f) {
                     // One key and no more: the keys written by MakeStore are all strings, so two
                     // of them would share a type and creating the unique index would itself fail.
                     MakeStore(f, 1);
                     Sql(f, "CREATE UNIQUE INDEX one_of_each ON prefs(type);");
                   }},
        DamageCase{"ValueOfTheWrongKind",
                   [](const fs::path& f) {
                     MakeStore(f, 3);
                     Sql(f,
                         "PRAGMA ignore_check_constraints=ON;"
                         "INSERT INTO prefs(key, type, value) VALUES('Heart', 0, 'seven');");
                   }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A change to the file that leaves the table and its values readable is no
// damage: the store opens with everything it held and goes on saving.
TEST(PrefStoreFiles, AnExtraIndexOrItsStatisticsAreNotDamage) {
  // ANALYZE makes SQLite add a statistics table of its own. The check of the file has to tell that
  // apart from a foreign table such as the one in the ExtraTableBesideOurs case, which does count
  // as damage.
  for (const char* sql : {"CREATE INDEX by_type ON prefs(type);",
                          "CREATE INDEX by_value ON prefs(value) WHERE type = 0; ANALYZE;"}) {
    TempDir dir;
    const fs::path file = dir.path / engine::kPrefFileName;
    MakeStore(file, 3);
    Sql(file, sql);
    std::string message;
    auto store = engine::OpenSqlitePrefStore(file, &message);
    EXPECT_EQ(message, "") << sql;
    EXPECT_TRUE(MovedAside(dir.path).empty()) << sql;
    EXPECT_EQ(store->All().size(), 3u) << sql;
    store->SetInt("Level", 9);
    EXPECT_EQ(store->LastWriteError(), "") << sql;
  }
}

TEST(PrefStoreFiles, AnEmptyFileIsAFreshStoreNotDamage) {
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  WriteBytes(file, "");
  // Starts with text in it, so the check below proves that a clean opening clears the message.
  std::string message = "unset";
  auto store = engine::OpenSqlitePrefStore(file, &message);
  EXPECT_EQ(message, "");
  EXPECT_TRUE(MovedAside(dir.path).empty());
  store->SetInt("Level", 2);
  store.reset();
  store = engine::OpenSqlitePrefStore(file, &message);
  EXPECT_EQ(store->GetInt("Level"), 2);
}

TEST(PrefStoreFiles, ASecondDamagedFileNeverReplacesTheFirstOneMovedAside) {
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  std::string message;
  WriteBytes(file, std::string(600, 'a'));
  // Resetting the returned pointer closes the fresh store at once, so its file can be removed on
  // the next line.
  engine::OpenSqlitePrefStore(file, &message).reset();
  fs::remove(file);
  // A log left by the first fresh store would otherwise lie beside the second damaged file and be
  // taken for its own.
  for (const char* c : {"-wal", "-shm"}) fs::remove(file.string() + c);
  WriteBytes(file, std::string(600, 'b'));
  engine::OpenSqlitePrefStore(file, &message).reset();

  std::vector<std::string> contents;
  for (const auto& p : MovedAside(dir.path)) contents.push_back(ReadBytes(p));
  // Which moved-aside name belongs to which contents is not what is tested, so the contents are
  // sorted and compared as a set.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(600, 'a'), std::string(600, 'b')}));
}

TEST(PrefStoreFiles, NoUsableDirectoryFallsBackToMemoryAndSaysSo) {
  TempDir dir;
  // A regular file where the directory should be: nothing can be created below
  // it, whoever runs the test.
  WriteBytes(dir.path / "blocked", "x");
  const fs::path file = dir.path / "blocked" / engine::kPrefFileName;

  std::string message;
  auto store = engine::OpenSqlitePrefStore(file, &message);
  // Even with nowhere to save, the caller gets a working store, so it needs no null check; the
  // message is what tells it that the values last for this run.
  ASSERT_TRUE(store);
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_NE(message.find("memory"), std::string::npos) << message;
  store->SetInt("Heart", 4);
  EXPECT_EQ(store->GetInt("Heart"), 4);
  EXPECT_EQ(ReadBytes(dir.path / "blocked"), "x");
}

// A write the file refuses is not reported as saved, yet the game keeps the
// value for the rest of the run.
TEST(PrefStoreFiles, AWriteTheFileRefusesIsReported) {
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  std::string message;
  auto store = engine::OpenSqlitePrefStore(file, &message);
  store->SetInt("Heart", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The exclusive transaction holds the write lock on a second connection, so the store's next
  // write is refused. It is rolled back before the checks, which lets the later write of "Diamond"
  // through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Heart", 2);
  // Copied right away, because the next write that succeeds clears it.
  const std::string error = store->LastWriteError();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("Heart"), std::string::npos) << error;
  EXPECT_EQ(store->GetInt("Heart"), 2);

  store->SetInt("Diamond", 5);
  EXPECT_EQ(store->LastWriteError(), "");
  store.reset();
  store = engine::OpenSqlitePrefStore(file, &message);
  // The file still has 1 although the game went on with 2: a refused value is not written along
  // with a later successful one.
  EXPECT_EQ(store->GetInt("Heart"), 1);
  EXPECT_EQ(store->GetInt("Diamond"), 5);
}

// Commits of every connection opened while the hook is installed; from
// `g_failCommitsFrom` on, each is refused and SQLite rolls it back.
int g_commits = 0;
// Higher than any count reached here, so it stands for no failure at all.
int g_failCommitsFrom = 1 << 30;
// SQLite turns a commit into a rollback when this hook returns nonzero. The count is raised before
// the comparison, so commits are numbered from 1 and a limit of 1 refuses the very first.
int CountCommit(void*) { return ++g_commits >= g_failCommitsFrom ? 1 : 0; }
// Has the signature of an SQLite extension's entry point and runs for each connection as it opens,
// which is how the hook reaches the one hidden inside the store. Anything but SQLITE_OK would make
// the opening fail.
int InstallCommitHook(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, CountCommit, nullptr);
  return SQLITE_OK;
}

// A batch reaches the file as one commit, nested batches included; until
// then another reader sees none of it; a batch whose commit fails leaves the
// file as it was, says so, and the game keeps the values.
TEST(PrefStoreFiles, ABatchIsSavedWholeOrNotAtAll) {
  using AutoExtension = void (*)();
  // SQLite declares the parameter as a function without arguments but calls it with the three of
  // an extension's entry point, hence the cast.
  const auto hook = reinterpret_cast<AutoExtension>(&InstallCommitHook);
  sqlite3_auto_extension(hook);
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  for (const bool commitFails : {false, true}) {
    SCOPED_TRACE(commitFails ? "commit fails" : "commit lands");
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    std::string message;
    auto store = engine::OpenSqlitePrefStore(file, &message);
    store->SetInt("Diamond", 2);
    store->SetInt("Level", 3);
    store->SetString("Gone", "x");
    // Counting starts after the setup writes, each of which was a commit of its own.
    g_commits = 0;
    g_failCommitsFrom = commitFails ? 1 : 1 << 30;
    {
      engine::PrefBatch batch(*store);
      store->SetInt("Diamond", 3);
      {
        // The end of the inner batch must not commit. If it did, the count below would be 2, and a
        // kill between the two commits could leave Level changed without the timer.
        engine::PrefBatch inner(*store);
        store->SetInt("Level", 4);
        store->DeleteKey("Gone");
      }
      store->SetString("TimerStartTime", "123");
      EXPECT_EQ(store->GetInt("Level"), 4);  // reads see the batch at once
      // A second connection sees what is committed: still 2 and 3. Being declared after the batch,
      // it is closed before the batch commits at the end of the block.
      auto outside = engine::OpenSqlitePrefStore(file, &message);
      EXPECT_EQ(outside->GetInt("Diamond"), 2);
      EXPECT_EQ(outside->GetInt("Level"), 3);
      EXPECT_TRUE(outside->HasKey("Gone"));
    }
    EXPECT_EQ(g_commits, 1);
    EXPECT_EQ(store->LastWriteError().empty(), !commitFails) << store->LastWriteError();
    // Holds in both rounds: a failed commit undoes the file, not the values the game is playing
    // with.
    EXPECT_EQ(store->GetInt("Diamond"), 3);
    g_failCommitsFrom = 1 << 30;
    store.reset();
    store = engine::OpenSqlitePrefStore(file, &message);
    EXPECT_EQ(store->GetInt("Diamond"), commitFails ? 2 : 3);
    EXPECT_EQ(store->GetInt("Level"), commitFails ? 3 : 4);
    // The deletion belongs to the batch too, so the key comes back when the commit fails.
    EXPECT_EQ(store->HasKey("Gone"), commitFails);
    EXPECT_EQ(store->HasKey("TimerStartTime"), !commitFails);
    // Outside a batch each write is its own commit again.
    g_commits = 0;
    store->SetInt("Heart", 1);
    store->SetInt("Heart", 2);
    EXPECT_EQ(g_commits, 2);
  }
  // The registration is process-wide; left in place, it would hook the connections of later tests
  // as well.
  sqlite3_cancel_auto_extension(hook);
}

// Every opening after which progress is not saved as it should be leaves
// the one note the game shows on screen; a clean one leaves none.
TEST(PrefStoreFiles, AnOpeningThatWillNotSaveLeavesTheNoteForTheScreen) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* note;
  };
  const Case cases[] = {
      {"healthy", [](const fs::path& f) { MakeStore(f, 2); }, ""},
      {"damaged", [](const fs::path& f) { WriteBytes(f, std::string(5000, 'z')); },
       "The saved progress was damaged: it was set aside and the game starts afresh"},
      {"a link", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f); },
       "Progress will not be saved: the player store is a link"},
      {"no folder", [](const fs::path& f) { WriteBytes(f.parent_path().parent_path() / "blocker", "x"); },
       "Progress will not be saved: the player store could not be opened"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path file = dir.path / "data" / engine::kPrefFileName;
    fs::create_directories(file.parent_path());
    // Puts the store below a path that the case's `make` then creates as a plain file: two parents
    // up from the store is the scratch directory, where it writes "blocker".
    if (std::string(c.name) == "no folder") file = dir.path / "blocker" / engine::kPrefFileName;
    c.make(file);
    // Clears any note left by an earlier opening, so the one taken below comes from this opening.
    engine::SaveStatus::Reset();
    std::string message;
    auto store = engine::OpenSqlitePrefStore(file, &message);
    EXPECT_EQ(engine::SaveStatus::TakeNote(), c.note) << c.name << ": " << message;
  }
  engine::SaveStatus::Reset();
}

// A healthy store the game may not write (the file read-only, its folder
// read-only, or both) is read and played from: its values are all there, one
// note says progress will not be saved, and nothing on disk changes, no file
// moved aside or added. Changes hold in memory and say they were not saved.
TEST(PrefStoreFiles, AHealthyReadOnlyStoreIsReadAndLeftAlone) {
  struct Case {
    const char* name;
    bool fileReadOnly;
    bool folderReadOnly;
    bool killed;  // the last run was killed: its changes wait in the log
  };
  for (const Case& c : {Case{"read-only file", true, false, false}, Case{"read-only folder", false, true, false},
                        Case{"both read-only", true, true, false}, Case{"read-only file after a kill", true, false, true},
                        Case{"read-only folder after a kill", false, true, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir.path / "data";
    fs::create_directories(folder);
    const fs::path file = folder / engine::kPrefFileName;
    {
      std::string message;
      auto store = engine::OpenSqlitePrefStore(file, &message);
      store->SetInt("Level", 30);
      store->SetString("TimerStartTime", "42");
      // What a kill leaves: the file and its log, as they are while open.
      if (c.killed) {
        // The copies are taken while the store is open, because a normal close folds the log into
        // the file and removes it. The store is then closed, whatever it left is deleted, and the
        // copies are moved back, so the folder looks as after a kill.
        const fs::path copy = dir.path / "copy";
        fs::create_directories(copy);
        for (const char* suffix : {"", "-wal"}) fs::copy_file(file.string() + suffix, copy.string() + "/x" + suffix);
        store.reset();
        for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
        for (const char* suffix : {"", "-wal"}) fs::rename(copy.string() + "/x" + suffix, file.string() + suffix);
      }
    }
    if (c.killed) {
      // Without a log the "after a kill" cases would test the same thing as the plain ones.
      ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    }
    const std::string bytes = ReadBytes(file);
    const std::vector<std::string> before = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
    }();
    // The unprivileged user owns the file and may enter the folders.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    fs::permissions(dir.path, fs::perms::all);
    fs::permissions(file, c.fileReadOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                         : fs::perms::owner_read | fs::perms::owner_write);
    // Read and enter without write: others can list the folder and open its files, but cannot
    // create, rename or delete anything in it.
    fs::permissions(folder, c.folderReadOnly ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec
                                             : fs::perms::all);
    // Root is not held back by permission bits, so the store has to be opened as an ordinary user.
    // The problems are gathered as text and judged afterwards, with "" meaning that none was
    // found.
    const std::string problems = testfiles::AsUnprivileged([&]() -> std::string {
      std::string message;
      auto store = engine::OpenSqlitePrefStore(file, &message);
      std::string p;
      if (store->GetInt("Level") != 30 || store->GetString("TimerStartTime") != "42") p += "values lost; ";
      if (message.find("will not be saved") == std::string::npos) p += "note: \"" + message + "\"; ";
      store->SetInt("Level", 31);
      if (store->GetInt("Level") != 31) p += "a change does not hold; ";
      if (store->LastWriteError().find("not saved") == std::string::npos) p += "a change claims to be saved; ";
      return p;
    });
    EXPECT_EQ(problems, "");
    // The permissions are opened again before the folder is read and, at the end of the round,
    // cleaned up.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReadBytes(file) == bytes) << "the store file changed";
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());
    // Comparing the names as well as the bytes catches a side file left behind or a store moved
    // aside.
    EXPECT_EQ(entries, before);
  }
}

TEST(PrefStoreGlobal, IsAMemoryStoreUntilOneIsInstalled) {
  // Earlier tests in the same process may have used the global store, so it is emptied first.
  engine::Prefs().DeleteAll();
  engine::Prefs().SetInt("x", 1);
  EXPECT_EQ(engine::Prefs().GetInt("x"), 1);

  auto mine = engine::MakeMemoryPrefStore();
  mine->SetInt("x", 2);
  PrefStore* raw = mine.get();
  engine::InstallPrefs(std::move(mine));
  // The address is noted before the pointer is moved away: the installed store has to be that very
  // object, not a copy of its values.
  EXPECT_EQ(&engine::Prefs(), raw);
  EXPECT_EQ(engine::Prefs().GetInt("x"), 2);

  // Installing null leaves a usable, empty store in place, so Prefs() can still be called and the
  // old key is gone.
  engine::InstallPrefs(nullptr);
  EXPECT_FALSE(engine::Prefs().HasKey("x"));
}

// A setting kept by KeptPref is read again after any change to the store
// that holds it, of whatever kind, and after another store is installed;
// while nothing changes, the kept value is what the store still says.
TEST(PrefStoreGlobal, AKeptSettingHearsEveryChangeAtOnce) {
  TempDir dir;
  std::string message;
  std::unique_ptr<PrefStore> stores[] = {engine::MakeMemoryPrefStore(),
                                         engine::OpenSqlitePrefStore(dir.path / engine::kPrefFileName, &message)};
  ASSERT_EQ(message, "");
  for (auto& installed : stores) {
    engine::InstallPrefs(std::move(installed));
    PrefStore& store = engine::Prefs();
    // One KeptPref lives through all the steps, so a kept value that missed a change would still
    // be there to fail the next check.
    engine::KeptPref sound("Sound", 1);
    EXPECT_EQ(sound.Get(), 1);  // absent: the default

    struct Step {
      const char* what;
      std::function<void()> change;
      int want;
    };
    // The steps build on one another and their order matters. A float under the key reads as
    // absent to an int, so that step wants the default 1; the deletions come right after a 0, so a
    // stale value would show.
    const Step steps[] = {
        {"set", [&] { store.SetInt("Sound", 0); }, 0},
        {"set again", [&] { store.SetInt("Sound", 1); }, 1},
        {"another key", [&] { store.SetInt("Music", 0); }, 1},
        {"a float in its place", [&] { store.SetFloat("Sound", 0); }, 1},
        {"back to an int", [&] { store.SetInt("Sound", 0); }, 0},
        {"deleted", [&] { store.DeleteKey("Sound"); }, 1},
        {"set once more", [&] { store.SetInt("Sound", 0); }, 0},
        {"all deleted", [&] { store.DeleteAll(); }, 1},
        {"in a batch", [&] {
           engine::PrefBatch batch(store);
           store.SetInt("Sound", 0);
         }, 0},
    };
    for (const Step& step : steps) {
      step.change();
      EXPECT_EQ(sound.Get(), step.want) << step.what;
      // Also compared with a direct read of the store, which ties the kept value to what the store
      // says and not just to the table.
      EXPECT_EQ(sound.Get(), store.GetInt("Sound", 1)) << step.what;
    }
    auto next = engine::MakeMemoryPrefStore();
    // 7 is neither the default nor a value used in the steps, so it can come from the new store
    // alone. `store` still refers to the replaced one and is not used after this point.
    next->SetInt("Sound", 7);
    engine::InstallPrefs(std::move(next));
    EXPECT_EQ(sound.Get(), 7) << "another store installed";
  }
  engine::InstallPrefs(nullptr);
}

}  // namespace
