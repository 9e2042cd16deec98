/*
 * Runs one interstitial for the scene it sits in. Start requests the ad, and the load events keep
 * isAdLoad current for the back button's press. Each ad button first records itself in a flag and
 * then shows the ad; when the ad closes, the flags choose the scene to load.
 */
#include "game/services/InterstitialAdHost.h"

#include "engine/World.h"
#include "game/services/AdSubscriptions.h"
#include "game/services/BackMenu.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

void InterstitialAdHost::RegisterOperations() {
  Expose("RequestInterstitial", &InterstitialAdHost::RequestInterstitial);
  Expose("OnClickShowGameSceneButton", &InterstitialAdHost::OnClickShowGameSceneButton);
  Expose("MenuBackBtnHeartRemove", &InterstitialAdHost::MenuBackBtnHeartRemove);
  Expose("MenuBackBtnAd", &InterstitialAdHost::MenuBackBtnAd);
  Expose("ReloadBtnAd", &InterstitialAdHost::ReloadBtnAd);
  Expose("TestBtnAd", &InterstitialAdHost::TestBtnAd);
  Expose("SaveBtnAd", &InterstitialAdHost::SaveBtnAd);
}

void InterstitialAdHost::Start() {
  RequestInterstitial();
  // The animator sits on this same object, which is also the back button handed to
  // BackButtonPress.
  animator = gameObject().GetComponent<engine::Animator>();
}

void InterstitialAdHost::RequestInterstitial() {
  // Cleared first, since the new ad has not loaded; handlers go on before LoadAd so they are in
  // place for its answer.
  isAdLoad = false;
  interstitial = Ads().CreateInterstitialAd(Ids().interstitialUnit);
  SubscribeInterstitial(*interstitial, this);
  interstitial->LoadAd(AdRequest{});
}

void InterstitialAdHost::OnClickShowGameSceneButton() { BackButtonPress(&gameObject(), animator.get(), isAdLoad); }

void InterstitialAdHost::MenuBackBtnHeartRemove() { LeaveAsLost(); }

void InterstitialAdHost::ShowIfLoaded() {
  // Asks the ad itself rather than isAdLoad; with no ad ready the press shows nothing.
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void InterstitialAdHost::MenuBackBtnAd() {
  isMenuBackBtn = true;
  ShowIfLoaded();
}

void InterstitialAdHost::ReloadBtnAd() {
  isReLoadBtn = true;
  ShowIfLoaded();
}

void InterstitialAdHost::TestBtnAd() {
  isTestBtn = true;
  ShowIfLoaded();
}

void InterstitialAdHost::SaveBtnAd() {
  isSaveBtn = true;
  ShowIfLoaded();
}

void InterstitialAdHost::HandleOnAdLoaded() { isAdLoad = true; }

void InterstitialAdHost::HandleOnAdFailedToLoad(const AdError&) { isAdLoad = false; }

void InterstitialAdHost::HandleOnAdOpened() {}

void InterstitialAdHost::HandleOnAdClosed() {
  // After ReloadBtnAd alone, reload is true and the other three are false.
  LoadSceneAfterInterstitial({.reload = isReLoadBtn, .menu = isMenuBackBtn, .test = isTestBtn, .save = isSaveBtn});
}

void InterstitialAdHost::HandleOnAdLeavingApplication() {}

void InterstitialAdHost::OnDestroy() {
  // Start may not have run yet, in which case there is no ad to release.
  if (interstitial) ReleaseInterstitial(*interstitial, this);
}

}  // namespace game
