/*
 * Binds the persistent rewarded ad to the diamond ad unit and the manager's diamond calls.
 */
#include "game/services/RewardedAdDiamond_demo.h"

#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/ServiceLinks.h"

namespace game {

namespace {
// The base keeps only a pointer to this, so it must outlive the component.
const PersistentRewardedAd::Kind kDiamond{
    "diamond", &services::ServiceIds::diamondRewardUnit, &AdsAndShopBtnManager::DiamondAdBtnShow,
    &AdsAndShopBtnManager::DiamondAdBtnHide, &AdsAndShopBtnManager::FinisAdDiamond, "the diamond",
};
}  // namespace

RewardedAdDiamond_demo::RewardedAdDiamond_demo() : PersistentRewardedAd(kDiamond) {}

void RewardedAdDiamond_demo::Awake() { duplicate_ = !services::BecomeSingleInstance(this, Instance); }

}  // namespace game
