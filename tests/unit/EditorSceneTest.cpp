// The editor scene inside the engine: generation against the generator's own
// draws in the order the level depends on, the explosion's lifetime, and the
// layers the taps see.

#include <gtest/gtest.h>

#include "tests/unit/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/editor/CreateLevel.h"
#include "game/editor/Share.h"
#include "game/moves/Movement.h"
#include "game/play/GameManager.h"
#include "engine/UI.h"
#include "scenes/Scenes.h"

namespace {

using namespace game;

class EditorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    dir_ = std::make_unique<testfiles::TempDir>("qf-editor");
    engine::Files::SetDataDirectory(dir_->path);
    engine::SetSoundSink(&sink_);
  }
  void TearDown() override {
    engine::SetSoundSink(nullptr);
    engine::W().Reset();
    dir_.reset();
  }
  CreateLevel& Open(int width, int height) {
    engine::Prefs().SetInt("TempWidth", width);
    engine::Prefs().SetInt("TempHeight", height);
    engine::Prefs().SetInt("TempMove", 10);
    game::Launch("03Create");
    Frames(1);
    auto* editor = engine::W().FindObjectOfType<CreateLevel>();
    EXPECT_NE(editor, nullptr);
    return *editor;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::W().Frame(1.0f / 60);
  }
  static std::vector<std::string> Rows() {
    auto b = CurrentBoard();
    return b ? b->rows : std::vector<std::string>{};
  }
  static int RootsNamed(const std::string& name) {
    int n = 0;
    for (auto& o : engine::W().Objects())
      if (!o->destroyed() && !o->parent() && o->name == name) ++n;
    return n;
  }
  std::unique_ptr<testfiles::TempDir> dir_;
  engine::RecordingSink sink_;
};

// The level the design's draws give: the floor at scene start, the floor
// laid afresh, blocks and figures counted, the door's cell, then each block
// and each figure until it finds a free cell.
std::vector<std::string> ReplayGeneration(std::uint64_t seed, int w, int h) {
  engine::Random::Seed(seed);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < w * h; ++i) engine::Random::Range(0, 3);
  const int a = w * h / 3;
  const int s = engine::Random::Range(2, a);
  const int p = engine::Random::Range(2, a);
  std::vector<std::string> cells(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
  auto at = [&](int x, int z) -> char& { return cells[static_cast<std::size_t>(h - 1 - z)][static_cast<std::size_t>(x)]; };
  const int dx = engine::Random::Range(0, w);
  const int dz = engine::Random::Range(0, h);
  at(dx, dz) = 'D';
  for (auto [count, letter] : {std::pair{s, 'S'}, std::pair{p, 'P'}})
    for (int placed = 0; placed < count;) {
      const int x = engine::Random::Range(0, w);
      const int z = engine::Random::Range(0, h);
      if (at(x, z) != '.') continue;
      at(x, z) = letter;
      ++placed;
    }
  return cells;
}

TEST_F(EditorScene, GenerationDrawsInTheDesignedOrderSoASeedRepeatsTheLevel) {
  for (auto [w, h] : {std::pair{3, 3}, std::pair{4, 4}, std::pair{8, 8}, std::pair{5, 7}}) {
    for (std::uint64_t seed : {1u, 7u, 2026u}) {
      std::vector<std::string> expected = ReplayGeneration(seed, w, h);
      engine::Random::Seed(seed);
      CreateLevel& editor = Open(w, h);
      editor.AutoCreate();
      EXPECT_EQ(Rows(), expected) << w << " x " << h << " seed " << seed;
      EXPECT_EQ(editor.move, 2 * (w * h / 3) + 1);
    }
  }
}

TEST_F(EditorScene, GeneratedLevelsKeepTheirCountsOverManySeeds) {
  struct Case {
    int w, h, lo, hi;
  };
  for (const Case c : {Case{3, 3, 2, 2}, Case{4, 4, 2, 4}, Case{8, 8, 2, 20}}) {
    engine::Random::Seed(99);
    CreateLevel& editor = Open(c.w, c.h);
    std::set<int> blocksSeen, figuresSeen;
    for (int run = 0; run < 300; ++run) {
      editor.AutoCreate();
      int counts[256] = {};
      for (auto& row : Rows())
        for (char ch : row) ++counts[static_cast<unsigned char>(ch)];
      ASSERT_EQ(counts['D'], 1);
      ASSERT_EQ(counts['E'], 0);
      ASSERT_GE(counts['S'], c.lo);
      ASSERT_LE(counts['S'], c.hi);
      ASSERT_GE(counts['P'], c.lo);
      ASSERT_LE(counts['P'], c.hi);
      blocksSeen.insert(counts['S']);
      figuresSeen.insert(counts['P']);
      // Every cell has its tile but the door's.
      int tiles = 0;
      for (int x = 0; x < c.w; ++x)
        for (int z = 0; z < c.h; ++z) tiles += editor.gridBackground(x, z) ? 1 : 0;
      ASSERT_EQ(tiles, c.w * c.h - 1);
    }
    // Every count of the range comes up, the top one too (the range
    // excludes A itself).
    EXPECT_EQ(*blocksSeen.begin(), c.lo);
    EXPECT_EQ(*blocksSeen.rbegin(), c.hi);
    EXPECT_EQ(*figuresSeen.rbegin(), c.hi);
    // Only the last level's objects stand under the board builder.
    int standing = 0;
    for (auto& o : engine::W().Objects())
      if (!o->destroyed() && o->parent() && o->parent()->name == "EnvironmentDesing" && o->tag != "Back") ++standing;
    int onBoard = 0;
    for (auto& row : Rows())
      for (char ch : row) onBoard += ch != '.';
    EXPECT_EQ(standing, onBoard);
  }
}

TEST_F(EditorScene, RemovingShowsAnExplosionThatGoesThreeSecondsLater) {
  DataWriteRead::WriteString("#10#4#4#S|1,1#", DataWriteRead::kTestFile);
  CreateLevel& editor = Open(4, 4);
  editor.RemoveObjectBtn();
  engine::GameObject* block = editor.grid(1, 1).get();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->layer, kPlatformObjectLayer);
  // The floor under it too, so Remove on an empty cell is heard.
  EXPECT_EQ(editor.gridBackground(1, 1)->layer, kPlatformObjectLayer);
  editor.hit = engine::RaycastHit{block, nullptr, block->position(), 1};
  editor.AddObjects();
  EXPECT_FALSE(editor.grid(1, 1));
  EXPECT_EQ(RootsNamed("ParticleBoom"), 1);
  Frames(60 * 3 - 2);
  EXPECT_EQ(RootsNamed("ParticleBoom"), 1);
  Frames(3);
  EXPECT_EQ(RootsNamed("ParticleBoom"), 0);
}

TEST_F(EditorScene, TheShareNoteLeavesTheImportPanelClear) {
  // The note of a share shows for a while, also over an open import panel.
  Open(4, 4);
  auto rectOf = [](std::string_view name) {
    engine::GameObject* o = engine::W().FindByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::UIRect>()->rect : engine::Rect{};
  };
  const engine::Rect note = rectOf("Share.noteTxt"), panel = rectOf("CreateLevel.sharingDataLoadPanel");
  const bool apart = note.y + note.h <= panel.y || panel.y + panel.h <= note.y || note.x + note.w <= panel.x ||
                     panel.x + panel.w <= note.x;
  EXPECT_TRUE(apart);
}

TEST_F(EditorScene, TheWorkingLevelIsWrittenColumnByColumn) {
  DataWriteRead::WriteString("#7#3#3#E|2,0#D|0,2#S|2,2#P|0,0#S|1,1#", DataWriteRead::kTestFile);
  CreateLevel& editor = Open(3, 3);
  editor.SaveGame();
  EXPECT_EQ(DataWriteRead::ReadAllString(DataWriteRead::kTestFile), "#7#3#3#P|0,0#D|0,2#S|1,1#E|2,0#S|2,2#");
}

TEST_F(EditorScene, LevelFilesThatCannotBeReadOrWrittenGetAClearMessage) {
  // Folders where the two files belong: every read and write of them fails.
  std::filesystem::create_directory(dir_->path / "TestData.txt");
  std::filesystem::create_directory(dir_->path / "LevelData.txt");
  CreateLevel& editor = Open(5, 3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{".....", ".....", "....."}));
  EXPECT_NE(editor.infoTxt->text.find("could not be read"), std::string::npos);

  editor.sharingDataLoadinputField->text = "A######\nB######";
  editor.SaveSharingDataLoad();
  EXPECT_EQ(editor.infoSharingDataLoadTxt->text, "No level added: the file cannot be written");
  EXPECT_EQ(editor.sharingDataLoadinputField->text, "A######\nB######");

  auto* share = engine::W().FindObjectOfType<Share>();
  ASSERT_NE(share, nullptr);
  share->ShareAllText();
  EXPECT_EQ(share->noteTxt->text, "Your levels could not be read");
  EXPECT_FALSE(share->isProcessing);

  editor.DoorAddBtn();
  editor.hit = engine::RaycastHit{editor.gridBackground(0, 0).get(), nullptr, {}, 1};
  editor.AddObjects();
  editor.hit = engine::RaycastHit{editor.gridBackground(1, 0).get(), nullptr, {}, 1};
  editor.AddObjects();
  editor.TestGame();
  EXPECT_EQ(editor.infoTxt->text, "Error :\nThe level could not be saved");
  Frames(1);
  EXPECT_EQ(engine::W().ActiveSceneName(), "03Create");

  // Reset still starts over on an empty 4 x 4 board, and says why the
  // file gave nothing.
  editor.ResetGrid();
  Frames(2);
  CreateLevel* again = engine::W().FindObjectOfType<CreateLevel>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"....", "....", "....", "...."}));
  EXPECT_NE(again->infoTxt->text.find("could not be read"), std::string::npos);

  // The back button still leads out; the folder stays as it was.
  again->GoMenuScene();
  Frames(1);
  EXPECT_EQ(engine::W().ActiveSceneName(), "01Menu");
  EXPECT_TRUE(std::filesystem::is_directory(dir_->path / "TestData.txt"));
}

// A won test whose SAVE cannot write the player's levels says so on screen
// and stays, the tested level kept in the working file.
TEST_F(EditorScene, SaveAfterAWonTestThatCannotWriteSaysSoAndKeepsTheLevel) {
  const std::string working = "#4#4#4#P|0,0#D|3,0#";
  std::ofstream(dir_->path / "TestData.txt", std::ios::binary) << working;
  std::filesystem::create_directory(dir_->path / "LevelData.txt");
  game::Launch("04Test");
  Frames(1);
  engine::W().FindObjectOfType<Movement>()->MoveRight();
  Frames(240);
  auto* gm = engine::W().FindObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  gm->SaveCreateLevel();
  Frames(2);
  EXPECT_EQ(engine::W().ActiveSceneName(), "04Test");
  auto* share = engine::W().FindObjectOfType<Share>();
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(engine::UI::Visible(share->noteTxt->gameObject()));
  EXPECT_EQ(share->noteTxt->text, "Your level could not be saved");
  std::ifstream in(dir_->path / "TestData.txt", std::ios::binary);
  const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(kept.find("P|0,0#D|3,0#"), std::string::npos) << kept;
}

}  // namespace
