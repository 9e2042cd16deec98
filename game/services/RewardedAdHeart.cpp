#include "game/services/RewardedAdHeart.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"
#include "game/services/VideoAdRewardHeart.h"

namespace game {

using namespace services;

void RewardedAdHeart::RegisterOperations() {
  Expose("RequestReward", &RewardedAdHeart::RequestReward);
  Expose("RewardedAdShow", &RewardedAdHeart::RewardedAdShow);
}

void RewardedAdHeart::Start() {
  RequestReward();
  if (myButton) OnClick(*myButton, this, &RewardedAdHeart::RewardedAdShow);
  gameManager = engine::W().FindObjectOfType<GameManager>();
  videoAdRewardHeart = engine::W().FindObjectOfType<VideoAdRewardHeart>();
  winManager = engine::W().FindObjectOfType<WinManager>();
}

void RewardedAdHeart::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().heartRewardUnit);
  rewardedAd->OnAdLoaded.Subscribe(this, While(this, &RewardedAdHeart::HandleRewardedAdLoaded));
  rewardedAd->OnAdFailedToLoad.Subscribe(this, While(this, &RewardedAdHeart::HandleRewardedAdFailedToLoad));
  rewardedAd->OnAdOpening.Subscribe(this, While(this, &RewardedAdHeart::HandleRewardedAdOpening));
  rewardedAd->OnAdFailedToShow.Subscribe(this, While(this, &RewardedAdHeart::HandleRewardedAdFailedToShow));
  rewardedAd->OnUserEarnedReward.Subscribe(this, While(this, &RewardedAdHeart::HandleUserEarnedReward));
  rewardedAd->OnAdClosed.Subscribe(this, While(this, &RewardedAdHeart::HandleRewardedAdClosed));
  rewardedAd->LoadAd(AdRequest{});
}

void RewardedAdHeart::RewardedAdShow() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    isAdLoad = false;
    return;
  }
  if (videoAdRewardHeart) videoAdRewardHeart->ShowRewardedVideo();
}

void RewardedAdHeart::HandleRewardedAdLoaded() {
  isAdLoad = true;
  if (myButton) myButton->interactable = true;
}

// Tries again after a while, as the diamond ad does: a single miss of the
// network must not leave the heart button without an ad for the whole scene.
void RewardedAdHeart::HandleRewardedAdFailedToLoad(const AdError& error) {
  isAdLoad = false;
  engine::Log("heart reward ad failed to load (" + error.message + "); asking again in 5 s");
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdHeart::HandleRewardedAdOpening() {}

void RewardedAdHeart::HandleRewardedAdFailedToShow(const AdError&) {}

void RewardedAdHeart::HandleRewardedAdClosed() { Invoke("RequestReward", kRetrySeconds); }

void RewardedAdHeart::HandleUserEarnedReward(const Reward&) {
  GrantHeartsByScene(*this, gameManager.get(), winManager.get());
  bool partnerReady = videoAdRewardHeart && videoAdRewardHeart->ISReadyAd();
  if (!partnerReady && myButton) myButton->interactable = false;
}

void RewardedAdHeart::OnDestroy() {
  if (!rewardedAd) return;
  rewardedAd->OnAdLoaded.Unsubscribe(this);
  rewardedAd->OnAdFailedToLoad.Unsubscribe(this);
  rewardedAd->OnAdOpening.Unsubscribe(this);
  rewardedAd->OnAdFailedToShow.Unsubscribe(this);
  rewardedAd->OnUserEarnedReward.Unsubscribe(this);
  rewardedAd->OnAdClosed.Unsubscribe(this);
}

}  // namespace game
