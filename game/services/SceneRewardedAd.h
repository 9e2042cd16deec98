#pragma once
// What the scene's heart and diamond reward objects share: the primary
// network's rewarded ad of the latest request behind the scene's reward
// button, with the partner video object as the fallback while none is
// loaded. The heart and the diamond object each say for themselves how a
// press, a failed load, a close and a reward go.

#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/services/AdNetwork.h"
#include "game/services/ServiceRegistry.h"

namespace game {

class GameManager;

class SceneRewardedAd : public engine::Component {
 public:
  std::shared_ptr<services::RewardedAd> rewardedAd;
  engine::Handle<engine::Button> myButton;
  bool isAdLoad = false;
  engine::Handle<GameManager> gameManager;

  void RegisterOperations() override;
  void OnDestroy() override;

  void RequestReward();
  virtual void RewardedAdShow() = 0;

  void HandleRewardedAdLoaded();
  virtual void HandleRewardedAdFailedToLoad(const services::AdError& error) = 0;
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const services::AdError& error);
  virtual void HandleRewardedAdClosed() = 0;
  virtual void HandleUserEarnedReward(const services::Reward& reward) = 0;

 protected:
  explicit SceneRewardedAd(std::string services::ServiceIds::*unit) : unit_(unit) {}
  // Shows the loaded ad; false when none is loaded.
  bool ShowLoadedAd();
  // After a reward the button stays interactable only while the partner
  // has a video ready.
  void AfterReward(bool partnerReady);

 private:
  std::string services::ServiceIds::*unit_;
};

}  // namespace game
