/*
 * Keeps one interstitial ready across scenes, with a single instance doing the loading. Showing an
 * ad requests its successor at once, which resets the load and destination flags, so callers set
 * their flag after the show. The close of the shown ad then reads those flags to pick the next
 * scene.
 */
#include "game/services/InterstitialAdHost_demo.h"

#include "engine/World.h"
#include "game/core/SceneIds.h"
#include "game/services/AdSubscriptions.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

void InterstitialAdHost_demo::RegisterOperations() {
  Expose("RequestInterstitial", &InterstitialAdHost_demo::RequestInterstitial);
  Expose("InterstitialAdShow", &InterstitialAdHost_demo::InterstitialAdShow);
}

// A duplicate remembers that it lost, so its Start requests no ad and its OnDestroy finds none to
// release.
void InterstitialAdHost_demo::Awake() { duplicate_ = !BecomeSingleInstance(this, Instance); }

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
  SubscribeInterstitial(*interstitial, this);
  interstitial->LoadAd(AdRequest{});
}

// The next ad is asked for at once; the one on screen stays alive and still
// brings its close here.
void InterstitialAdHost_demo::InterstitialAdShow() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  // Replaces the pointer but leaves the handlers on the shown ad, which is how its close still
  // arrives.
  RequestInterstitial();
}

void InterstitialAdHost_demo::HandleOnAdLoaded() { isAdLoad = true; }

// Nothing to reset: RequestInterstitial already set isAdLoad to false.
void InterstitialAdHost_demo::HandleOnAdFailedToLoad(const AdError&) {}

void InterstitialAdHost_demo::HandleOnAdOpened() {}

void InterstitialAdHost_demo::HandleOnAdClosed() {
  // The flags belong to the host, not to one ad, and are read at the time of the close.
  LoadSceneAfterInterstitial({.reload = isReLoadBtn, .menu = isBackBtn, .test = isTestBtn, .save = isSaveBtn});
}

void InterstitialAdHost_demo::HandleOnAdLeavingApplication() {}

namespace {
// The caller's flag is set after the show: the request made inside
// InterstitialAdShow clears them all.
void ThroughInterstitial(bool InterstitialAdHost_demo::*asker, std::string_view scene) {
  auto* host = InterstitialAdHost_demo::Instance.get();
  if (host && host->isAdLoad) {
    host->InterstitialAdShow();
    host->*asker = true;
    return;
  }
  // With no host or no loaded ad the scene opens directly; otherwise the ad's close does the
  // loading.
  engine::W().LoadScene(scene);
}
}  // namespace

void OpenTestThroughInterstitial() { ThroughInterstitial(&InterstitialAdHost_demo::isTestBtn, kTestSceneName); }

void BackToEditorThroughInterstitial() { ThroughInterstitial(&InterstitialAdHost_demo::isSaveBtn, kCreateSceneName); }

void InterstitialAdHost_demo::OnDestroy() {
  if (interstitial) ReleaseInterstitial(*interstitial, this);
}

}  // namespace game
