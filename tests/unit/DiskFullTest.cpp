// The real game on a disk that fills up: a preloaded library makes every
// write into the data folder fail with ENOSPC while a switch file exists, so
// the test fills the disk and makes room again while the game runs. Every
// failed write of progress is said on screen, once until a write succeeds
// again; what the store held is never lost, and nothing is stored twice when
// the player tries again.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "platform/headless/Json.h"
#include "tests/unit/GameProcess.h"
#include "tests/unit/TestFiles.h"

#if defined(QF_HAS_DESKTOP) && defined(QF_DISK_FULL_PATH)

namespace {

namespace fs = std::filesystem;
using platform::Json;
using testfiles::GameProcess;

constexpr const char* kGame = QF_BINARY_DIR "/quillfen";
constexpr const char* kFullNote = "Progress could not be saved: the disk is full";
// Three own levels, each won by one move to the right.
constexpr const char* kOneMoveLevels = "#1#3#1#P|1,0#D|2,0#\\n#1#3#1#P|1,0#D|2,0#\\n#1#3#1#P|1,0#D|2,0#\\n";

// The integers the store file holds, read the way no write can happen.
std::map<std::string, int> StoredInts(const fs::path& store) {
  std::map<std::string, int> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 0", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int(q, 1);
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return out;
}

class DiskFull : public ::testing::Test {
 protected:
  testfiles::TempDir dir{"qf-diskfull"};
  fs::path data = dir.path / "data";
  fs::path full = dir.path / "disk-is-full";
  std::unique_ptr<GameProcess> game;
  std::size_t lines = 0;

  // A store and level file as a player who has played a while has them.
  void Prepare(const std::string& script) {
    const fs::path file = dir.path / "prepare.qfs";
    testfiles::WriteBytes(file, script);
    GameProcess p({kGame, "--headless", "--data-dir", data.string(), "--script", file.string()},
                  dir.path / "prepare.out");
    ASSERT_EQ(p.Wait(), 0) << p.Output() << p.Errors();
  }
  void Start() {
    game = std::make_unique<GameProcess>(
        std::vector<std::string>{kGame, "--headless", "--data-dir", data.string()}, dir.path / "game.out",
        testfiles::PreloadEnv(QF_DISK_FULL_PATH,
                              {"QF_DISK_FULL_DIR=" + data.string(), "QF_DISK_FULL_WHILE=" + full.string()}));
  }
  void FillDisk() { testfiles::WriteBytes(full, ""); }
  void MakeRoom() { fs::remove(full); }

  // Runs `script` and returns the dump it ends with.
  Json Run(const std::string& script) {
    game->Send(script + "dump\n");
    if (!game->WaitForLines(++lines)) {
      ADD_FAILURE() << "no dump: " << game->Errors();
      return Json();
    }
    std::string out = game->Output();
    out.pop_back();
    std::string error;
    auto j = platform::ParseJson(std::string_view(out).substr(out.rfind('\n') + 1), &error);
    if (!j || j->Find("error")) {
      ADD_FAILURE() << "the line failed: " << out.substr(out.rfind('\n') + 1);
      return Json();
    }
    return *j;
  }
  static std::string Note(const Json& dump) {
    const Json* ui = dump.Find("ui");
    const Json* note = ui ? ui->Find("SaveNote.noteTxt") : nullptr;
    return note && note->Find("text") ? note->Find("text")->asString() : "";
  }
  static int Pref(const Json& dump, const char* key) {
    const Json* v = dump.Find("prefs") ? dump.Find("prefs")->Find(key) : nullptr;
    return v && v->isNumber() ? static_cast<int>(v->asNumber()) : -1;
  }
  int OnDisk(const char* key) { return StoredInts(data / "prefs.sqlite3")[key]; }
};

constexpr const char* kPlayer =
    "launch\nwait 0.1\npref set MyGame int 1\npref set TempMyLevel int 1\npref set MyLevel int 1\n"
    "pref set Level int 5\n";

TEST_F(DiskFull, StartingOnAFullDiskPlaysFromTheStoreAndLosesNothing) {
  Prepare(std::string(kPlayer) + "file set LevelData.txt " + kOneMoveLevels);
  const std::string before = testfiles::ReadBytes(data / "prefs.sqlite3");
  FillDisk();
  Start();
  const Json menu = Run("launch\nwait 0.1\n");
  EXPECT_EQ(Pref(menu, "Level"), 5) << "the store is read, not replaced by an empty one";
  EXPECT_EQ(Note(menu), "Progress will not be saved: the disk is full");
  const Json won = Run("launch 02Game\nclick Movement.buttons/1\nwait 1\n");
  EXPECT_EQ(Pref(won, "MyLevel"), 2) << "the game plays on from what it shows";
  game->Send("quit\n");
  game->CloseInput();
  EXPECT_EQ(game->Wait(), 0);
  EXPECT_TRUE(testfiles::ReadBytes(data / "prefs.sqlite3") == before) << "the store file is as it was";

  // Once there is room again, the next start opens it as it was.
  MakeRoom();
  Start();
  lines = 0;
  const Json again = Run("launch\nwait 0.1\n");
  EXPECT_EQ(Pref(again, "Level"), 5);
  EXPECT_EQ(Pref(again, "MyLevel"), 1);
  EXPECT_EQ(Note(again), "");
}

TEST_F(DiskFull, AFailedWinIsSaidOnceUntilAWriteSucceedsAgain) {
  Prepare(std::string(kPlayer) + "file set LevelData.txt " + kOneMoveLevels);
  Start();
  EXPECT_EQ(Note(Run("launch 02Game\n")), "");

  FillDisk();
  const Json first = Run("click Movement.buttons/1\nwait 1\n");
  EXPECT_EQ(Note(first), kFullNote);
  EXPECT_EQ(Pref(first, "MyLevel"), 2) << "the win holds on screen";
  EXPECT_EQ(OnDisk("MyLevel"), 1) << "and the store keeps what it had";

  // The disk is still full: the next failed win says nothing more.
  const Json second = Run("wait 5\nkey Enter\nwait 1\nclick Movement.buttons/1\nwait 1\n");
  EXPECT_EQ(Pref(second, "TempMyLevel"), 3);
  EXPECT_EQ(Note(second), "");

  // Room again: the next win is saved, and whole.
  MakeRoom();
  const Json third = Run("wait 5\nkey Enter\nwait 1\nclick Movement.buttons/1\nwait 1\n");
  EXPECT_EQ(Note(third), "");
  EXPECT_EQ(OnDisk("MyLevel"), Pref(third, "MyLevel"));
  EXPECT_EQ(OnDisk("TempMyLevel"), Pref(third, "TempMyLevel"));

  // Full once more: said again. The driver's own write may also be refused,
  // as a line of its own before the dump; what counts here is the note.
  FillDisk();
  game->Send("pref set Heart int 3\nframes 1\ndump\n");
  auto lastLine = [&] {
    std::string out = game->Output();
    out.pop_back();
    return out.substr(out.rfind('\n') + 1);
  };
  ASSERT_TRUE(game->WaitForLines(++lines));
  if (lastLine().rfind("{\"error\"", 0) == 0) {
    ASSERT_TRUE(game->WaitForLines(++lines));
  }
  std::string why;
  auto last = platform::ParseJson(lastLine(), &why);
  ASSERT_TRUE(last && !last->Find("error")) << lastLine();
  EXPECT_EQ(Note(*last), kFullNote);
  game->Send("quit\n");
  game->CloseInput();
  game->Wait();
}

constexpr const char* kTwoShared = "A#1#3#1#P|1,0#D|2,0#\\nB#1#3#1#P|0,0#D|2,0#";
constexpr const char* kOpenImport = "launch 03Create\nclick CreateLevel.SharingDataLoadPanel\n";

TEST_F(DiskFull, AnImportIsStoredWholeOrNotAtAllAndNothingDoublesOnRetry) {
  Prepare(std::string(kPlayer) + "file set LevelData.txt #1#3#1#P|1,0#D|2,0#\\n");
  const std::string before = testfiles::ReadBytes(data / "LevelData.txt");
  Start();
  Run(kOpenImport);
  FillDisk();
  const std::string import = std::string("enter CreateLevel.sharingDataLoadinputField ") + kTwoShared +
                             "\nclick CreateLevel.SaveSharingDataLoad\n";
  const Json failed = Run(import);
  const Json* info = failed.Find("ui") ? failed.Find("ui")->Find("CreateLevel.infoSharingDataLoadTxt") : nullptr;
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Find("text")->asString(), "No level added: the disk is full");
  EXPECT_TRUE(testfiles::ReadBytes(data / "LevelData.txt") == before);

  MakeRoom();
  Run("click CreateLevel.SaveSharingDataLoad\n");
  EXPECT_EQ(testfiles::ReadBytes(data / "LevelData.txt"),
            before + "A#1#3#1#P|1,0#D|2,0#\nB#1#3#1#P|0,0#D|2,0#\n");
  game->Send("quit\n");
  game->CloseInput();
  game->Wait();
}

// The disk fills up part way through the one write of an import: whatever
// part of it went out is taken back.
TEST_F(DiskFull, AnImportCutShortLeavesTheFileAsItWas) {
  Prepare(std::string(kPlayer) + "file set LevelData.txt #1#3#1#P|1,0#D|2,0#\\n");
  const std::string before = testfiles::ReadBytes(data / "LevelData.txt");
  for (int budget : {0, 1, 20, 40}) {
    const fs::path script = dir.path / "import.qfs";
    testfiles::WriteBytes(script, std::string(kOpenImport) + "enter CreateLevel.sharingDataLoadinputField " +
                                      kTwoShared + "\nclick CreateLevel.SaveSharingDataLoad\n" +
                                      "expect ui CreateLevel.infoSharingDataLoadTxt text == \"No level added: the disk is full\"\n");
    GameProcess p({kGame, "--headless", "--data-dir", data.string(), "--script", script.string()},
                  dir.path / "import.out",
                  testfiles::PreloadEnv(QF_DISK_FULL_PATH, {"QF_DISK_FULL_DIR=" + (data / "LevelData.txt").string(),
                                                            "QF_DISK_FULL_AFTER=" + std::to_string(budget)}));
    EXPECT_EQ(p.Wait(), 0) << "budget " << budget << ": " << p.Output();
    EXPECT_TRUE(testfiles::ReadBytes(data / "LevelData.txt") == before) << "budget " << budget;
  }
}

TEST_F(DiskFull, ADeleteOnAFullDiskSaysSoAndKeepsTheLevel) {
  Prepare(std::string(kPlayer) + "file set LevelData.txt " + kOneMoveLevels);
  const std::string before = testfiles::ReadBytes(data / "LevelData.txt");
  Start();
  Run("launch 02Game\n");
  FillDisk();
  // The trash asks first; DELETE is the write that fails.
  const Json refused = Run("click LevelLoad.deletedLevelBtn\nclick LevelLoad.DeleteLevel\n");
  const Json* info = refused.Find("ui") ? refused.Find("ui")->Find("GameManager.infoTxt") : nullptr;
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Find("text")->asString(), "Level not deleted: the disk is full");
  EXPECT_TRUE(testfiles::ReadBytes(data / "LevelData.txt") == before);
  game->Send("quit\n");
  game->CloseInput();
  game->Wait();
}

// A won test saved on a full disk: the own levels stay as they were, the
// save can be pressed again, and once there is room the level is there once.
TEST_F(DiskFull, ASaveOnAFullDiskStoresNothingAndARetryStoresTheLevelOnce) {
  Prepare("launch\nwait 0.1\nfile set TestData.txt #1#3#1#P|1,0#D|2,0#\nfile set LevelData.txt #1#4#1#P|1,0#D|3,0#\\n\n");
  const std::string before = testfiles::ReadBytes(data / "LevelData.txt");
  Start();
  Run("launch 04Test\nclick Movement.buttons/1\nwait 3\n");
  FillDisk();
  const Json refused = Run("click GameManager.SaveCreateLevel\nframes 1\n");
  EXPECT_EQ(refused.Find("scene")->asString(), "04Test") << "the save did not claim success";
  EXPECT_TRUE(testfiles::ReadBytes(data / "LevelData.txt") == before);
  MakeRoom();
  Run("click GameManager.SaveCreateLevel\nframes 1\n");
  EXPECT_EQ(testfiles::ReadBytes(data / "LevelData.txt"), before + "R#1#3#1#P|1,0#D|2,0#\n");
  game->Send("quit\n");
  game->CloseInput();
  game->Wait();
}

// The store on disk as the dump shows prefs.
Json StoredPrefs(const fs::path& data, std::string* message) {
  auto store = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, message);
  Json::Object prefs;
  for (const engine::PrefStore::Entry& e : store->All()) {
    switch (e.type) {
      case engine::PrefStore::Type::Int: prefs.emplace_back(e.key, Json(e.i)); break;
      case engine::PrefStore::Type::Float: prefs.emplace_back(e.key, Json::FromFloat(e.f)); break;
      case engine::PrefStore::Type::String: prefs.emplace_back(e.key, Json(e.s)); break;
    }
  }
  return Json(std::move(prefs));
}

// The disk fills up at every point of a session that wins, deletes, imports
// and saves: whatever the point, the store opens cleanly afterwards, every
// level line is whole and none is stored twice; and when the store holds
// less than the game showed, the note said so.
TEST_F(DiskFull, FillingUpAtAnyPointLosesNothingAndDoublesNothing) {
  const std::string levels = "#1#3#1#P|1,0#D|2,0#\n#1#4#1#P|1,0#D|3,0#\n#1#5#1#P|1,0#D|4,0#\n";
  const fs::path start = dir.path / "start";
  Prepare(std::string(kPlayer) + "file set LevelData.txt #1#3#1#P|1,0#D|2,0#\\n#1#4#1#P|1,0#D|3,0#\\n#1#5#1#P|1,0#D|4,0#\\n\n" +
          "file set TestData.txt #1#4#4#P|0,0#D|3,0#\npref set TempWidth int 4\npref set TempHeight int 4\n"
          "pref set TempMove int 1\n");
  fs::copy(data, start, fs::copy_options::recursive);
  const fs::path script = dir.path / "session.qfs";
  testfiles::WriteBytes(script,
                        "launch 02Game\nclick Movement.buttons/1\nwait 3\ndump\nkey Enter\nwait 0.5\n"
                        "click LevelLoad.deletedLevelBtn\nwait 2\ndump\n"
                        "launch 03Create\nclick CreateLevel.SharingDataLoadPanel\n"
                        "enter CreateLevel.sharingDataLoadinputField A#1#3#1#P|1,0#D|2,0#\\nB#1#3#1#P|0,0#D|2,0#\n"
                        "click CreateLevel.SaveSharingDataLoad\nwait 3\ndump\n"
                        "launch 04Test\nclick Movement.buttons/1\nwait 3\nclick GameManager.SaveCreateLevel\nwait 1\n"
                        "dump\n");
  auto run = [&](const std::string& limit) {
    fs::remove_all(data);
    fs::copy(start, data, fs::copy_options::recursive);
    GameProcess p({kGame, "--headless", "--data-dir", data.string(), "--script", script.string()},
                  dir.path / "session.out",
                  testfiles::PreloadEnv(QF_DISK_FULL_PATH, {"QF_DISK_FULL_DIR=" + data.string(), limit,
                                                            "QF_DISK_WRITTEN=" + (dir.path / "written").string()}));
    return p.Wait();
  };
  // The whole session on a disk with room: how much it writes, and what it
  // leaves.
  ASSERT_EQ(run("QF_DISK_FULL_AFTER=" + std::to_string(1LL << 40)), 0) << testfiles::ReadBytes(dir.path / "session.out");
  const long long total = std::stoll(testfiles::ReadBytes(dir.path / "written"));
  const std::string finished = testfiles::ReadBytes(data / "LevelData.txt");
  ASSERT_NE(finished, levels) << "the session changed the own levels";

  const std::set<std::string> known{"#1#3#1#P|1,0#D|2,0#", "#1#4#1#P|1,0#D|3,0#", "#1#5#1#P|1,0#D|4,0#",
                                    "A#1#3#1#P|1,0#D|2,0#", "B#1#3#1#P|0,0#D|2,0#", "R#1#4#4#P|0,0#D|3,0#"};
  // Most of what is written is the store's log, a page at a time; the
  // level files' writes fall between its pages, so the steps are fine.
  constexpr int kSteps = 40;
  for (int step = 0; step <= kSteps; ++step) {
    const long long budget = total * step / kSteps;
    SCOPED_TRACE("full after " + std::to_string(budget) + " of " + std::to_string(total) + " bytes");
    const int rc = run("QF_DISK_FULL_AFTER=" + std::to_string(budget));
    EXPECT_TRUE(rc == 0 || rc == 1) << "the game ended by itself: " << rc;
    std::string message;
    const Json stored = StoredPrefs(data, &message);
    EXPECT_EQ(message, "") << "the store opens cleanly";
    Json shown;
    bool noted = false;
    std::istringstream out(testfiles::ReadBytes(dir.path / "session.out"));
    for (std::string line; std::getline(out, line);) {
      std::string error;
      const auto dump = platform::ParseJson(line, &error);
      if (!dump || !dump->Find("prefs")) continue;
      shown = *dump->Find("prefs");
      noted = noted || !Note(*dump).empty();
    }
    EXPECT_TRUE(stored == shown || noted) << "the store lost what the game showed, without a word";
    std::map<std::string, int> seen;
    for (const std::string& line : game::DataWriteRead::SplitFileLines(testfiles::ReadBytes(data / "LevelData.txt"))) {
      EXPECT_TRUE(known.count(line)) << "a torn or glued line: " << line;
      ++seen[line];
    }
    for (const char* once : {"A#1#3#1#P|1,0#D|2,0#", "B#1#3#1#P|0,0#D|2,0#"}) EXPECT_LE(seen[once], 1) << once;
    EXPECT_LE(seen["#1#3#1#P|1,0#D|2,0#"], 1);
    EXPECT_LE(seen["R#1#4#4#P|0,0#D|3,0#"], 1);
  }
}

}  // namespace

#endif
