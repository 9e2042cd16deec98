#pragma once
// The game's identifiers on the game-services platform. A deployment with
// its own leaderboard changes the value here.

#include <string_view>

namespace game {

struct RankingIds {
  static constexpr std::string_view leaderboard_quillfen___leaderboard = "quillfen_leaderboard";
};

}  // namespace game
