#include "game/services/VideoAdRewardHeart.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/RewardedAdHeart.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

VideoAdRewardHeart::VideoAdRewardHeart() : gameId(Ids().videoGameId) {}

VideoAdRewardHeart::VideoAdRewardHeart(const VideoAdRewardHeart& other)
    : engine::Component(other),
      services::VideoAdListener(),
      gameId(other.gameId),
      myButton(other.myButton),
      myPlacementId(other.myPlacementId) {}

void VideoAdRewardHeart::RegisterOperations() {
  Expose("RequestRewardAd", &VideoAdRewardHeart::RequestRewardAd);
  Expose("ShowRewardedVideo", &VideoAdRewardHeart::ShowRewardedVideo);
}

void VideoAdRewardHeart::Start() {
  RequestRewardAd();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  rewardedAdHeart = engine::W().FindObjectOfType<RewardedAdHeart>();
  winManager = engine::W().FindObjectOfType<WinManager>();
}

// Registering again is harmless: the network tells a listener once.
void VideoAdRewardHeart::RequestRewardAd() {
  Video().AddListener(this);
  Video().Initialize(gameId, false);
  bool ready = Video().IsReady(myPlacementId);
  if (myButton) myButton->interactable = ready;
}

void VideoAdRewardHeart::ShowRewardedVideo() {
  if (Video().IsReady(myPlacementId)) Video().Show(myPlacementId);
}

bool VideoAdRewardHeart::ISReadyAd() { return Video().IsReady(myPlacementId); }

void VideoAdRewardHeart::OnVideoAdReady(const std::string& placementId) {
  if (placementId == myPlacementId && myButton) myButton->interactable = true;
}

// Registers again after a while, as the diamond video does, so an error does
// not leave the heart placement unwatched for the rest of the scene.
void VideoAdRewardHeart::OnVideoAdError(const std::string& message) {
  engine::Log("heart reward video error (" + message + "); registering again in 5 s");
  Invoke("RequestRewardAd", kRetrySeconds);
}

void VideoAdRewardHeart::OnVideoAdStart(const std::string&) {}

void VideoAdRewardHeart::OnVideoAdFinish(const std::string& placementId, ShowResult result) {
  if (result != ShowResult::Finished || placementId != myPlacementId) return;
  if (!(rewardedAdHeart && rewardedAdHeart->isAdLoad) && myButton) myButton->interactable = false;
  GrantHeartsByScene(*this, gameManager.get(), winManager.get());
  RequestRewardAd();
}

void VideoAdRewardHeart::OnDestroy() { Video().RemoveListener(this); }

}  // namespace game
