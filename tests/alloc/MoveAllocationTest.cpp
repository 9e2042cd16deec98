// The move routine allocates nothing in its passes: the figures slide, leave
// and die on the board's grid and the objects it already has. Global
// operator new is replaced in this test program (and only here) by one that
// counts, so the count can be read around each resume of a real move in the
// game scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/core/BoardGrid.h"
#include "game/moves/MoveControl.h"
#include "game/play/GameManager.h"
#include "tests/alloc/CountingNew.h"
#include "tests/alloc/MoveScene.h"

namespace {

// A level record from rows of letters, the top row first: P figure, S block,
// D door, E enemy. The budget never runs out during a test.
std::string Record(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
  game::LevelRecord record{"", 1000, w, h, {}};
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      switch (rows[static_cast<std::size_t>(h - 1 - z)][static_cast<std::size_t>(x)]) {
        case 'P': record.objects.push_back({game::ObjectName::Player, x, z}); break;
        case 'S': record.objects.push_back({game::ObjectName::Static, x, z}); break;
        case 'D': record.objects.push_back({game::ObjectName::Door, x, z}); break;
        case 'E': record.objects.push_back({game::ObjectName::Enemy, x, z}); break;
        default: break;
      }
    }
  return game::WriteLevelRecord(record) + "\n";
}

// What one resume of a move did, as seen from outside.
struct Resume {
  long long allocations = 0;
  int exits = 0;       // figures that left through a door
  int deaths = 0;      // figures that walked into an enemy
  bool decided = false;  // the play rules declared the win or the loss in it
  bool last = false;     // it ran to the end of the move
};

// The figures standing on the board: a leaving one stands on its door until
// its pause there is over.
int FiguresOnBoard(const game::BoardGrid& grid) {
  int n = 0;
  for (int z = 0; z < grid.height(); ++z)
    for (int x = 0; x < grid.width(); ++x) n += game::KindOf(grid(x, z).get()) == game::CellKind::Player;
  return n;
}

// Plays one move by resuming its routine by hand; the routine itself is made
// before counting starts (its coroutine frame is the press's own).
std::vector<Resume> PlayMove(game::MoveControl& moves, game::DirectionName d) {
  game::GameManager& rules = *moves.gameManager;
  engine::Routine routine = moves.Move(move_scene::StepOf(d), d);
  engine::Routine::Handle h = routine.Release();
  std::vector<Resume> out;
  out.reserve(64);
  while (!h.done()) {
    const int figures = FiguresOnBoard(*moves.grid), left = rules.playerCount;
    const bool over = rules.gameOver;
    const long long before = counting_new::Allocations();
    h.resume();
    Resume r;
    r.allocations = counting_new::Allocations() - before;
    r.exits = left - rules.playerCount;
    r.deaths = figures - FiguresOnBoard(*moves.grid) - r.exits;
    r.decided = !over && rules.gameOver;
    r.last = h.done();
    out.push_back(r);
  }
  h.destroy();
  return out;
}

// Every resume but the last is one or more passes of the move, or the part
// of a pass after a figure's pause on a door: the sliding, the exits and the
// deaths, which allocate nothing. Two kinds of resume are left out of the
// count. The last one also ends the move (the counters, the budget check).
// And the one in which the play rules decide the level: a win or a loss
// stores to the player store, starts the result's counters and panels and
// may load a scene, none of which is the move's own work; later exits and
// deaths of the same move, with the level decided, are counted again.
TEST(MoveAllocations, PassesAllocateNothing) {
  using D = game::DirectionName;
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<D> moves;
    int exits = 0;   // exits and deaths the count must see, so that a board
    int deaths = 0;  // that stopped doing them fails instead of passing empty
    bool decides = false;  // the level is won or lost: one resume is not counted
  } cases[] = {
      {"a crowded 8 x 8 board",
       {"PP.PSP.P", "P.PP.PPS", ".SP.PP.P", "PP.P.SPP", "P.SPP.P.", ".PP.PPSP", "PSP.P.P.", "P.P.SPP."},
       {D::Left, D::Up, D::Right, D::Down, D::Left, D::Down}},
      {"one figure crossing an open board",
       {"........", "........", "...P....", "........"},
       {D::Left, D::Up, D::Right, D::Down, D::Left, D::Down}},
      {"figures stacked against a wall", {"PPP.", "S...", "PP.S"}, {D::Left, D::Up, D::Right, D::Down, D::Left}},
      {"a figure leaves while another slides on", {"PD..", "....", "P..."}, {D::Right, D::Left, D::Up}, 1, 0},
      {"three figures queued behind one door leave one per pass", {"PPPD", "S..P"}, {D::Right, D::Left}, 3, 0},
      {"figures leave through doors on both sides, two in one pass",
       {"D.P.S.P.D", "DP..S..PD", "PS......."},
       {D::Left, D::Right},
       4,
       0},
      {"more figures walk into enemies after the first death", {"PE..", "P.E.", "P..E"}, {D::Right}, 0, 2, true},
      {"a figure leaves after another has died", {"DP", "EP"}, {D::Left}, 1, 0, true},
      {"the last figure leaves", {"P.D"}, {D::Right}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    move_scene::MoveScene scene(Record(c.rows));
    ASSERT_TRUE(scene.moves && scene.moves->grid && scene.moves->gameManager);
    int slid = 0, exits = 0, deaths = 0, decided = 0;
    for (D d : c.moves) {
      SCOPED_TRACE(static_cast<int>(d));
      const std::vector<Resume> resumes = PlayMove(*scene.moves, d);
      slid += resumes.size() > 1;
      for (std::size_t i = 0; i < resumes.size(); ++i) {
        const Resume& r = resumes[i];
        decided += r.decided;
        if (r.last || r.decided) continue;
        EXPECT_EQ(r.allocations, 0) << "allocations in resume " << i << " (" << r.exits << " exits, " << r.deaths
                                    << " deaths)";
        exits += r.exits;
        deaths += r.deaths;
      }
      // The end-of-move writes run in the frames after it.
      engine::W().Frame(1.0f / 60);
    }
    EXPECT_GT(slid, 0) << "no move slid anything: nothing was checked";
    EXPECT_EQ(exits, c.exits) << "exits in the counted passes";
    EXPECT_EQ(deaths, c.deaths) << "deaths in the counted passes";
    EXPECT_EQ(decided, c.decides ? 1 : 0) << "resumes in which the level was decided";
  }
}

}  // namespace
