#pragma once
// A controller's handlers on the events of the ad it owns, subscribed in the
// order the networks raise them and taken off again when it lets go. The
// handlers answer only while the controller lives (While).

#include "game/services/AdNetwork.h"
#include "game/services/ServiceLinks.h"

namespace game::services {

// Loaded, failed to load, opening, failed to show, user earned reward, closed.
template <class T>
void SubscribeRewarded(RewardedAd& ad, T* self) {
  ad.OnAdLoaded.Subscribe(self, While(self, &T::HandleRewardedAdLoaded));
  ad.OnAdFailedToLoad.Subscribe(self, While(self, &T::HandleRewardedAdFailedToLoad));
  ad.OnAdOpening.Subscribe(self, While(self, &T::HandleRewardedAdOpening));
  ad.OnAdFailedToShow.Subscribe(self, While(self, &T::HandleRewardedAdFailedToShow));
  ad.OnUserEarnedReward.Subscribe(self, While(self, &T::HandleUserEarnedReward));
  ad.OnAdClosed.Subscribe(self, While(self, &T::HandleRewardedAdClosed));
}

// In the order of SubscribeRewarded.
void UnsubscribeRewarded(RewardedAd& ad, const void* owner);

// Loaded, failed to load, opening, closed, leaving the application.
template <class T>
void SubscribeInterstitial(InterstitialAd& ad, T* self) {
  ad.OnAdLoaded.Subscribe(self, While(self, &T::HandleOnAdLoaded));
  ad.OnAdFailedToLoad.Subscribe(self, While(self, &T::HandleOnAdFailedToLoad));
  ad.OnAdOpening.Subscribe(self, While(self, &T::HandleOnAdOpened));
  ad.OnAdClosed.Subscribe(self, While(self, &T::HandleOnAdClosed));
  ad.OnAdLeavingApplication.Subscribe(self, While(self, &T::HandleOnAdLeavingApplication));
}

// Takes the handlers off (loaded, failed to load, opening, leaving the
// application, closed) and destroys the interstitial.
void ReleaseInterstitial(InterstitialAd& ad, const void* owner);

}  // namespace game::services
