/*
 * Handles the diamond button of one scene: a press shows the loaded primary ad or, failing that,
 * the video object's placement. A failed load and a close both order a new ad after kRetrySeconds,
 * and a reward grants the diamond and then settles the button.
 */
#include "game/services/RewardedAdDiamond.h"

#include "engine/World.h"
#include "game/play/GameManager.h"
#include "game/services/ServiceLinks.h"
#include "game/services/VideoAdRewardDiamond.h"

namespace game {

using namespace services;

RewardedAdDiamond::RewardedAdDiamond() : SceneRewardedAd(&ServiceIds::diamondRewardUnit) {}

// The click listener goes on before the first request, unlike the heart's.
void RewardedAdDiamond::Start() {
  if (myButton) OnClick(*myButton, this, &RewardedAdDiamond::RewardedAdShow);
  RequestReward();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  videoAdRewardDiamond = engine::W().FindObjectOfType<VideoAdRewardDiamond>();
}

void RewardedAdDiamond::RewardedAdShow() {
  if (ShowLoadedAd()) return;
  if (videoAdRewardDiamond) videoAdRewardDiamond->ShowRewardedVideo();
}

void RewardedAdDiamond::HandleRewardedAdFailedToLoad(const AdError&) {
  isAdLoad = false;
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdDiamond::HandleRewardedAdClosed() {
  isAdLoad = false;
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdDiamond::HandleUserEarnedReward(const Reward&) {
  isAdLoad = false;
  GrantDiamond(*this, gameManager.get());
  // Without a video object the partner counts as not ready, so the button goes off until the next
  // load.
  AfterReward(videoAdRewardDiamond && videoAdRewardDiamond->ISReadyAd());
}

}  // namespace game
