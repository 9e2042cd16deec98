#pragma once
// The per-scene heart reward on the video network: the placement
// "rewardedHeart" behind the same button as the scene's RewardedAdHeart.

#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/services/VideoAdNetwork.h"

namespace game {

class GameManager;
class WinManager;
class RewardedAdHeart;

class VideoAdRewardHeart : public engine::Component, public services::VideoAdListener {
  QF_COMPONENT(VideoAdRewardHeart)
 public:
  VideoAdRewardHeart();
  VideoAdRewardHeart(const VideoAdRewardHeart& other);

  std::string gameId;
  engine::Handle<engine::Button> myButton;
  std::string myPlacementId = "rewardedHeart";
  engine::Handle<GameManager> gameManager;
  engine::Handle<RewardedAdHeart> rewardedAdHeart;
  engine::Handle<WinManager> winManager;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;

  void RequestRewardAd();
  void ShowRewardedVideo();
  bool ISReadyAd();

  void OnVideoAdReady(const std::string& placementId) override;
  void OnVideoAdError(const std::string& message) override;
  void OnVideoAdStart(const std::string& placementId) override;
  void OnVideoAdFinish(const std::string& placementId, services::ShowResult result) override;
};

}  // namespace game
