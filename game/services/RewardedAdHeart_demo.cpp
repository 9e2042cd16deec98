#include "game/services/RewardedAdHeart_demo.h"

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
  if (!m) engine::Log(std::string("persistent heart ad: no button manager in this scene for ") + what);
  return m;
}
}  // namespace

void RewardedAdHeart_demo::RegisterOperations() {
  Expose("RequestReward", &RewardedAdHeart_demo::RequestReward);
  Expose("RewardedAdShow", &RewardedAdHeart_demo::RewardedAdShow);
}

void RewardedAdHeart_demo::Awake() {
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    engine::W().Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::W().DontDestroyOnLoad(gameObject());
}

void RewardedAdHeart_demo::Start() {
  if (!duplicate_) RequestReward();
}

void RewardedAdHeart_demo::RequestReward() {
  isAdLoad = false;
  rewardedAd = Ads().CreateRewardedAd(Ids().heartRewardUnit);
  rewardedAd->OnAdLoaded.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleRewardedAdLoaded));
  rewardedAd->OnAdFailedToLoad.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleRewardedAdFailedToLoad));
  rewardedAd->OnAdOpening.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleRewardedAdOpening));
  rewardedAd->OnAdFailedToShow.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleRewardedAdFailedToShow));
  rewardedAd->OnUserEarnedReward.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleUserEarnedReward));
  rewardedAd->OnAdClosed.Subscribe(this, While(this, &RewardedAdHeart_demo::HandleRewardedAdClosed));
  rewardedAd->LoadAd(AdRequest{});
}

// The next ad is asked for while this one is on screen; the one shown stays
// alive and still brings its reward here.
void RewardedAdHeart_demo::RewardedAdShow() {
  if (!rewardedAd || !rewardedAd->IsLoaded()) return;
  rewardedAd->Show();
  if (auto* m = Manager("hiding its button")) m->HeartAdBtnHide();
  RequestReward();
}

void RewardedAdHeart_demo::HandleRewardedAdLoaded() {
  if (auto* m = Manager("showing its button")) m->HeartAdBtnShow();
  isAdLoad = true;
}

void RewardedAdHeart_demo::HandleRewardedAdFailedToLoad(const AdError&) { Invoke("RequestReward", kRetrySeconds); }

void RewardedAdHeart_demo::HandleRewardedAdOpening() {}

void RewardedAdHeart_demo::HandleRewardedAdFailedToShow(const AdError&) {}

void RewardedAdHeart_demo::HandleRewardedAdClosed() {}

void RewardedAdHeart_demo::HandleUserEarnedReward(const Reward&) {
  if (auto* m = Manager("granting the hearts")) m->FinisAdHeart();
}

void RewardedAdHeart_demo::OnDestroy() {
  if (!rewardedAd) return;
  rewardedAd->OnAdLoaded.Unsubscribe(this);
  rewardedAd->OnAdFailedToLoad.Unsubscribe(this);
  rewardedAd->OnAdOpening.Unsubscribe(this);
  rewardedAd->OnAdFailedToShow.Unsubscribe(this);
  rewardedAd->OnUserEarnedReward.Unsubscribe(this);
  rewardedAd->OnAdClosed.Unsubscribe(this);
}

}  // namespace game
