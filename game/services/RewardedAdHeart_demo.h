#pragma once
// The heart reward that lives through scene changes: one rewarded ad that
// the scene's AdsAndShopBtnManager shows from its heart button, and that the
// play rules and the heart countdown open by themselves.

#include "game/services/PersistentRewardedAd.h"

namespace game {

class RewardedAdHeart_demo : public PersistentRewardedAd {
  QF_COMPONENT(RewardedAdHeart_demo)
 public:
  RewardedAdHeart_demo();

  static inline engine::Handle<RewardedAdHeart_demo> Instance;

  void Awake() override;
};

}  // namespace game
