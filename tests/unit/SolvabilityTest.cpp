// The editor's solvability line: the answers for known boards, and that the
// worker never shows an older board's answer nor outlives its owner.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/core/LevelRecord.h"
#include "game/solver/Solvability.h"

namespace {

using namespace std::chrono_literals;
using game::LevelObject;
using game::LevelRecord;
using game::ObjectName;

// Rows top first, as the driver's dump shows a board: P figure, S block,
// D door, E enemy. Objects go into the record column by column.
LevelRecord Record(const std::vector<std::string>& rows, int budget = 10) {
  LevelRecord r;
  r.moveCount = budget;
  r.height = static_cast<int>(rows.size());
  r.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  for (int x = 0; x < r.width; ++x) {
    for (int z = 0; z < r.height; ++z) {
      switch (rows[static_cast<std::size_t>(r.height - 1 - z)][static_cast<std::size_t>(x)]) {
        case 'P': r.objects.push_back({ObjectName::Player, x, z}); break;
        case 'S': r.objects.push_back({ObjectName::Static, x, z}); break;
        case 'D': r.objects.push_back({ObjectName::Door, x, z}); break;
        case 'E': r.objects.push_back({ObjectName::Enemy, x, z}); break;
        default: break;
      }
    }
  }
  return r;
}

// The slowest 8 x 8 board met by the stress runs: 69 moves, 848,000 positions.
const std::vector<std::string> kHardest = {"P..SS.SD", "S...PS..", "..S.PSPS", "PSSP.S.P",
                                           "P.SPP.P.", "PPPS..SP", "S.PPSPS.", ".S.SSPPS"};

std::string Answer(game::Solvability& s, const LevelRecord& record) {
  s.Check(record);
  // Generous: the sanitized build is many times slower.
  EXPECT_TRUE(s.WaitForAnswer(120s));
  return s.Poll();
}

class Solvability : public testing::TestWithParam<game::Solvability::Mode> {};

LevelRecord WithCoveredFigure() {
  // The block placed after the figure replaces it on the board, yet the
  // figure still has to leave for a win.
  LevelRecord r = Record({"...", "...", "P.D"});
  r.objects.push_back({ObjectName::Static, 0, 0});
  return r;
}

TEST_P(Solvability, AnswersKnownBoards) {
  struct Case {
    const char* name;
    LevelRecord record;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"one move, singular", Record({"...", "...", "P.D"}), "Solvable in 1 move"},
      {"the first tutorial level", Record({"ED.", "...", "P.S"}), "Solvable in 2 moves"},
      {"a budget below the fewest moves is told", Record({"ED.", "...", "P.S"}, 1),
       "Solvable in 2 moves, budget 1 is too few"},
      {"a budget of exactly the fewest moves is enough", Record({"ED.", "...", "P.S"}, 2), "Solvable in 2 moves"},
      {"figures queue into one door", Record({"D..", "...", ".PP"}), "Solvable in 2 moves"},
      {"the hardest 8 x 8 board", Record(kHardest, 69), "Solvable in 69 moves"},
      {"the hardest 8 x 8 board on a short budget", Record(kHardest), "Solvable in 69 moves, budget 10 is too few"},
      {"a board above 64 cells", Record({"P........D", "..........", "..........", "..........", "..........",
                                         "..........", "..........", "..........", "..........", ".........."}),
       "Solvable in 1 move"},
      {"every way passes the enemy", Record({"P.E.D"}), "No solution"},
      {"a figure walled in", Record({"SSS.", "SPS.", "SSSD"}), "No solution"},
      {"no door", Record({"...", ".P.", "..."}), "No solution"},
      {"no figure", Record({"...", ".D.", "..."}), "No solution"},
      {"an empty board", Record({"...", "...", "..."}), "No solution"},
      {"a covered figure", WithCoveredFigure(), "No solution"},
  };
  game::Solvability s(game::Solvability::kMaxPositions, GetParam());
  EXPECT_EQ(s.Poll(), "");
  for (const Case& c : cases) {
    EXPECT_EQ(Answer(s, c.record), c.label) << c.name;
    EXPECT_EQ(s.Poll(), c.label) << c.name << ": the answer stays until the board changes";
  }
}

TEST_P(Solvability, SaysTooLargePastItsBound) {
  game::Solvability small(10'000, GetParam());
  EXPECT_EQ(Answer(small, Record(kHardest)), "Too large to check");
  EXPECT_EQ(Answer(small, Record({"ED.", "...", "P.S"})), "Solvable in 2 moves");
}

TEST_P(Solvability, NeverShowsAnOlderBoardsAnswer) {
  game::Solvability s(game::Solvability::kMaxPositions, GetParam());
  // A quick answer first, then a slow board: right after the change the
  // quick board's answer is gone.
  EXPECT_EQ(Answer(s, Record({"...", "...", "P.D"})), "Solvable in 1 move");
  s.Check(Record(kHardest));
  EXPECT_NE(s.Poll(), "Solvable in 1 move");

  // The slow board is dropped for a quick one while it is searched; its
  // answer must never surface, not even for a frame.
  std::this_thread::sleep_for(20ms);
  s.Check(Record({"D..", "...", ".PP"}));
  std::string label;
  for (auto until = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < until;) {
    label = s.Poll();
    ASSERT_TRUE(label == "Checking..." || label == "Solvable in 2 moves") << label;
    if (label != "Checking...") break;
  }
  EXPECT_EQ(label, "Solvable in 2 moves");
  // Nor later, once the dropped search has long ended.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(s.Poll(), "Solvable in 2 moves");
}

TEST_P(Solvability, TheSameBoardKeepsItsAnswer) {
  game::Solvability s(game::Solvability::kMaxPositions, GetParam());
  ASSERT_EQ(Answer(s, Record(kHardest, 70)), "Solvable in 69 moves");
  // A budget or hint change (the editor's M buttons, a test play) leaves
  // the board as it was: no new search, no "Checking..." flash; the line
  // weighs the answer against the new budget at once.
  LevelRecord rebudgeted = Record(kHardest, 3);
  rebudgeted.autoValue = "LR";
  s.Check(rebudgeted);
  EXPECT_EQ(s.Poll(), "Solvable in 69 moves, budget 3 is too few");
  s.Check(Record(kHardest, 69));
  EXPECT_EQ(s.Poll(), "Solvable in 69 moves");
  // One object fewer is a new board (here the door goes).
  LevelRecord changed = Record(kHardest);
  changed.objects.pop_back();
  s.Check(changed);
  EXPECT_NE(s.Poll(), "Solvable in 69 moves");
  EXPECT_TRUE(s.WaitForAnswer(120s));
  EXPECT_EQ(s.Poll(), "No solution");
}

TEST_P(Solvability, CancelClearsTheLineForGood) {
  game::Solvability s(game::Solvability::kMaxPositions, GetParam());
  s.Check(Record(kHardest));
  std::this_thread::sleep_for(10ms);
  s.Cancel();
  EXPECT_EQ(s.Poll(), "");
  EXPECT_TRUE(s.WaitForAnswer(0ms));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(s.Poll(), "");
  // And the worker still takes the next board.
  EXPECT_EQ(Answer(s, Record({"P.E.D"})), "No solution");
}

TEST_P(Solvability, DestroyedWhileSearching) {
  // Destruction stops the search and joins the worker: no hang, no stray
  // thread (the sanitized run checks the memory).
  for (auto wait : {0ms, 5ms, 30ms}) {
    game::Solvability s(game::Solvability::kMaxPositions, GetParam());
    s.Check(Record(kHardest));
    s.Check(Record(kHardest));
    std::this_thread::sleep_for(wait);
  }
  game::Solvability unused(game::Solvability::kMaxPositions, GetParam());  // never asked: no worker to join
  EXPECT_EQ(unused.Poll(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, Solvability,
                         testing::Values(game::Solvability::Mode::Worker, game::Solvability::Mode::Slices),
                         [](const auto& info) {
                           return info.param == game::Solvability::Mode::Worker ? "Worker" : "Slices";
                         });

}  // namespace
