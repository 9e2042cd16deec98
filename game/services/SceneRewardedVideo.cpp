/*
 * Puts a video placement behind a scene's reward button. RequestRewardAd registers this object as
 * a listener and sets the button from the current readiness, ShowRewardedVideo plays the placement
 * if it is ready, and EarnsReward lets derived classes pick out the finish notification that
 * counts.
 */
#include "game/services/SceneRewardedVideo.h"

#include <utility>

#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

SceneRewardedVideo::SceneRewardedVideo(std::string placementId)
    : gameId(Ids().videoGameId), myPlacementId(std::move(placementId)) {}

// Registration goes by address, so a copy has to make its own through RequestRewardAd.
SceneRewardedVideo::SceneRewardedVideo(const SceneRewardedVideo& other)
    : engine::Component(other),
      services::VideoAdListener(),
      gameId(other.gameId),
      myButton(other.myButton),
      myPlacementId(other.myPlacementId) {}

void SceneRewardedVideo::RegisterOperations() {
  Expose("RequestRewardAd", &SceneRewardedVideo::RequestRewardAd);
  Expose("ShowRewardedVideo", &SceneRewardedVideo::ShowRewardedVideo);
}

// Registering again is harmless: the network tells a listener once.
void SceneRewardedVideo::RequestRewardAd() {
  Video().AddListener(this);
  Video().Initialize(gameId, false);
  bool ready = Video().IsReady(myPlacementId);
  if (myButton) myButton->interactable = ready;
}

void SceneRewardedVideo::ShowRewardedVideo() {
  if (Video().IsReady(myPlacementId)) Video().Show(myPlacementId);
}

bool SceneRewardedVideo::ISReadyAd() { return Video().IsReady(myPlacementId); }

bool SceneRewardedVideo::EarnsReward(const std::string& placementId, ShowResult result) const {
  return result == ShowResult::Finished && placementId == myPlacementId;
}

// The network was given this raw pointer, so it is withdrawn before the object goes.
void SceneRewardedVideo::OnDestroy() { Video().RemoveListener(this); }

}  // namespace game
