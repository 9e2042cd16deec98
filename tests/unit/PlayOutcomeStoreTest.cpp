// What a win or a loss stores reaches the player store file as one change: a
// game killed at any moment leaves all of it or none. A kill just before a
// commit is played by making that commit and every later one fail (nothing
// after a kill reaches the file), for every commit the play makes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/unit/TestFiles.h"

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/moves/Movement.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

// Commits counted on every connection opened while the hook is installed.
int g_commits = 0;
int g_failFrom = INT_MAX;

int CountCommit(void*) { return ++g_commits >= g_failFrom ? 1 : 0; }

int InstallCommitHook(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, CountCommit, nullptr);
  return SQLITE_OK;
}
using AutoExtension = void (*)();
const AutoExtension kHook = reinterpret_cast<AutoExtension>(&InstallCommitHook);

// Built-in level 1: Right then Down wins; Up walks a figure into the enemy.
constexpr const char* kLevels = "RD#4#4#4#P|0,0#E|0,1#P|0,3#D|3,0#\n";

using Values = std::map<std::string, std::string>;

class PlayOutcomeStore : public testing::Test {
 protected:
  void SetUp() override {
    engine::W().Reset();
    dir_ = std::make_unique<testfiles::TempDir>("qf-outcome");
    engine::Files::SetDataDirectory(dir_->path);
    game::SetLevelListOverride(std::string(kLevels));
    sqlite3_auto_extension(kHook);
  }
  void TearDown() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    sqlite3_cancel_auto_extension(kHook);
    g_failFrom = INT_MAX;
    game::SetLevelListOverride(std::nullopt);
    dir_.reset();
  }

  fs::path StoreFile() const { return dir_->path / std::string(engine::kPrefFileName); }

  // A fresh store holding `start`, the game scene launched on it, then
  // `play`. Commits from the `failFrom`-th of the play on never land.
  // Returns how many commits the play asked for.
  int Play(const std::map<std::string, int>& start, const std::function<void()>& play, int failFrom) {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(StoreFile().string() + suffix, ec);
    std::string message;
    engine::InstallPrefs(engine::OpenSqlitePrefStore(StoreFile(), &message));
    EXPECT_EQ(message, "");
    for (const auto& [key, value] : start) engine::Prefs().SetInt(key, value);
    game::Launch("02Game");
    Frames(1);
    g_commits = 0;
    g_failFrom = failFrom;
    play();
    Frames(600);  // every animation and delayed call of the result has run
    const int asked = g_commits;
    g_failFrom = INT_MAX;
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());  // closes the file
    return asked;
  }

  // The keys of `keys` as the file holds them now ("-" when absent).
  Values Stored(const std::vector<std::string>& keys) {
    std::string message;
    auto store = engine::OpenSqlitePrefStore(StoreFile(), &message);
    EXPECT_EQ(message, "");
    Values out;
    for (const std::string& k : keys) {
      if (!store->HasKey(k)) {
        out[k] = "-";
      } else if (k == "TimerStartTime") {
        out[k] = store->GetString(k).empty() ? "empty" : "set";
      } else {
        out[k] = std::to_string(store->GetInt(k));
      }
    }
    return out;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::W().Frame(1.0f / 60);
  }
  static game::Movement& Move() { return *engine::W().FindObjectOfType<game::Movement>(); }

  std::unique_ptr<testfiles::TempDir> dir_;
};

struct Outcome {
  const char* name;
  std::map<std::string, int> start;
  std::function<void()> play;
  Values before;  // the consequences not stored yet
  Values after;   // all of them stored
};

TEST_F(PlayOutcomeStore, AKillLeavesAllOfAResultOrNone) {
  const std::map<std::string, int> common = {{"Version", 181}, {"Sound", 1}, {"MyGame", 0}, {"Score", 0},
                                             {"Level", 1}, {"TempLevel", 1}, {"Diamond", 2}};
  auto with = [&](std::map<std::string, int> extra) {
    for (const auto& kv : common) extra.emplace(kv);
    return extra;
  };
  const std::vector<Outcome> outcomes = {
      {"win at the frontier",
       with({{"Heart", 5}}),
       [] {
         Move().MoveRight();
         Frames(90);
         Move().MoveDown();
       },
       {{"Diamond", "2"}, {"Score", "0"}, {"Level", "1"}, {"TempLevel", "1"}},
       {{"Diamond", "3"}, {"Score", "10000"}, {"Level", "2"}, {"TempLevel", "2"}}},
      {"loss on the last heart",
       with({{"Heart", 1}}),
       [] { Move().MoveUp(); },
       {{"Heart", "1"}, {"Score", "0"}, {"TimerStartTime", "-"}},
       {{"Heart", "0"}, {"Score", "-251"}, {"TimerStartTime", "set"}}},
  };
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.name);
    std::vector<std::string> keys;
    for (const auto& kv : o.after) keys.push_back(kv.first);

    const int commits = Play(o.start, o.play, INT_MAX);
    ASSERT_EQ(Stored(keys), o.after);
    ASSERT_GT(commits, 0);
    for (int n = 1; n <= commits; ++n) {
      SCOPED_TRACE("killed before commit " + std::to_string(n) + " of " + std::to_string(commits));
      Play(o.start, o.play, n);
      const Values stored = Stored(keys);
      EXPECT_TRUE(stored == o.before || stored == o.after) << testing::PrintToString(stored);
    }
  }
}

}  // namespace
