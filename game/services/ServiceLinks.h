#pragma once
// Small pieces the service controllers share: handlers bound to a component
// that stop answering once it is gone, and the reward grants.

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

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

}  // namespace services
}  // namespace game
