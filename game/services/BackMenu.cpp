/*
 * Decides where a back press leads from the active scene and whether a first move was made, and
 * ends a level as lost on the way to the menu.
 */
#include "game/services/BackMenu.h"

#include "engine/Animator.h"
#include "engine/World.h"
#include "game/core/SceneIds.h"
#include "game/moves/MoveControl.h"
#include "game/play/GameManager.h"

namespace game::services {

namespace {
}

void BackButtonPress(engine::GameObject* backButton, engine::Animator* animator, bool interstitialLoaded) {
  engine::World& w = engine::W();
  auto* moves = w.FindObjectOfType<MoveControl>();
  if (w.ActiveSceneIndex() == kTestScene) {
    w.LoadScene(kCreateSceneName);
  } else if (moves && moves->startMove) {
    if (animator) animator->SetBool("BackButtonOpen", !animator->GetBool("BackButtonOpen"));
  } else {
    w.LoadScene(kMenuSceneName);
  }
  // Runs whichever branch was taken. Children 2 and 4 are switched off, a position without a child
  // is skipped, and nothing here switches them on again.
  if (!interstitialLoaded && backButton)
    for (int i : kAdEntries)
      if (auto* entry = backButton->child(i)) entry->SetActive(false);
}

void LeaveAsLost() {
  if (auto* gm = engine::W().FindObjectOfType<GameManager>()) {
    gm->moveCount = 0;
    gm->LoseControl(0);
  }
  engine::W().LoadScene(kMenuSceneName);
}

}  // namespace game::services
