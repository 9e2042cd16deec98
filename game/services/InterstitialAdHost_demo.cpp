#include "game/services/InterstitialAdHost_demo.h"

#include "engine/World.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

void InterstitialAdHost_demo::RegisterOperations() {
  Expose("RequestInterstitial", &InterstitialAdHost_demo::RequestInterstitial);
  Expose("InterstitialAdShow", &InterstitialAdHost_demo::InterstitialAdShow);
}

void InterstitialAdHost_demo::Awake() {
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    engine::W().Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::W().DontDestroyOnLoad(gameObject());
}

void InterstitialAdHost_demo::Start() {
  if (!duplicate_) RequestInterstitial();
}

void InterstitialAdHost_demo::RequestInterstitial() {
  isSaveBtn = false;
  isAdLoad = false;
  isBackBtn = false;
  isReLoadBtn = false;
  isTestBtn = false;
  interstitial = Ads().CreateInterstitialAd(Ids().interstitialUnit);
  interstitial->OnAdLoaded.Subscribe(this, While(this, &InterstitialAdHost_demo::HandleOnAdLoaded));
  interstitial->OnAdFailedToLoad.Subscribe(this, While(this, &InterstitialAdHost_demo::HandleOnAdFailedToLoad));
  interstitial->OnAdOpening.Subscribe(this, While(this, &InterstitialAdHost_demo::HandleOnAdOpened));
  interstitial->OnAdClosed.Subscribe(this, While(this, &InterstitialAdHost_demo::HandleOnAdClosed));
  interstitial->OnAdLeavingApplication.Subscribe(this,
                                                 While(this, &InterstitialAdHost_demo::HandleOnAdLeavingApplication));
  interstitial->LoadAd(AdRequest{});
}

// The next ad is asked for at once; the one on screen stays alive and still
// brings its close here.
void InterstitialAdHost_demo::InterstitialAdShow() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  RequestInterstitial();
}

void InterstitialAdHost_demo::HandleOnAdLoaded() { isAdLoad = true; }

void InterstitialAdHost_demo::HandleOnAdFailedToLoad(const AdError&) {}

void InterstitialAdHost_demo::HandleOnAdOpened() {}

void InterstitialAdHost_demo::HandleOnAdClosed() {
  engine::World& w = engine::W();
  if (isReLoadBtn) {
    w.LoadScene(w.ActiveSceneName());
  } else if (isBackBtn) {
    w.LoadScene("01Menu");
  } else if (isTestBtn) {
    w.LoadScene("04Test");
  } else if (isSaveBtn) {
    w.LoadScene("03Create");
  }
}

void InterstitialAdHost_demo::HandleOnAdLeavingApplication() {}

void OpenTestThroughInterstitial() {
  auto* host = InterstitialAdHost_demo::Instance.get();
  if (host && host->isAdLoad) {
    host->InterstitialAdShow();
    host->isTestBtn = true;
    return;
  }
  engine::W().LoadScene("04Test");
}

void BackToEditorThroughInterstitial() {
  auto* host = InterstitialAdHost_demo::Instance.get();
  if (host && host->isAdLoad) {
    host->InterstitialAdShow();
    host->isSaveBtn = true;
    return;
  }
  engine::W().LoadScene("03Create");
}

void InterstitialAdHost_demo::OnDestroy() {
  if (!interstitial) return;
  interstitial->OnAdLoaded.Unsubscribe(this);
  interstitial->OnAdFailedToLoad.Unsubscribe(this);
  interstitial->OnAdOpening.Unsubscribe(this);
  interstitial->OnAdLeavingApplication.Unsubscribe(this);
  interstitial->OnAdClosed.Unsubscribe(this);
  interstitial->Destroy();
}

}  // namespace game
