#include "game/services/RewardedAdDiamond_demo.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

namespace {
// Its ads are shown only where a manager lives; a scene without one is told
// in the log rather than with a crash.
AdsAndShopBtnManager* Manager(const char* what) {
  AdsAndShopBtnManager* m = AdsAndShopBtnManager::Instance.get();
  if (!m) engine::Log(std::string("persistent diamond ad: no button manager in this scene for ") + what);
  return m;
}
}  // namespace

void RewardedAdDiamond_demo::RegisterOperations() {
  Expose("RequestReward", &RewardedAdDiamond_demo::RequestReward);
  Expose("RewardedAdShow", &RewardedAdDiamond_demo::RewardedAdShow);
}

void RewardedAdDiamond_demo::Awake() {
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    engine::W().Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::W().DontDestroyOnLoad(gameObject());
}

void RewardedAdDiamond_demo::Start() {
  if (!duplicate_) RequestReward();
}

void RewardedAdDiamond_demo::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().diamondRewardUnit);
  rewardedAd->OnAdLoaded.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleRewardedAdLoaded));
  rewardedAd->OnAdFailedToLoad.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleRewardedAdFailedToLoad));
  rewardedAd->OnAdOpening.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleRewardedAdOpening));
  rewardedAd->OnAdFailedToShow.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleRewardedAdFailedToShow));
  rewardedAd->OnUserEarnedReward.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleUserEarnedReward));
  rewardedAd->OnAdClosed.Subscribe(this, While(this, &RewardedAdDiamond_demo::HandleRewardedAdClosed));
  rewardedAd->LoadAd(AdRequest{});
}

// The next ad is asked for while this one is on screen; the one shown stays
// alive and still brings its reward here.
void RewardedAdDiamond_demo::RewardedAdShow() {
  if (!rewardedAd || !rewardedAd->IsLoaded()) return;
  rewardedAd->Show();
  if (auto* m = Manager("hiding its button")) m->DiamondAdBtnHide();
  RequestReward();
}

void RewardedAdDiamond_demo::HandleRewardedAdLoaded() {
  if (auto* m = Manager("showing its button")) m->DiamondAdBtnShow();
  isAdLoad = true;
}

void RewardedAdDiamond_demo::HandleRewardedAdFailedToLoad(const AdError&) { Invoke("RequestReward", kRetrySeconds); }

void RewardedAdDiamond_demo::HandleRewardedAdOpening() {}

void RewardedAdDiamond_demo::HandleRewardedAdFailedToShow(const AdError&) {}

void RewardedAdDiamond_demo::HandleRewardedAdClosed() {}

void RewardedAdDiamond_demo::HandleUserEarnedReward(const Reward&) {
  if (auto* m = Manager("granting the diamond")) m->FinisAdDiamond();
}

void RewardedAdDiamond_demo::OnDestroy() {
  if (!rewardedAd) return;
  rewardedAd->OnAdLoaded.Unsubscribe(this);
  rewardedAd->OnAdFailedToLoad.Unsubscribe(this);
  rewardedAd->OnAdOpening.Unsubscribe(this);
  rewardedAd->OnAdFailedToShow.Unsubscribe(this);
  rewardedAd->OnUserEarnedReward.Unsubscribe(this);
  rewardedAd->OnAdClosed.Unsubscribe(this);
}

}  // namespace game
