#include "game/services/RewardedAdDiamond.h"

#include "engine/World.h"
#include "game/play/GameManager.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"
#include "game/services/VideoAdRewardDiamond.h"

namespace game {

using namespace services;

void RewardedAdDiamond::RegisterOperations() {
  Expose("RequestReward", &RewardedAdDiamond::RequestReward);
  Expose("RewardedAdShow", &RewardedAdDiamond::RewardedAdShow);
}

void RewardedAdDiamond::Start() {
  if (myButton) OnClick(*myButton, this, &RewardedAdDiamond::RewardedAdShow);
  RequestReward();
  gameManager = engine::W().FindObjectOfType<GameManager>();
  videoAdRewardDiamond = engine::W().FindObjectOfType<VideoAdRewardDiamond>();
}

void RewardedAdDiamond::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().diamondRewardUnit);
  rewardedAd->OnAdLoaded.Subscribe(this, While(this, &RewardedAdDiamond::HandleRewardedAdLoaded));
  rewardedAd->OnAdFailedToLoad.Subscribe(this, While(this, &RewardedAdDiamond::HandleRewardedAdFailedToLoad));
  rewardedAd->OnAdOpening.Subscribe(this, While(this, &RewardedAdDiamond::HandleRewardedAdOpening));
  rewardedAd->OnAdFailedToShow.Subscribe(this, While(this, &RewardedAdDiamond::HandleRewardedAdFailedToShow));
  rewardedAd->OnUserEarnedReward.Subscribe(this, While(this, &RewardedAdDiamond::HandleUserEarnedReward));
  rewardedAd->OnAdClosed.Subscribe(this, While(this, &RewardedAdDiamond::HandleRewardedAdClosed));
  rewardedAd->LoadAd(AdRequest{});
}

void RewardedAdDiamond::RewardedAdShow() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  if (videoAdRewardDiamond) videoAdRewardDiamond->ShowRewardedVideo();
}

void RewardedAdDiamond::HandleRewardedAdLoaded() {
  isAdLoad = true;
  if (myButton) myButton->interactable = true;
}

void RewardedAdDiamond::HandleRewardedAdFailedToLoad(const AdError&) {
  isAdLoad = false;
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdDiamond::HandleRewardedAdOpening() {}

void RewardedAdDiamond::HandleRewardedAdFailedToShow(const AdError&) {}

void RewardedAdDiamond::HandleRewardedAdClosed() {
  isAdLoad = false;
  Invoke("RequestReward", kRetrySeconds);
}

void RewardedAdDiamond::HandleUserEarnedReward(const Reward&) {
  isAdLoad = false;
  GrantDiamond(*this, gameManager.get());
  bool partnerReady = videoAdRewardDiamond && videoAdRewardDiamond->ISReadyAd();
  if (!partnerReady && myButton) myButton->interactable = false;
}

void RewardedAdDiamond::OnDestroy() {
  if (!rewardedAd) return;
  rewardedAd->OnAdLoaded.Unsubscribe(this);
  rewardedAd->OnAdFailedToLoad.Unsubscribe(this);
  rewardedAd->OnAdOpening.Unsubscribe(this);
  rewardedAd->OnAdFailedToShow.Unsubscribe(this);
  rewardedAd->OnUserEarnedReward.Unsubscribe(this);
  rewardedAd->OnAdClosed.Unsubscribe(this);
}

}  // namespace game
