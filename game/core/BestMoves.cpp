/*
 * Records a player's fewest moves per level in the preference store and compares them with the
 * length of the level's hint. Zero stands for no win throughout, so the writer refuses anything
 * below 1 and the reader lifts negatives to 0.
 */
#include "game/core/BestMoves.h"

#include <algorithm>

#include "engine/Format.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"

namespace game {

std::string BestMovesKey(int level) { return std::string(keys::kBestMoves) + std::to_string(level); }

int StoredBestMoves(const engine::PrefStore& prefs, int level) {
  // A stored value below 1 is no win at all: a damaged or hand-edited store.
  return std::max(prefs.GetInt(BestMovesKey(level)), 0);
}

bool KeepBestMoves(engine::PrefStore& prefs, int level, int moves) {
  if (level < 1 || moves < 1) return false;
  const int best = StoredBestMoves(prefs, level);
  // A tie is not written again: with 8 stored, 8 returns false and 7 replaces it.
  if (best > 0 && best <= moves) return false;
  prefs.SetInt(BestMovesKey(level), moves);
  return true;
}

int FewestMovesOf(std::string_view record) {
  // The hint is whatever precedes the first '#', so "LLU#" gives 3.
  const std::size_t end = record.find('#');
  return end == std::string_view::npos ? 0 : static_cast<int>(end);
}

std::string MovesLine(int moves, int fewest) {
  std::string line = engine::Format::Plain(moves) + (moves == 1 ? " move" : " moves");
  if (fewest > 0) line += ", best possible " + engine::Format::Plain(fewest);
  return line;
}

std::vector<OverviewEntry> OverviewEntries(const engine::PrefStore& prefs, std::string_view levelList, int reached) {
  const std::vector<std::string_view> lines = DataWriteRead::FileLineViews(levelList);
  const int last = std::min(reached, static_cast<int>(lines.size()));
  std::vector<OverviewEntry> entries;
  // A negative `reached` would become a huge size in the cast.
  entries.reserve(static_cast<std::size_t>(std::max(last, 0)));
  for (int level = 1; level <= last; ++level) {
    entries.push_back({level, StoredBestMoves(prefs, level), FewestMovesOf(lines[static_cast<std::size_t>(level - 1)])});
  }
  return entries;
}

}  // namespace game
