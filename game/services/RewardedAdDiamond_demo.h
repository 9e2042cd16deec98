#pragma once
// The diamond reward that lives through scene changes: one rewarded ad that
// the scene's AdsAndShopBtnManager shows from its diamond button.

#include <memory>

#include "engine/Object.h"
#include "game/services/AdNetwork.h"

namespace game {

class RewardedAdDiamond_demo : public engine::Component {
  QF_COMPONENT(RewardedAdDiamond_demo)
 public:
  std::shared_ptr<services::RewardedAd> rewardedAd;
  bool isAdLoad = false;

  static inline engine::Handle<RewardedAdDiamond_demo> Instance;

  void RegisterOperations() override;
  void Awake() override;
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

 private:
  bool duplicate_ = false;
};

}  // namespace game
