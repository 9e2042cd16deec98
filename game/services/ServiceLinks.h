#pragma once
// Small pieces the service controllers share: handlers bound to a component
// that stop answering once it is gone, the single instances, the reward
// grants and where a closed interstitial leads.

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace game {

class GameManager;
class WinManager;

namespace services {

// `fn` on `self` while `self` lives; nothing after. An ad object may outlive
// the controller that subscribed to it (the network keeps an ad on screen
// alive until it closes).
template <class T, class... A>
std::function<void(A...)> While(T* self, void (T::*fn)(A...)) {
  std::weak_ptr<engine::Component> weak = self->weak_from_this();
  return [weak, self, fn](A... args) {
    auto alive = weak.lock();
    if (alive && alive->alive()) (self->*fn)(args...);
  };
}

// Adds `fn` on `self` as a click listener of `button`.
template <class T>
void OnClick(engine::Button& button, T* self, void (T::*fn)()) {
  button.onClick.push_back(While(self, fn));
}

// Makes `self` the one live instance of its kind, kept through scene
// changes. While another instance lives, `self` destroys its own object
// instead and the answer is false; the first keeps its state.
template <class T>
bool BecomeSingleInstance(T* self, engine::Handle<T>& instance) {
  if (instance && instance.get() != self) {
    engine::W().Destroy(self->gameObject());
    return false;
  }
  instance = self;
  engine::W().DontDestroyOnLoad(self->gameObject());
  return true;
}

inline constexpr int kHeartReward = 5;
inline constexpr int kDiamondReward = 1;
inline constexpr float kRetrySeconds = 5;

// 5 hearts chosen by the active scene: the game and test scenes through the
// play rules' heart routine (run on `runner`), the menu through its reward
// panel.
void GrantHeartsByScene(engine::Component& runner, GameManager* gameManager, WinManager* winManager);
// 1 diamond through the play rules' diamond routine (run on `runner`); in a
// scene without play rules (the menu) through its reward panel, so the
// diamond a player watched for is never lost.
void GrantDiamond(engine::Component& runner, GameManager* gameManager);

// Which button asked for the interstitial that has just closed.
struct InterstitialAsker {
  bool reload = false;
  bool menu = false;
  bool test = false;
  bool save = false;
};
// Where a closed interstitial leads: the first asker set, in this order,
// decides (the active scene again, "01Menu", "04Test", "03Create"); with
// none set it leads nowhere.
void LoadSceneAfterInterstitial(const InterstitialAsker& asked);

}  // namespace services
}  // namespace game
