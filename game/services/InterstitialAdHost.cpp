#include "game/services/InterstitialAdHost.h"

#include "engine/World.h"
#include "game/services/BackMenu.h"
#include "game/services/ServiceLinks.h"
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
  animator = gameObject().GetComponent<engine::Animator>();
}

void InterstitialAdHost::RequestInterstitial() {
  isAdLoad = false;
  interstitial = Ads().CreateInterstitialAd(Ids().interstitialUnit);
  interstitial->OnAdLoaded.Subscribe(this, While(this, &InterstitialAdHost::HandleOnAdLoaded));
  interstitial->OnAdFailedToLoad.Subscribe(this, While(this, &InterstitialAdHost::HandleOnAdFailedToLoad));
  interstitial->OnAdOpening.Subscribe(this, While(this, &InterstitialAdHost::HandleOnAdOpened));
  interstitial->OnAdClosed.Subscribe(this, While(this, &InterstitialAdHost::HandleOnAdClosed));
  interstitial->OnAdLeavingApplication.Subscribe(this, While(this, &InterstitialAdHost::HandleOnAdLeavingApplication));
  interstitial->LoadAd(AdRequest{});
}

void InterstitialAdHost::OnClickShowGameSceneButton() { BackButtonPress(&gameObject(), animator.get(), isAdLoad); }

void InterstitialAdHost::MenuBackBtnHeartRemove() { LeaveAsLost(); }

void InterstitialAdHost::ShowIfLoaded() {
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
  engine::World& w = engine::W();
  if (isReLoadBtn) {
    w.LoadScene(w.ActiveSceneName());
  } else if (isMenuBackBtn) {
    w.LoadScene("01Menu");
  } else if (isTestBtn) {
    w.LoadScene("04Test");
  } else if (isSaveBtn) {
    w.LoadScene("03Create");
  }
}

void InterstitialAdHost::HandleOnAdLeavingApplication() {}

void InterstitialAdHost::OnDestroy() {
  if (!interstitial) return;
  interstitial->OnAdLoaded.Unsubscribe(this);
  interstitial->OnAdFailedToLoad.Unsubscribe(this);
  interstitial->OnAdOpening.Unsubscribe(this);
  interstitial->OnAdLeavingApplication.Unsubscribe(this);
  interstitial->OnAdClosed.Unsubscribe(this);
  interstitial->Destroy();
}

}  // namespace game
