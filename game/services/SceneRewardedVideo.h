#pragma once
// What the scene's heart and diamond reward videos share: a placement of the
// video network behind the same button as the partner primary object. The
// network makes the placement ready by itself, after every view too; the
// heart and the diamond object each follow its notifications in their own
// way.

#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/services/VideoAdNetwork.h"

namespace game {

class GameManager;

class SceneRewardedVideo : public engine::Component, public services::VideoAdListener {
 public:
  std::string gameId;
  engine::Handle<engine::Button> myButton;
  std::string myPlacementId;
  engine::Handle<GameManager> gameManager;

  void RegisterOperations() override;
  void OnDestroy() override;

  void RequestRewardAd();
  void ShowRewardedVideo();
  bool ISReadyAd();

 protected:
  explicit SceneRewardedVideo(std::string placementId);
  // A copy keeps the set-up (game id, button, placement), not what its
  // original looked up in its scene.
  SceneRewardedVideo(const SceneRewardedVideo& other);
  // A view of this object's placement watched to the end: the only one that
  // earns the reward.
  bool EarnsReward(const std::string& placementId, services::ShowResult result) const;
};

}  // namespace game
