/*
 * Connects a scene's buttons to the services that outlive it, looking up each service's static
 * Instance at the moment of the press. Start wires the clicks and takes the reward buttons' first
 * state from the ads' load flags; the Show and Hide methods change that state later. The FinisAd
 * methods pay out rewards, and the back menu's ad entries show the persistent interstitial and
 * then mark where its close should lead.
 */
#include "game/services/AdsAndShopBtnManager.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/BackMenu.h"
#include "game/services/InterstitialAdHost_demo.h"
#include "game/services/RankingServices.h"
#include "game/services/RewardedAdDiamond_demo.h"
#include "game/services/RewardedAdHeart_demo.h"
#include "game/services/ServiceLinks.h"

namespace game {

using namespace services;

namespace {
// Scenes are expected to carry the persistent services; one that does not
// gets nothing done and a line in the log, never a crash.
void Missing(const char* service, const char* what) {
  // HeartAdShow without its service logs "button manager: no persistent heart ad for the heart
  // button".
  engine::Log(std::string("button manager: no ") + service + " for " + what);
}
}  // namespace

void AdsAndShopBtnManager::RegisterOperations() {
  Expose("HeartAdShow", &AdsAndShopBtnManager::HeartAdShow);
  Expose("DiamondAdShow", &AdsAndShopBtnManager::DiamondAdShow);
  Expose("HeartAdBtnShow", &AdsAndShopBtnManager::HeartAdBtnShow);
  Expose("HeartAdBtnHide", &AdsAndShopBtnManager::HeartAdBtnHide);
  Expose("DiamondAdBtnShow", &AdsAndShopBtnManager::DiamondAdBtnShow);
  Expose("DiamondAdBtnHide", &AdsAndShopBtnManager::DiamondAdBtnHide);
  Expose("FinisAdHeart", &AdsAndShopBtnManager::FinisAdHeart);
  Expose("FinisAdDiamond", &AdsAndShopBtnManager::FinisAdDiamond);
  Expose("MenuBackButtonOpen", &AdsAndShopBtnManager::MenuBackButtonOpen);
  Expose("BackBtnHeartRemove", &AdsAndShopBtnManager::BackBtnHeartRemove);
  Expose("MenuBackBtnAd", &AdsAndShopBtnManager::MenuBackBtnAd);
  Expose("ReloadBtnAd", &AdsAndShopBtnManager::ReloadBtnAd);
  Expose("ScoreBoardShow", &AdsAndShopBtnManager::ScoreBoardShow);
}

// The latest manager to wake takes over Instance without a check, so callers reach the newest one.
void AdsAndShopBtnManager::Awake() { Instance = this; }

void AdsAndShopBtnManager::Start() {
  if (heartAdBtn) {
    OnClick(*heartAdBtn, this, &AdsAndShopBtnManager::HeartAdShow);
    // With no heart ad instance, or none loaded yet, the button starts out unpressable until
    // HeartAdBtnShow.
    heartAdBtn->interactable = RewardedAdHeart_demo::Instance && RewardedAdHeart_demo::Instance->isAdLoad;
  }
  if (diamondAdBtn) {
    OnClick(*diamondAdBtn, this, &AdsAndShopBtnManager::DiamondAdShow);
    diamondAdBtn->interactable = RewardedAdDiamond_demo::Instance && RewardedAdDiamond_demo::Instance->isAdLoad;
  }
  if (menuBackBtn) OnClick(*menuBackBtn, this, &AdsAndShopBtnManager::MenuBackButtonOpen);
  if (scoreBoardBtn) OnClick(*scoreBoardBtn, this, &AdsAndShopBtnManager::ScoreBoardShow);
}

// --- rewards -------------------------------------------------------------------

void AdsAndShopBtnManager::HeartAdShow() {
  if (auto* ad = RewardedAdHeart_demo::Instance.get()) {
    ad->RewardedAdShow();
  } else {
    Missing("persistent heart ad", "the heart button");
  }
}

void AdsAndShopBtnManager::HeartAdShowIfLoaded(const char* caller) {
  // Checked before the manager, so with no ad loaded the call ends silently and the log line is
  // kept for a missing manager.
  if (!RewardedAdHeart_demo::Instance || !RewardedAdHeart_demo::Instance->isAdLoad) return;
  if (auto* manager = Instance.get()) {
    manager->HeartAdShow();
  } else {
    engine::Log(std::string(caller) + ": no button manager in this scene to show the heart ad");
  }
}

void AdsAndShopBtnManager::DiamondAdShow() {
  if (auto* ad = RewardedAdDiamond_demo::Instance.get()) {
    ad->RewardedAdShow();
  } else {
    Missing("persistent diamond ad", "the diamond button");
  }
}

// Changes only whether the button can be pressed; its object stays active either way.
void AdsAndShopBtnManager::HeartAdBtnShow() {
  if (heartAdBtn) heartAdBtn->interactable = true;
}

void AdsAndShopBtnManager::HeartAdBtnHide() {
  if (heartAdBtn) heartAdBtn->interactable = false;
}

void AdsAndShopBtnManager::DiamondAdBtnShow() {
  if (diamondAdBtn) diamondAdBtn->interactable = true;
}

void AdsAndShopBtnManager::DiamondAdBtnHide() {
  if (diamondAdBtn) diamondAdBtn->interactable = false;
}

void AdsAndShopBtnManager::FinisAdHeart() {
  // The reward panel comes first: when a WinManager exists it takes the hearts, even if a
  // GameManager is there too. Otherwise the GameManager's coroutine adds them, run on this
  // component.
  if (auto* win = engine::W().FindObjectOfType<WinManager>()) {
    win->AddHeart(kHeartReward);
  } else if (auto* gm = engine::W().FindObjectOfType<GameManager>()) {
    StartCoroutine(gm->AddHeartShow(0, kHeartReward));
  } else {
    Missing("play rules or reward panel", "the rewarded hearts");
  }
}

void AdsAndShopBtnManager::FinisAdDiamond() {
  GrantDiamond(*this, engine::W().FindObjectOfType<GameManager>());
}

// --- back menu -------------------------------------------------------------------

void AdsAndShopBtnManager::MenuBackButtonOpen() {
  auto* host = InterstitialAdHost_demo::Instance.get();
  // Only logged, and the press goes on: a missing host counts as no interstitial loaded, so the
  // entries that need one are hidden. Without a back button both pointers are null, and the press
  // can still change the scene.
  if (!host) Missing("persistent interstitial host", "the back menu");
  engine::GameObject* back = menuBackBtn ? &menuBackBtn->gameObject() : nullptr;
  BackButtonPress(back, back ? back->GetComponent<engine::Animator>() : nullptr, host && host->isAdLoad);
}

void AdsAndShopBtnManager::BackBtnHeartRemove() { LeaveAsLost(); }

void AdsAndShopBtnManager::MenuBackBtnAd() {
  auto* host = InterstitialAdHost_demo::Instance.get();
  if (!host) return Missing("persistent interstitial host", "leaving through an ad");
  // The show must come before the flag: after showing a loaded ad, InterstitialAdShow requests the
  // next one, which clears every flag. The ad's close arrives in a later frame and so still finds
  // the flag set.
  host->InterstitialAdShow();
  host->isBackBtn = true;
}

void AdsAndShopBtnManager::ReloadBtnAd() {
  auto* host = InterstitialAdHost_demo::Instance.get();
  if (!host) return Missing("persistent interstitial host", "restarting through an ad");
  host->InterstitialAdShow();
  // Set after the show for the same reason as in MenuBackBtnAd.
  host->isReLoadBtn = true;
}

// --- leaderboard -----------------------------------------------------------------

void AdsAndShopBtnManager::ScoreBoardShow() {
  if (auto* ranking = RankingServices::Instance.get()) {
    ranking->ShowLeaderboard();
  } else {
    Missing("game services", "the leaderboard button");
  }
}

}  // namespace game
