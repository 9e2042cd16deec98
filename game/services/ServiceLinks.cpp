/*
 * Pays out a watched ad's reward and picks the scene to load after an interstitial. A grant goes
 * to one receiver: a coroutine of the play rules, run on the caller's component, or a direct call
 * on the reward panel. With no receiver it only logs.
 */
#include "game/services/ServiceLinks.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/SceneIds.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"

namespace game::services {

namespace {
}

void GrantHeartsByScene(engine::Component& runner, GameManager* gameManager, WinManager* winManager) {
  // The scene alone picks the receiver: outside the menu a reward panel is no fallback for missing
  // play rules, nor the reverse in the menu.
  if (engine::W().ActiveSceneIndex() != kMenuScene) {
    if (gameManager) {
      runner.StartCoroutine(gameManager->AddHeartShow(0, kHeartReward));
      return;
    }
  } else if (winManager) {
    winManager->AddHeart(kHeartReward);
    return;
  }
  engine::Log("rewarded hearts: no play rules or reward panel in this scene to grant them");
}

void GrantDiamond(engine::Component& runner, GameManager* gameManager) {
  if (gameManager) {
    runner.StartCoroutine(gameManager->AddDiamondShow(0, kDiamondReward));
    return;
  }
  if (auto* win = engine::W().FindObjectOfType<WinManager>()) {
    win->AddDiamont(kDiamondReward);
    return;
  }
  engine::Log("rewarded diamond: no play rules or reward panel in this scene to grant it");
}

void LoadSceneAfterInterstitial(const InterstitialAsker& asked) {
  engine::World& w = engine::W();
  if (asked.reload) {
    w.LoadScene(w.ActiveSceneName());
  } else if (asked.menu) {
    w.LoadScene(kMenuSceneName);
  } else if (asked.test) {
    w.LoadScene(kTestSceneName);
  } else if (asked.save) {
    w.LoadScene(kCreateSceneName);
  }
}

}  // namespace game::services
