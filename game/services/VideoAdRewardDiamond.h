#pragma once
// The per-scene diamond reward on the video network: the placement
// "rewardedDiamond" behind the same button as the scene's RewardedAdDiamond.

#include "game/services/SceneRewardedVideo.h"

namespace game {

class RewardedAdDiamond;

class VideoAdRewardDiamond : public SceneRewardedVideo {
  QF_COMPONENT(VideoAdRewardDiamond)
 public:
  VideoAdRewardDiamond();
  VideoAdRewardDiamond(const VideoAdRewardDiamond& other) : SceneRewardedVideo(other) {}

  bool isAdLoad = false;
  engine::Handle<RewardedAdDiamond> rewardedAdDiamond;

  void Start() override;

  void OnVideoAdReady(const std::string& placementId) override;
  void OnVideoAdError(const std::string& message) override;
  void OnVideoAdStart(const std::string& placementId) override;
  void OnVideoAdFinish(const std::string& placementId, services::ShowResult result) override;
};

}  // namespace game
