#include "game/services/VideoAdRewardHeart.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/RewardedAdHeart.h"
#include "game/services/ServiceLinks.h"

namespace game {

using namespace services;

VideoAdRewardHeart::VideoAdRewardHeart() : SceneRewardedVideo("rewardedHeart") {}

void VideoAdRewardHeart::Start() {
  RequestRewardAd();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  rewardedAdHeart = engine::W().FindObjectOfType<RewardedAdHeart>();
  winManager = engine::W().FindObjectOfType<WinManager>();
}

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
  if (!EarnsReward(placementId, result)) return;
  if (!(rewardedAdHeart && rewardedAdHeart->isAdLoad) && myButton) myButton->interactable = false;
  GrantHeartsByScene(*this, gameManager.get(), winManager.get());
  RequestRewardAd();
}

}  // namespace game
