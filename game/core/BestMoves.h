#pragma once
// How well the player did on each built-in level: the fewest moves a win
// took, kept in the player store beside the progress, against the fewest the
// level can be won in (its hint, which the pack's checker holds to a
// shortest solution). Nothing here changes hearts, score or diamonds.

#include <string>
#include <string_view>
#include <vector>

#include "engine/PrefStore.h"

namespace game {

// The store key of a built-in level's best: "BestMoves12". A reset deletes
// it with every other key.
std::string BestMovesKey(int level);
// The level's best so far, 0 when it was never won.
int StoredBestMoves(const engine::PrefStore& prefs, int level);
// Keeps `moves` as the level's best when there is none yet or it is fewer;
// true when it was kept.
bool KeepBestMoves(engine::PrefStore& prefs, int level, int moves);

// The fewest moves of a level record: the length of its hint, 0 for a
// record without one.
int FewestMovesOf(std::string_view record);
// The win view's line: "8 moves, best possible 7" ("1 move, ..."); just
// "8 moves" when the fewest is not known (0: an own level).
std::string MovesLine(int moves, int fewest);

struct OverviewEntry {
  int level = 0;
  int best = 0;    // 0: not won yet
  int fewest = 0;  // 0: unknown
  bool matched() const { return best > 0 && fewest > 0 && best <= fewest; }
};

// Every reached built-in level of `levelList` (1 to `reached`, at most the
// list's last), with its best and fewest.
std::vector<OverviewEntry> OverviewEntries(const engine::PrefStore& prefs, std::string_view levelList, int reached);

}  // namespace game
