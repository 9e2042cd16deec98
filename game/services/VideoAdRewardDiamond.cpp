/*
 * Offers a rewarded video for a diamond and tracks whether one is ready. A ready notice enables
 * the button, an error schedules a new request, and an earned finish grants the diamond.
 */
#include "game/services/VideoAdRewardDiamond.h"

#include "engine/World.h"
#include "game/play/GameManager.h"
#include "game/services/RewardedAdDiamond.h"
#include "game/services/ServiceLinks.h"

namespace game {

using namespace services;

VideoAdRewardDiamond::VideoAdRewardDiamond() : SceneRewardedVideo("rewardedDiamond") {}

void VideoAdRewardDiamond::Start() {
  RequestRewardAd();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  rewardedAdDiamond = engine::W().FindObjectOfType<RewardedAdDiamond>();
}

void VideoAdRewardDiamond::OnVideoAdReady(const std::string& placementId) {
  if (placementId != myPlacementId) return;
  if (myButton) myButton->interactable = true;
  isAdLoad = true;
}

void VideoAdRewardDiamond::OnVideoAdError(const std::string&) {
  // An error names no placement, so any error on the network clears the flag and starts the retry
  // delay.
  isAdLoad = false;
  Invoke("RequestRewardAd", kRetrySeconds);
}

void VideoAdRewardDiamond::OnVideoAdStart(const std::string&) { isAdLoad = false; }

void VideoAdRewardDiamond::OnVideoAdFinish(const std::string& placementId, ShowResult result) {
  if (!EarnsReward(placementId, result)) return;
  // The button is shared: it stays usable while the other rewarded ad is loaded, and a missing one
  // counts as not loaded.
  if (!(rewardedAdDiamond && rewardedAdDiamond->isAdLoad) && myButton) myButton->interactable = false;
  GrantDiamond(*this, gameManager.get());
}

}  // namespace game
