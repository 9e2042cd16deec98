#pragma once
// The scene's buttons for the services that live through scene changes:
// the heart and diamond reward buttons, the back button with its back menu,
// and the leaderboard button.

#include "engine/Object.h"
#include "engine/UI.h"

namespace game {

class AdsAndShopBtnManager : public engine::Component {
  QF_COMPONENT(AdsAndShopBtnManager)
 public:
  engine::Handle<engine::Button> heartAdBtn;
  engine::Handle<engine::Button> diamondAdBtn;
  engine::Handle<engine::Button> menuBackBtn;  // carries the "BackButtonOpen" animator; entries are its children
  engine::Handle<engine::Button> scoreBoardBtn;

  static inline engine::Handle<AdsAndShopBtnManager> Instance;

  void RegisterOperations() override;
  void Awake() override;
  void Start() override;

  // Rewards.
  void HeartAdShow();
  // The heart ad opened without a press (the play rules low on hearts, the
  // heart countdown), when one has loaded; `caller` names who asked in the
  // log line of a scene without a manager.
  static void HeartAdShowIfLoaded(const char* caller);
  void DiamondAdShow();
  void HeartAdBtnShow();
  void HeartAdBtnHide();
  void DiamondAdBtnShow();
  void DiamondAdBtnHide();
  void FinisAdHeart();
  void FinisAdDiamond();

  // Back menu.
  void MenuBackButtonOpen();
  void BackBtnHeartRemove();
  void MenuBackBtnAd();
  void ReloadBtnAd();

  // Leaderboard.
  void ScoreBoardShow();
};

}  // namespace game
