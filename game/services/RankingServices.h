#pragma once
// The leaderboard and achievements on the game-services platform: set-up
// and sign-in when the app starts, score posts, the two screens. It lives
// through scene changes.

#include <cstdint>
#include <string>

#include "engine/Object.h"

namespace game {

class RankingServices : public engine::Component {
  QF_COMPONENT(RankingServices)
 public:
  RankingServices();

  std::string leaderboardID;
  std::string achievementID;  // the achievement UnlockAchievement unlocks; none by default

  static inline engine::Handle<RankingServices> Instance;
  // The log line of a failed set-up starts with this, the failure's message follows.
  static constexpr std::string_view kSetupErrorPrefix = "game services set-up failed: ";
  static constexpr std::int64_t kScoreScale = 1'000'000;

  void RegisterOperations() override;
  void Awake() override;
  void Start() override;

  void StartRankingServices();
  void AddScoreToLeaderboard(std::int64_t playerScore);
  void ShowLeaderboard();
  void ShowAchievements();
  void UnlockAchievement();

 private:
  bool duplicate_ = false;
};

}  // namespace game
