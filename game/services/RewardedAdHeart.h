#pragma once
// The per-scene heart reward: one rewarded ad of the primary network behind
// the scene's heart reward button, with the video network's heart placement
// as the fallback when no ad is loaded.

#include "game/services/SceneRewardedAd.h"

namespace game {

class WinManager;
class VideoAdRewardHeart;

class RewardedAdHeart : public SceneRewardedAd {
  QF_COMPONENT(RewardedAdHeart)
 public:
  RewardedAdHeart();

  engine::Handle<VideoAdRewardHeart> videoAdRewardHeart;
  engine::Handle<WinManager> winManager;

  void Start() override;
  void RewardedAdShow() override;

  void HandleRewardedAdFailedToLoad(const services::AdError& error) override;
  void HandleRewardedAdClosed() override;
  void HandleUserEarnedReward(const services::Reward& reward) override;
};

}  // namespace game
