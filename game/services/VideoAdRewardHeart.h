#pragma once
// The per-scene heart reward on the video network: the placement
// "rewardedHeart" behind the same button as the scene's RewardedAdHeart.

#include "game/services/SceneRewardedVideo.h"

namespace game {

class WinManager;
class RewardedAdHeart;

class VideoAdRewardHeart : public SceneRewardedVideo {
  QF_COMPONENT(VideoAdRewardHeart)
 public:
  VideoAdRewardHeart();
  VideoAdRewardHeart(const VideoAdRewardHeart& other) : SceneRewardedVideo(other) {}

  engine::Handle<RewardedAdHeart> rewardedAdHeart;
  engine::Handle<WinManager> winManager;

  void Start() override;

  void OnVideoAdReady(const std::string& placementId) override;
  void OnVideoAdError(const std::string& message) override;
  void OnVideoAdStart(const std::string& placementId) override;
  void OnVideoAdFinish(const std::string& placementId, services::ShowResult result) override;
};

}  // namespace game
