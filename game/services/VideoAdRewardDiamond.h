#pragma once
// The per-scene diamond reward on the video network: the placement
// "rewardedDiamond" behind the same button as the scene's RewardedAdDiamond.

#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/services/VideoAdNetwork.h"

namespace game {

class GameManager;
class RewardedAdDiamond;

class VideoAdRewardDiamond : public engine::Component, public services::VideoAdListener {
  QF_COMPONENT(VideoAdRewardDiamond)
 public:
  VideoAdRewardDiamond();
  VideoAdRewardDiamond(const VideoAdRewardDiamond& other);

  std::string gameId;
  engine::Handle<engine::Button> myButton;
  std::string myPlacementId = "rewardedDiamond";
  bool isAdLoad = false;
  engine::Handle<GameManager> gameManager;
  engine::Handle<RewardedAdDiamond> rewardedAdDiamond;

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
