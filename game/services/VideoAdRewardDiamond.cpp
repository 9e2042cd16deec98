#include "game/services/VideoAdRewardDiamond.h"

#include "engine/World.h"
#include "game/play/GameManager.h"
#include "game/services/RewardedAdDiamond.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

VideoAdRewardDiamond::VideoAdRewardDiamond() : gameId(Ids().videoGameId) {}

VideoAdRewardDiamond::VideoAdRewardDiamond(const VideoAdRewardDiamond& other)
    : engine::Component(other),
      services::VideoAdListener(),
      gameId(other.gameId),
      myButton(other.myButton),
      myPlacementId(other.myPlacementId) {}

void VideoAdRewardDiamond::RegisterOperations() {
  Expose("RequestRewardAd", &VideoAdRewardDiamond::RequestRewardAd);
  Expose("ShowRewardedVideo", &VideoAdRewardDiamond::ShowRewardedVideo);
}

void VideoAdRewardDiamond::Start() {
  RequestRewardAd();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  rewardedAdDiamond = engine::W().FindObjectOfType<RewardedAdDiamond>();
}

void VideoAdRewardDiamond::RequestRewardAd() {
  Video().AddListener(this);
  Video().Initialize(gameId, false);
  bool ready = Video().IsReady(myPlacementId);
  if (myButton) myButton->interactable = ready;
}

void VideoAdRewardDiamond::ShowRewardedVideo() {
  if (Video().IsReady(myPlacementId)) Video().Show(myPlacementId);
}

bool VideoAdRewardDiamond::ISReadyAd() { return Video().IsReady(myPlacementId); }

void VideoAdRewardDiamond::OnVideoAdReady(const std::string& placementId) {
  if (placementId != myPlacementId) return;
  if (myButton) myButton->interactable = true;
  isAdLoad = true;
}

void VideoAdRewardDiamond::OnVideoAdError(const std::string&) {
  isAdLoad = false;
  Invoke("RequestRewardAd", kRetrySeconds);
}

void VideoAdRewardDiamond::OnVideoAdStart(const std::string&) { isAdLoad = false; }

void VideoAdRewardDiamond::OnVideoAdFinish(const std::string& placementId, ShowResult result) {
  if (result != ShowResult::Finished || placementId != myPlacementId) return;
  if (!(rewardedAdDiamond && rewardedAdDiamond->isAdLoad) && myButton) myButton->interactable = false;
  GrantDiamond(*this, gameManager.get());
}

void VideoAdRewardDiamond::OnDestroy() { Video().RemoveListener(this); }

}  // namespace game
