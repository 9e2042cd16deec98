// The object grid's kinds stay in step with what it holds, and the move
// routine's quick walk to the next acting pair finds exactly the pairs the
// plain scan would act on, in the same order.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/core/BoardGrid.h"
#include "game/core/BoardRule.h"
#include "tests/unit/BoardRows.h"

namespace {

using game::CellKind;
using game::DirectionName;

TEST(BoardGridKinds, FollowWhatEachCellHolds) {
  engine::W().Reset();
  auto make = [](const char* tag) -> engine::GameObject& {
    engine::GameObject& o = engine::W().CreateObject(tag);
    o.tag = tag;
    return o;
  };
  struct Case {
    const char* tag;
    CellKind kind;
  } cases[] = {{"Player", CellKind::Player}, {"Door", CellKind::Door},   {"Enemy", CellKind::Enemy},
               {"Static", CellKind::Static}, {"Back", CellKind::Static}, {"Pl", CellKind::Static},
               {"", CellKind::Static}};
  game::BoardGrid grid(3, 2);
  for (const Case& c : cases) {
    grid.Set(2, 1, &make(c.tag));
    EXPECT_EQ(grid.kind(2, 1), c.kind) << '"' << c.tag << '"';
  }
  grid.Set(2, 1, nullptr);
  EXPECT_EQ(grid.kind(2, 1), CellKind::Empty);
  EXPECT_THROW(grid.Set(3, 0, &make("Player")), std::out_of_range);
  EXPECT_THROW(grid.Set(0, -1, nullptr), std::out_of_range);

  // A slide carries the reference and its kind and leaves the source empty.
  engine::GameObject& figure = make("Player");
  grid.Set(0, 0, &figure);
  grid.kinds()[1] = CellKind::Player, grid.kinds()[0] = CellKind::Empty;  // as the rule writes a slide
  grid.CarryObject(1, 0);
  EXPECT_EQ(grid(1, 0).get(), &figure);
  EXPECT_EQ(grid.kind(1, 0), CellKind::Player);
  EXPECT_FALSE(grid(0, 0));
  EXPECT_EQ(grid.kind(0, 0), CellKind::Empty);
  engine::W().Reset();
}

// The routine takes the grid's objects without asking each whether it lives
// only while the grid says all of them do; any object destroyed anywhere
// makes it look again, and a slide onto a cell that still holds a destroyed
// object lets that one go.
TEST(BoardGridObjects, AllAliveLooksAgainAfterADestroy) {
  engine::W().Reset();
  game::BoardGrid grid(3, 1);
  engine::GameObject& a = engine::W().CreateObject("a");
  engine::GameObject& b = engine::W().CreateObject("b");
  engine::GameObject& elsewhere = engine::W().CreateObject("elsewhere");
  a.tag = b.tag = "Player";
  grid.Set(0, 0, &a);
  grid.Set(2, 0, &b);
  EXPECT_TRUE(grid.AllAlive());

  engine::W().Destroy(elsewhere);
  EXPECT_TRUE(grid.AllAlive()) << "an object off the grid";
  engine::W().Destroy(a);
  EXPECT_FALSE(grid.AllAlive());
  engine::W().Frame(1.0f / 60);  // released
  EXPECT_FALSE(grid.AllAlive());

  // b slides onto a's cell: the dead reference is let go, b stands there.
  grid.CarryObject(0, 2);
  EXPECT_EQ(grid(0, 0).get(), &b);
  EXPECT_EQ(grid(2, 0).raw(), nullptr);
  grid.Set(1, 0, nullptr);  // any Set has the grid look again
  EXPECT_TRUE(grid.AllAlive());
  engine::W().Reset();
  EXPECT_FALSE(grid.AllAlive()) << "a reset releases everything";
}

std::vector<game::ScanPair> ActingPairsPlain(const game::CellBoard& b, DirectionName d) {
  std::vector<game::ScanPair> out;
  for (game::ScanCursor scan(d, b.width, b.height); !scan.Done(); scan.Next()) {
    const game::ScanPair& p = scan.Pair();
    if (game::CellRule(b.at(p.tx, p.tz), b.at(p.sx, p.sz)) != game::CellAction::None) out.push_back(p);
  }
  return out;
}

std::vector<game::ScanPair> ActingPairsSeek(const game::CellBoard& b, DirectionName d) {
  std::vector<game::ScanPair> out;
  for (game::ScanCursor scan(d, b.width, b.height); scan.SeekAction(b.cells.data(), b.width); scan.Next())
    out.push_back(scan.Pair());
  return out;
}

TEST(ScanSeekAction, FindsThePairsThePlainScanActsOnInItsOrder) {
  std::mt19937 rng(14);
  const CellKind kinds[] = {CellKind::Empty, CellKind::Empty, CellKind::Player, CellKind::Player,
                            CellKind::Static, CellKind::Door, CellKind::Enemy};
  std::vector<game::CellBoard> boards = {
      testboards::Board({"P"}), testboards::Board({"PP.D"}), testboards::Board({"P", ".", "E"}),
      testboards::Board({"PPPP", "PPPP"}),  // nothing can act at all
  };
  for (int i = 0; i < 200; ++i) {
    game::CellBoard b;
    b.width = 1 + static_cast<int>(rng() % 9);
    b.height = 1 + static_cast<int>(rng() % 9);
    for (int c = 0; c < b.width * b.height; ++c) b.cells.push_back(kinds[rng() % std::size(kinds)]);
    boards.push_back(b);
  }
  auto same = [](const game::ScanPair& a, const game::ScanPair& b) {
    return a.tx == b.tx && a.tz == b.tz && a.sx == b.sx && a.sz == b.sz;
  };
  for (const game::CellBoard& b : boards)
    for (DirectionName d : {DirectionName::Left, DirectionName::Right, DirectionName::Up, DirectionName::Down,
                            DirectionName::Center}) {
      auto plain = ActingPairsPlain(b, d), seek = ActingPairsSeek(b, d);
      ASSERT_EQ(plain.size(), seek.size()) << b.width << "x" << b.height << " dir " << static_cast<int>(d);
      for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_TRUE(same(plain[k], seek[k])) << "pair " << k << " on " << b.width << "x" << b.height;
    }
}

}  // namespace
