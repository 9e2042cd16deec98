/*
 * Signs the player in to the games platform at start and guards later calls by IsAuthenticated.
 * Awake decides whether this object is the surviving instance, and Start does the set-up only for
 * that one. Scores, achievements and the achievements screen are dropped silently while signed
 * out; the leaderboard tries the set-up again instead.
 */
#include "game/services/RankingServices.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/services/RankingIds.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

RankingServices::RankingServices() : leaderboardID(RankingIds::leaderboard_quillfen___leaderboard) {}

void RankingServices::RegisterOperations() {
  Expose("StartRankingServices", &RankingServices::StartRankingServices);
  Expose("AddScoreToLeaderboard", &RankingServices::AddScoreToLeaderboard);
  Expose("ShowLeaderboard", &RankingServices::ShowLeaderboard);
  Expose("ShowAchievements", &RankingServices::ShowAchievements);
  Expose("UnlockAchievement", &RankingServices::UnlockAchievement);
}

void RankingServices::Awake() { duplicate_ = !BecomeSingleInstance(this, Instance); }

void RankingServices::Start() {
  if (!duplicate_) StartRankingServices();
}

// One guarded block: a platform that cannot be set up leaves a line in the
// log and the game plays on without it.
void RankingServices::StartRankingServices() {
  try {
    // The steps run in this order and an exception from one skips the rest: if InitializeInstance
    // throws, no sign-in is requested.
    GamesPlatform& games = Games();
    games.InitializeInstance(ClientConfiguration{});
    games.SetDebugLog(true);
    games.Activate();
    // The answer is not kept; the other methods ask IsAuthenticated themselves.
    games.Authenticate([](bool) {});
  } catch (const std::exception& e) {
    engine::Log(std::string(kSetupErrorPrefix) + e.what());
  } catch (...) {
    engine::Log(std::string(kSetupErrorPrefix) + "unknown failure");
  }
}

void RankingServices::AddScoreToLeaderboard(std::int64_t playerScore) {
  if (!Games().IsAuthenticated()) return;
  // A score of 25 goes out as 25,000,000.
  Games().ReportScore(playerScore * kScoreScale, leaderboardID, [](bool) {});
}

void RankingServices::ShowLeaderboard() {
  if (!Games().IsAuthenticated()) StartRankingServices();
  Games().ShowLeaderboardUI();
}

void RankingServices::ShowAchievements() {
  if (Games().IsAuthenticated()) Games().ShowAchievementsUI();
}

void RankingServices::UnlockAchievement() {
  if (Games().IsAuthenticated()) Games().ReportProgress(achievementID, 100.0, [](bool) {});
}

}  // namespace game
