#pragma once
// The per-scene heart reward: one rewarded ad of the primary network behind
// the scene's heart reward button, with the video network's heart placement
// as the fallback when no ad is loaded.

#include <memory>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/services/AdNetwork.h"

namespace game {

class GameManager;
class WinManager;
class VideoAdRewardHeart;

class RewardedAdHeart : public engine::Component {
  QF_COMPONENT(RewardedAdHeart)
 public:
  std::shared_ptr<services::RewardedAd> rewardedAd;
  engine::Handle<engine::Button> myButton;
  bool isAdLoad = false;
  engine::Handle<GameManager> gameManager;
  engine::Handle<VideoAdRewardHeart> videoAdRewardHeart;
  engine::Handle<WinManager> winManager;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;

  void RequestReward();
  void RewardedAdShow();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const services::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const services::AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const services::Reward& reward);
};

}  // namespace game
