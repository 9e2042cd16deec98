#pragma once
// The scene's own interstitial, on the back button: the back button's click,
// the back menu's entries and the buttons that lead through the ad.

#include <memory>

#include "engine/Animator.h"
#include "engine/Object.h"
#include "game/services/AdNetwork.h"

namespace game {

class InterstitialAdHost : public engine::Component {
  QF_COMPONENT(InterstitialAdHost)
 public:
  std::shared_ptr<services::InterstitialAd> interstitial;
  engine::Handle<engine::Animator> animator;
  bool isAdLoad = false;
  // Which button asked for the ad on screen: where to go once it closes.
  bool isMenuBackBtn = false;
  bool isReLoadBtn = false;
  bool isTestBtn = false;
  bool isSaveBtn = false;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;

  void RequestInterstitial();
  void OnClickShowGameSceneButton();
  void MenuBackBtnHeartRemove();
  void MenuBackBtnAd();
  void ReloadBtnAd();
  void TestBtnAd();
  void SaveBtnAd();

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const services::AdError& error);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

 private:
  void ShowIfLoaded();
};

}  // namespace game
