#pragma once
// The game-services platform: sign-in, a leaderboard and achievements.
//
// What every implementation keeps:
// - Set-up steps that fail throw ServiceError with the platform's message.
// - Completion callbacks run on the main thread, in a frame, never inside
//   the call that started them.
// - Whether the user is signed in is always asked here; the game keeps no
//   copy of its own.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace game::services {

class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A client configuration with the platform's default settings.
struct ClientConfiguration {};

class GamesPlatform {
 public:
  using Done = std::function<void(bool success)>;

  virtual ~GamesPlatform() = default;
  // Set-up, in this order.
  virtual void InitializeInstance(const ClientConfiguration& config) = 0;
  virtual void SetDebugLog(bool on) = 0;
  virtual void Activate() = 0;

  virtual void Authenticate(Done done) = 0;
  virtual bool IsAuthenticated() = 0;
  virtual void ReportScore(std::int64_t value, const std::string& leaderboardId, Done done) = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent, Done done) = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
};

}  // namespace game::services
