#pragma once
// The diamond reward that lives through scene changes: one rewarded ad that
// the scene's AdsAndShopBtnManager shows from its diamond button.

#include "game/services/PersistentRewardedAd.h"

namespace game {

class RewardedAdDiamond_demo : public PersistentRewardedAd {
  QF_COMPONENT(RewardedAdDiamond_demo)
 public:
  RewardedAdDiamond_demo();

  static inline engine::Handle<RewardedAdDiamond_demo> Instance;

  void Awake() override;
};

}  // namespace game
