/*
 * Keeps a rewarded ad on order across scenes: a request replaces the held ad and subscribes this
 * object to the new one, a finished load brings up the button, and a show hides it and orders the
 * next ad. Button calls and rewards go through OnManager to the manager of the scene current at
 * that moment. What sets one kind apart is read from kind_.
 */
#include "game/services/PersistentRewardedAd.h"

#include "engine/Log.h"
#include "game/services/AdSubscriptions.h"
#include "game/services/AdsAndShopBtnManager.h"

namespace game {

using namespace services;

void PersistentRewardedAd::RegisterOperations() {
  Expose("RequestReward", &PersistentRewardedAd::RequestReward);
  Expose("RewardedAdShow", &PersistentRewardedAd::RewardedAdShow);
}

void PersistentRewardedAd::Start() {
  // A duplicate skips the request, which leaves rewardedAd null; the checks in RewardedAdShow and
  // OnDestroy cover that case.
  if (!duplicate_) RequestReward();
}

void PersistentRewardedAd::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().*kind_->unit);
  SubscribeRewarded(*rewardedAd, this);
  rewardedAd->LoadAd(AdRequest{});
}

// The next ad is asked for while this one is on screen; the one shown stays
// alive and still brings its reward here.
void PersistentRewardedAd::RewardedAdShow() {
  if (!rewardedAd || !rewardedAd->IsLoaded()) return;
  rewardedAd->Show();
  // Hiding comes before the new request, so the button that a later load shows is not hidden again
  // here.
  OnManager(kind_->buttonHide, "hiding its button");
  RequestReward();
}

void PersistentRewardedAd::HandleRewardedAdLoaded() {
  OnManager(kind_->buttonShow, "showing its button");
  isAdLoad = true;
}

void PersistentRewardedAd::HandleRewardedAdFailedToLoad(const AdError&) { Invoke("RequestReward", kRetrySeconds); }

void PersistentRewardedAd::HandleRewardedAdOpening() {}

void PersistentRewardedAd::HandleRewardedAdFailedToShow(const AdError&) {}

void PersistentRewardedAd::HandleRewardedAdClosed() {}

void PersistentRewardedAd::HandleUserEarnedReward(const Reward&) {
  OnManager(kind_->grant, std::string("granting ") + kind_->granted);
}

void PersistentRewardedAd::OnDestroy() {
  if (rewardedAd) UnsubscribeRewarded(*rewardedAd, this);
}

// Its ads are shown only where a manager lives.
void PersistentRewardedAd::OnManager(void (AdsAndShopBtnManager::*call)(), const std::string& what) const {
  AdsAndShopBtnManager* m = AdsAndShopBtnManager::Instance.get();
  if (!m) {
    engine::Log(std::string("persistent ") + kind_->name + " ad: no button manager in this scene for " + what);
    return;
  }
  (m->*call)();
}

}  // namespace game
