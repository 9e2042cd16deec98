// The play scene end to end inside the engine: the worked example, and the
// move routine against the pure board rule on random boards.

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"

#include <memory>
#include <random>

#include "engine/PrefStore.h"
#include "engine/Files.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"
#include "game/core/BoardRule.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/gameplay/MoveControl.h"
#include "game/gameplay/Movement.h"
#include "game/play/GameManager.h"
#include "scenes/Scenes.h"

namespace {

using namespace game;

class PlayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    dir_ = std::make_unique<testfiles::TempDir>("qf-play");
    engine::Files::SetDataDirectory(dir_->path);
    engine::SetSoundSink(&sink_);
    engine::Prefs().SetInt("Sound", 1);
  }
  void TearDown() override {
    engine::SetSoundSink(nullptr);
    SetLevelListOverride(std::nullopt);
    engine::W().Reset();
    dir_.reset();
  }
  void Launch(const std::string& levels, int level = 1) {
    SetLevelListOverride(levels);
    engine::Prefs().SetInt("TempLevel", level);
    engine::Prefs().SetInt("Level", 10);  // past the guided start
    game::Launch("02Game");
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::W().Frame(1.0f / 60);
  }
  // Runs frames until the direction buttons come back or the play is decided.
  void Settle() { Frames(240); }
  template <class T>
  T& Find() {
    T* t = engine::W().FindObjectOfType<T>();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  std::unique_ptr<testfiles::TempDir> dir_;
  engine::RecordingSink sink_;
};

TEST_F(PlayScene, WorkedExampleRightThenUpWins) {
  Launch("RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\n");
  auto& gm = Find<GameManager>();
  auto& mc = Find<MoveControl>();
  EXPECT_EQ(gm.moveCountTxt->text, "4");
  EXPECT_EQ(gm.playerCountTxt->text, "1");

  Find<Movement>().MoveRight();
  EXPECT_EQ(gm.moveCountTxt->text, "3");  // paid before anything moves
  Settle();
  EXPECT_EQ(mc.moveTxtValue, "R");
  EXPECT_FALSE(gm.gameOver);
  auto& buttons = Find<Movement>().buttons;
  EXPECT_TRUE(buttons[0]->interactable);
  EXPECT_FALSE(buttons[1]->interactable);  // the one just used

  Find<Movement>().MoveUp();
  EXPECT_EQ(gm.moveCountTxt->text, "2");
  Settle();
  EXPECT_EQ(mc.moveTxtValue, "RU");
  EXPECT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.playerCount, 0);
  for (auto& b : buttons) EXPECT_FALSE(b->interactable);
  // The exit is reported to the rules (the win) before its own sound plays.
  std::vector<std::string> expected{"run", "run", "win", "exit", "run"};
  EXPECT_EQ(std::vector<std::string>(sink_.effects.begin(), sink_.effects.begin() + 5), expected);
  EXPECT_EQ(engine::Prefs().GetInt("TempLevel"), 2);
}

// The desktop sleeps while the world has no timed work. From the last
// heart's loss until the hearts are back the countdown must keep it awake:
// its first running frame opens the heart card, its last gives the hearts.
TEST_F(PlayScene, NoHeartsCountdownKeepsTheFramesComing) {
  engine::Prefs().SetInt("Heart", 1);
  Launch("#4#3#3#P|0,0#E|0,2#D|2,2#\n");
  Find<Movement>().MoveUp();
  auto& gm = Find<GameManager>();
  for (int i = 0; i < 240 && engine::Prefs().GetInt("Heart") > 0; ++i) Frames(1);
  ASSERT_EQ(engine::Prefs().GetInt("Heart"), 0);
  int frames = 0;
  while (engine::Prefs().GetInt("Heart") <= 0 && frames < 60 * 30) {
    if (gm.gameOver) {
      ASSERT_TRUE(engine::W().HasTimedWork()) << "asleep at " << engine::Time::time << " s";
    }
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(engine::Prefs().GetInt("Heart"), 2);
}

TEST_F(PlayScene, MoveThatMovesNothingIsGivenBack) {
  Launch("#5#3#3#P|0,0#D|2,2#\n");
  auto& gm = Find<GameManager>();
  Find<Movement>().MoveLeft();
  Settle();
  EXPECT_EQ(gm.moveCountTxt->text, "5");
  EXPECT_EQ(Find<MoveControl>().moveTxtValue, "");
  EXPECT_EQ(sink_.effects.back(), "error");
  EXPECT_FALSE(Find<Movement>().buttons[0]->interactable);
}

// The routine plays the pure rule over frames: boards and the order of exits
// and deaths must agree after every move.
TEST_F(PlayScene, MoveRoutineAgreesWithPureRule) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    int w = 2 + static_cast<int>(rng() % 5), h = 2 + static_cast<int>(rng() % 5);
    LevelRecord rec{"", 50, w, h, {}};
    CellBoard board{w, h, std::vector<CellKind>(static_cast<std::size_t>(w * h), CellKind::Empty)};
    for (int z = 0; z < h; ++z)
      for (int x = 0; x < w; ++x) {
        int r = static_cast<int>(rng() % 10);
        ObjectName kind;
        CellKind cell;
        if (r < 3) kind = ObjectName::Player, cell = CellKind::Player;
        else if (r == 3) kind = ObjectName::Door, cell = CellKind::Door;
        else if (r == 4) kind = ObjectName::Static, cell = CellKind::Static;
        else if (r == 5) kind = ObjectName::Enemy, cell = CellKind::Enemy;
        else continue;
        rec.objects.push_back({kind, x, z});
        board.at(x, z) = cell;
      }
    TearDown();
    SetUp();
    Launch(WriteLevelRecord(rec) + "\n");
    auto& mc = Find<MoveControl>();
    for (int move = 0; move < 6 && !Find<GameManager>().gameOver; ++move) {
      auto dir = static_cast<DirectionName>(rng() % 4);
      PlayMove(board, dir);
      mc.PlayerMove(dir);
      Settle();
      auto snap = CurrentBoard();
      ASSERT_TRUE(snap.has_value());
      for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
          char want = ".DPSE"[static_cast<int>(board.at(x, z))];
          EXPECT_EQ(snap->rows[static_cast<std::size_t>(h - 1 - z)][static_cast<std::size_t>(x)], want)
              << "round " << round << " move " << move << " at " << x << "," << z;
        }
    }
  }
}

}  // namespace
