#pragma once
// The per-scene diamond reward: one rewarded ad of the primary network behind
// the scene's diamond reward button, with the video network's diamond placement
// as the fallback when no ad is loaded.

#include "game/services/SceneRewardedAd.h"

namespace game {

class VideoAdRewardDiamond;

class RewardedAdDiamond : public SceneRewardedAd {
  QF_COMPONENT(RewardedAdDiamond)
 public:
  RewardedAdDiamond();

  engine::Handle<VideoAdRewardDiamond> videoAdRewardDiamond;

  void Start() override;
  void RewardedAdShow() override;

  void HandleRewardedAdFailedToLoad(const services::AdError& error) override;
  void HandleRewardedAdClosed() override;
  void HandleUserEarnedReward(const services::Reward& reward) override;
};

}  // namespace game
