#include "game/services/RewardedAdHeart.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/ServiceLinks.h"
#include "game/services/VideoAdRewardHeart.h"

namespace game {

using namespace services;

RewardedAdHeart::RewardedAdHeart() : SceneRewardedAd(&ServiceIds::heartRewardUnit) {}

void RewardedAdHeart::Start() {
  RequestReward();
  if (myButton) OnClick(*myButton, this, &RewardedAdHeart::RewardedAdShow);
  gameManager = engine::W().FindObjectOfType<GameManager>();
  videoAdRewardHeart = engine::W().FindObjectOfType<VideoAdRewardHeart>();
  winManager = engine::W().FindObjectOfType<WinManager>();
}

void RewardedAdHeart::RewardedAdShow() {
  if (ShowLoadedAd()) {
    isAdLoad = false;
    return;
  }
  if (videoAdRewardHeart) videoAdRewardHeart->ShowRewardedVideo();
}

// Tries again after a while, as the diamond ad does: a single miss of the
// network must not leave the heart button without an ad for the whole scene.
void RewardedAdHeart::HandleRewardedAdFailedToLoad(const AdError& error) {
  isAdLoad = false;
  engine::Log("heart reward ad failed to load (" + error.message + "); asking again in 5 s");
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdHeart::HandleRewardedAdClosed() { Invoke("RequestReward", kRetrySeconds); }

void RewardedAdHeart::HandleUserEarnedReward(const Reward&) {
  GrantHeartsByScene(*this, gameManager.get(), winManager.get());
  AfterReward(videoAdRewardHeart && videoAdRewardHeart->ISReadyAd());
}

}  // namespace game
