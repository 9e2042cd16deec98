/*
 * Takes one owner's handlers off an ad's events, matched by the pointer given when subscribing; an
 * event without that owner is left as it is.
 */
#include "game/services/AdSubscriptions.h"

namespace game::services {

void UnsubscribeRewarded(RewardedAd& ad, const void* owner) {
  ad.OnAdLoaded.Unsubscribe(owner);
  ad.OnAdFailedToLoad.Unsubscribe(owner);
  ad.OnAdOpening.Unsubscribe(owner);
  ad.OnAdFailedToShow.Unsubscribe(owner);
  ad.OnUserEarnedReward.Unsubscribe(owner);
  ad.OnAdClosed.Unsubscribe(owner);
}

void ReleaseInterstitial(InterstitialAd& ad, const void* owner) {
  ad.OnAdLoaded.Unsubscribe(owner);
  ad.OnAdFailedToLoad.Unsubscribe(owner);
  ad.OnAdOpening.Unsubscribe(owner);
  ad.OnAdLeavingApplication.Unsubscribe(owner);
  ad.OnAdClosed.Unsubscribe(owner);
  // Last, because the ad answers nothing once destroyed.
  ad.Destroy();
}

}  // namespace game::services
