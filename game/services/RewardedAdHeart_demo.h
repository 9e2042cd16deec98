#pragma once
// The heart reward that lives through scene changes: one rewarded ad that
// the scene's AdsAndShopBtnManager shows from its heart button, and that the
// play rules and the heart countdown open by themselves.

#include <memory>

#include "engine/Object.h"
#include "game/services/AdNetwork.h"

namespace game {

class RewardedAdHeart_demo : public engine::Component {
  QF_COMPONENT(RewardedAdHeart_demo)
 public:
  std::shared_ptr<services::RewardedAd> rewardedAd;
  bool isAdLoad = false;

  static inline engine::Handle<RewardedAdHeart_demo> Instance;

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
