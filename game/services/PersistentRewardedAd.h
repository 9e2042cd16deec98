#pragma once
// A rewarded ad that lives through scene changes, with its button on the
// scene's AdsAndShopBtnManager and no fallback network. It asks for the next
// ad the moment one is shown. The heart and the diamond ad are this, each
// with its own ad unit and its own calls on the manager.

#include <memory>
#include <string>

#include "engine/Object.h"
#include "game/services/AdNetwork.h"
#include "game/services/ServiceRegistry.h"

namespace game {

class AdsAndShopBtnManager;

class PersistentRewardedAd : public engine::Component {
 public:
  // What the heart and the diamond ad differ in.
  struct Kind {
    const char* name;                         // "heart", "diamond": for the log
    std::string services::ServiceIds::*unit;  // its ad unit
    void (AdsAndShopBtnManager::*buttonShow)();
    void (AdsAndShopBtnManager::*buttonHide)();
    void (AdsAndShopBtnManager::*grant)();
    const char* granted;  // "the hearts", "the diamond": for the log
  };

  std::shared_ptr<services::RewardedAd> rewardedAd;
  bool isAdLoad = false;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;

  void RequestReward();
  void RewardedAdShow();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const services::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const services::AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const services::Reward& reward);

 protected:
  explicit PersistentRewardedAd(const Kind& kind) : kind_(&kind) {}
  // Set in Awake by an instance that found another one living: it asks for
  // nothing and goes.
  bool duplicate_ = false;

 private:
  // Runs `call` on the current scene's manager; a scene without one gets a
  // line in the log rather than a crash.
  void OnManager(void (AdsAndShopBtnManager::*call)(), const std::string& what) const;
  const Kind* kind_;
};

}  // namespace game
