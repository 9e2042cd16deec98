#pragma once
// Outside services that do only what a script tells them: nothing loads,
// gets ready or signs in until the script says so. The driver's default and
// the tests' fixture. Every call the game makes is noted as a short string.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/ServiceRegistry.h"

namespace game::services {

class ScriptedServices {
 public:
  ScriptedServices();
  ~ScriptedServices();
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;

  // The three services for the registry (they share this object's state).
  Services Make(ServiceIds ids = {});

  // --- what a script says happened. Each answers an error text, empty
  // when it was carried out. -------------------------------------------------
  // Completes every load of that unit ("heart", "diamond", "interstitial",
  // "banner") that is waiting.
  std::string CompleteLoads(const std::string& unit, bool ok);
  // The rewarded ad on screen grants its reward.
  std::string Earn();
  // The full-screen ad on screen closes.
  std::string Close();
  std::string VideoReady(const std::string& placementId);
  std::string VideoError(const std::string& message);
  std::string VideoStart(const std::string& placementId);
  std::string VideoFinish(const std::string& placementId, ShowResult result);
  // Completes the waiting sign-in.
  std::string SignIn(bool ok);
  // The next set-up fails with this message.
  void FailNextSetup(std::string message);

  // --- what the game did and what shows --------------------------------------
  // Calls since the last TakeCalls, in order.
  std::vector<std::string> TakeCalls();
  const std::vector<std::string>& Calls() const;
  // "rewarded heart", "interstitial", "video rewardedHeart", ... or nothing.
  std::optional<std::string> Screen() const;
  bool BannerShown() const;
  bool SignedIn() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace game::services
