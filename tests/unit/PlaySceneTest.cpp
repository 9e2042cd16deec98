// The play scene end to end inside the engine: the worked example, and the
// move routine against the pure board rule on random boards.

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "engine/Animator.h"
#include "engine/PrefStore.h"
#include "engine/Files.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"
#include "game/core/BoardRule.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/moves/MoveControl.h"
#include "game/moves/Movement.h"
#include "game/play/GameManager.h"
#include "scenes/Scenes.h"
#include "tests/unit/BoardRows.h"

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

// The sound setting is read as the move goes: turned off between two passes
// of a move, the passes after it are silent; turned on again, the next move
// is heard.
TEST_F(PlayScene, SoundTurnedOffInAMoveIsOffAtOnce) {
  Launch("#5#5#2#P|0,0#D|4,1#\n");
  const auto runs = [this] { return std::count(sink_.effects.begin(), sink_.effects.end(), "run"); };
  Find<Movement>().MoveRight();  // four passes, each ending with a run
  EXPECT_EQ(runs(), 1);          // the first pass is played at once
  engine::Prefs().SetInt("Sound", 0);
  Settle();
  EXPECT_EQ(runs(), 1);
  engine::Prefs().SetInt("Sound", 1);
  Find<Movement>().MoveLeft();
  Settle();
  EXPECT_EQ(runs(), 5);
}

// A figure destroyed since the board was built reads as an empty cell, as
// the rule's walk reads a gone cell: the figure behind it slides through.
TEST_F(PlayScene, ADestroyedFigureIsAnEmptyCellToTheMove) {
  Launch("#9#4#2#P|1,0#P|2,0#D|3,1#\n");
  BoardGrid& grid = Find<LevelLoad>().grid;
  engine::GameObject* gone = grid(1, 0).get();
  engine::GameObject* live = grid(2, 0).get();
  ASSERT_TRUE(gone && live);
  engine::W().Destroy(*gone);
  Frames(1);
  Find<Movement>().MoveLeft();
  Settle();
  EXPECT_EQ(grid(0, 0).get(), live);
  EXPECT_EQ(grid.kind(0, 0), CellKind::Player);
  EXPECT_EQ(grid.kind(1, 0), CellKind::Empty);
  EXPECT_EQ(grid.kind(2, 0), CellKind::Empty);
  EXPECT_EQ(Find<MoveControl>().moveTxtValue, "L");
}

// A move steps the figures the world's way and turns them to face it, also
// when the board was turned since the last move in that direction (the
// step under the board is kept from move to move), and again when it is
// turned back.
TEST_F(PlayScene, AMoveAfterTheBoardTurnedStepsTheWorldWay) {
  Launch("#50#4#2#P|0,0#\n");
  BoardGrid& grid = Find<LevelLoad>().grid;
  engine::GameObject* figure = grid(0, 0).get();
  ASSERT_TRUE(figure && figure->parent());
  engine::GameObject& board = *figure->parent();
  auto& moves = Find<MoveControl>();
  const auto play = [&](DirectionName d) {
    moves.PlayerMove(d);
    Settle();
  };
  play(DirectionName::Right);  // both headings learnt under the board as built
  play(DirectionName::Left);
  for (const float boardAngle : {90.0f, 0.0f, -90.0f}) {
    SCOPED_TRACE(boardAngle);
    board.SetRotation(engine::Quat::Euler(0, boardAngle, 0));
    const engine::Vec3 from = figure->position();
    play(DirectionName::Right);
    const engine::Vec3 to = figure->position();
    EXPECT_NEAR(to.x - from.x, 3, 1e-4);  // three cells, in world x
    EXPECT_NEAR(to.y - from.y, 0, 1e-4);
    EXPECT_NEAR(to.z - from.z, 0, 1e-4);
    const engine::Quat facing = figure->rotation(), want = engine::Quat::Euler(0, 90, 0);
    EXPECT_NEAR(std::abs(facing.x * want.x + facing.y * want.y + facing.z * want.z + facing.w * want.w), 1, 1e-4);
    play(DirectionName::Left);
    EXPECT_NEAR(figure->position().x, from.x, 1e-4);
  }
}

// Hears the move routine's exits and deaths as it plays them and notes the
// door's or enemy's cell of each, in the order they come. At the moment of
// its sound a leaving figure has begun its lift and a dying one its death,
// and either still stands on its own cell of the grid, one step short.
class RoutineEvents : public engine::SoundSink {
 public:
  const BoardGrid* grid = nullptr;
  DirectionName dir = DirectionName::Center;
  std::vector<MoveEvent> events;

  void Watch(const BoardGrid& board) {
    grid = &board;
    heard_.clear();
  }
  void OnPlayOneShot(const engine::AudioSource&, const engine::AudioClip& clip) override {
    const bool exit = clip.name == "exit";
    if (!grid || dir == DirectionName::Center || (!exit && clip.name != "crash")) return;
    const StepVector step = DirectionStep(dir);
    for (int z = 0; z < grid->height(); ++z)
      for (int x = 0; x < grid->width(); ++x) {
        engine::GameObject* figure = (*grid)(x, z).get();
        if (!figure || heard_.count(figure)) continue;
        const engine::GameObject* lift = figure->child(0);
        const auto* anim = figure->GetComponent<engine::Animator>();
        const bool acted = exit ? lift && lift->activeSelf() : anim && anim->GetBool("PlayerDeath");
        if (!acted) continue;
        heard_.insert(figure);
        events.push_back({exit ? CellAction::Exit : CellAction::Death, x + step.dx, z + step.dz});
        return;
      }
    events.push_back({CellAction::None, -1, -1});  // a sound with no figure behind it
  }
  void OnPlay(const engine::AudioSource&) override {}
  void OnStop(const engine::AudioSource&) override {}

 private:
  std::set<const engine::GameObject*> heard_;
};

class RoutineAgainstRule : public PlayScene {
 protected:
  // Plays `dirs` on the board both ways, move by move until the play is
  // decided, and checks that the routine's exits and deaths, with their
  // order, and the board after each move are the rule's.
  void PlayBoth(CellBoard board, const std::vector<DirectionName>& dirs, const std::string& trace) {
    LevelRecord rec{"", 50, board.width, board.height, {}};
    for (int z = 0; z < board.height; ++z)
      for (int x = 0; x < board.width; ++x)
        if (board.at(x, z) != CellKind::Empty)
          rec.objects.push_back({static_cast<ObjectName>(static_cast<int>(board.at(x, z)) - 1), x, z});
    TearDown();
    SetUp();
    engine::SetSoundSink(&heard_);
    Launch(WriteLevelRecord(rec) + "\n");
    heard_.Watch(Find<LevelLoad>().grid);
    auto& mc = Find<MoveControl>();
    std::vector<MoveEvent> want;
    want.reserve(board.cells.size());
    for (std::size_t move = 0; move < dirs.size() && !Find<GameManager>().gameOver; ++move) {
      SCOPED_TRACE(trace + " move " + std::to_string(move));
      heard_.dir = dirs[move];
      heard_.events.clear();
      PlayMove(board, dirs[move], &want);
      mc.PlayerMove(dirs[move]);
      // Only the move's own sounds: a lost heart sounds like a death later.
      for (int frame = 0; frame < 240 && mc.moving(); ++frame) Frames(1);
      heard_.dir = DirectionName::Center;
      Settle();
      EXPECT_EQ(testboards::Events(heard_.events), testboards::Events(want));
      auto snap = CurrentBoard();
      ASSERT_TRUE(snap.has_value());
      EXPECT_EQ(snap->rows, testboards::Rows(board));
    }
  }
  RoutineEvents heard_;
};

// Boards on which the order of exits and deaths is what there is to get
// right: the scan order of each direction, a near event before a far one,
// a queue behind one door, deaths and exits in one move, and moves on.
TEST_F(RoutineAgainstRule, ExitsAndDeathsComeInTheRulesOrder) {
  using D = DirectionName;
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<DirectionName> dirs;
  };
  const std::vector<Case> cases = {
      {"left, rows upward", {"DP.", "EP.", "DP."}, {D::Left}},
      {"right, rows upward", {".PE", ".PD", ".PD"}, {D::Right}},
      {"up, columns leftward", {"DED", "PPP", "..."}, {D::Up}},
      {"down, columns rightward", {"...", "PPP", "EDD"}, {D::Down}},
      {"near before far", {"EP..", "D..P"}, {D::Left}},
      {"a queue behind one door", {"PPPD"}, {D::Right}},
      {"exit, death and a slide in one move", {"PSD", "P.E", "P.D", "PP."}, {D::Right}},
      {"moves on after a slide", {"P...", "....", "S..D"}, {D::Right, D::Down, D::Left}},
      {"blocked and given back, then out", {"SPD", "..."}, {D::Left, D::Right}},
  };
  for (const Case& c : cases) PlayBoth(testboards::Board(c.rows), c.dirs, c.name);
}

// The same on random boards.
TEST_F(RoutineAgainstRule, RandomBoards) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    int w = 2 + static_cast<int>(rng() % 5), h = 2 + static_cast<int>(rng() % 5);
    CellBoard board{w, h, std::vector<CellKind>(static_cast<std::size_t>(w * h), CellKind::Empty)};
    for (CellKind& cell : board.cells) {
      const int r = static_cast<int>(rng() % 10);
      cell = r < 3 ? CellKind::Player : r == 3 ? CellKind::Door : r == 4 ? CellKind::Static
           : r == 5 ? CellKind::Enemy : CellKind::Empty;
    }
    std::vector<DirectionName> dirs;
    for (int move = 0; move < 6; ++move) dirs.push_back(static_cast<DirectionName>(rng() % 4));
    PlayBoth(board, dirs, "round " + std::to_string(round));
  }
}

}  // namespace
