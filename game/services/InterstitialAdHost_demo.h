#pragma once
// The interstitial that lives through scene changes: the button manager's
// back-menu entries and the editor's test and save paths go through it.

#include <memory>

#include "engine/Object.h"
#include "game/services/AdNetwork.h"

namespace game {

class InterstitialAdHost_demo : public engine::Component {
  QF_COMPONENT(InterstitialAdHost_demo)
 public:
  std::shared_ptr<services::InterstitialAd> interstitial;
  bool isAdLoad = false;
  // Which caller asked for the ad on screen. Every request clears them, so a
  // caller sets its flag after InterstitialAdShow returns.
  bool isBackBtn = false;
  bool isReLoadBtn = false;
  bool isTestBtn = false;
  bool isSaveBtn = false;

  static inline engine::Handle<InterstitialAdHost_demo> Instance;

  void RegisterOperations() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestInterstitial();
  void InterstitialAdShow();

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const services::AdError& error);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

 private:
  bool duplicate_ = false;
};

// The editor's two ways out: to the test scene and, after a save, back to
// the editor. Through the persistent interstitial when one is loaded (the
// scene loads once it closes), else at once.
void OpenTestThroughInterstitial();
void BackToEditorThroughInterstitial();

}  // namespace game
