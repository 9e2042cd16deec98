/*
 * Requests, shows and unsubscribes the rewarded ad that the derived heart and diamond objects
 * build on. RequestReward starts a load, HandleRewardedAdLoaded enables the button, and a press
 * reaches ShowLoadedAd through the derived RewardedAdShow.
 */
#include "game/services/SceneRewardedAd.h"

#include "game/services/AdSubscriptions.h"

namespace game {

using namespace services;

void SceneRewardedAd::RegisterOperations() {
  Expose("RequestReward", &SceneRewardedAd::RequestReward);
  Expose("RewardedAdShow", &SceneRewardedAd::RewardedAdShow);
}

void SceneRewardedAd::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().*unit_);
  SubscribeRewarded(*rewardedAd, this);
  rewardedAd->LoadAd(AdRequest{});
}

bool SceneRewardedAd::ShowLoadedAd() {
  // False tells the derived class to turn to its video partner instead.
  if (!rewardedAd || !rewardedAd->IsLoaded()) return false;
  rewardedAd->Show();
  return true;
}

void SceneRewardedAd::HandleRewardedAdLoaded() {
  isAdLoad = true;
  if (myButton) myButton->interactable = true;
}

void SceneRewardedAd::HandleRewardedAdOpening() {}

void SceneRewardedAd::HandleRewardedAdFailedToShow(const AdError&) {}

void SceneRewardedAd::AfterReward(bool partnerReady) {
  // This only switches the button off; HandleRewardedAdLoaded switches it on again.
  if (!partnerReady && myButton) myButton->interactable = false;
}

void SceneRewardedAd::OnDestroy() {
  if (rewardedAd) UnsubscribeRewarded(*rewardedAd, this);
}

}  // namespace game
