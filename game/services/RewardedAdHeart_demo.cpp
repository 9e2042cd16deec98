/*
 * Supplies the heart ad unit and the manager's heart calls to the persistent rewarded ad.
 */
#include "game/services/RewardedAdHeart_demo.h"

#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/ServiceLinks.h"

namespace game {

namespace {
// PersistentRewardedAd stores its address, not a copy, so this has to stay a lasting constant.
const PersistentRewardedAd::Kind kHeart{
    "heart", &services::ServiceIds::heartRewardUnit, &AdsAndShopBtnManager::HeartAdBtnShow,
    &AdsAndShopBtnManager::HeartAdBtnHide, &AdsAndShopBtnManager::FinisAdHeart, "the hearts",
};
}  // namespace

RewardedAdHeart_demo::RewardedAdHeart_demo() : PersistentRewardedAd(kHeart) {}

void RewardedAdHeart_demo::Awake() { duplicate_ = !services::BecomeSingleInstance(this, Instance); }

}  // namespace game
