#pragma once
// The local game-services platform: the player of this device is signed in
// as the local profile, every posted value is kept with its date in the data
// directory, and its screens are panels of our own.

#include <filesystem>
#include <memory>
#include <string>

#include "game/services/GamesPlatform.h"
#include "platform/house/ScoreBook.h"

namespace platform::house {

class LocalGamesPlatform : public game::services::GamesPlatform {
 public:
  // `bookFile`: where the posted values are kept; `leaderboardId`: the
  // leaderboard its screen shows.
  LocalGamesPlatform(std::filesystem::path bookFile, std::string leaderboardId);

  // Opens the book; a book that cannot be used throws ServiceError with the reason.
  void InitializeInstance(const game::services::ClientConfiguration& config) override;
  void SetDebugLog(bool on) override { debugLog_ = on; }
  void Activate() override;

  // Succeeds for the local profile once the platform is set up and active.
  void Authenticate(Done done) override;
  bool IsAuthenticated() override { return signedIn_; }
  void ReportScore(std::int64_t value, const std::string& leaderboardId, Done done) override;
  // No achievement exists yet, so every report is refused.
  void ReportProgress(const std::string& achievementId, double percent, Done done) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;

 private:
  std::filesystem::path bookFile_;
  std::string leaderboardId_;
  std::unique_ptr<ScoreBook> book_;
  bool debugLog_ = false;
  bool active_ = false;
  bool signedIn_ = false;
};

}  // namespace platform::house
