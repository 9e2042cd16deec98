#include "game/services/BackMenu.h"

#include "engine/Animator.h"
#include "engine/World.h"
#include "game/gameplay/MoveControl.h"
#include "game/play/GameManager.h"

namespace game::services {

namespace {
constexpr int kTestScene = 3;
}

void BackButtonPress(engine::GameObject* backButton, engine::Animator* animator, bool interstitialLoaded) {
  engine::World& w = engine::W();
  auto* moves = w.FindObjectOfType<MoveControl>();
  if (w.ActiveSceneIndex() == kTestScene) {
    w.LoadScene("03Create");
  } else if (moves && moves->startMove) {
    if (animator) animator->SetBool("BackButtonOpen", !animator->GetBool("BackButtonOpen"));
  } else {
    w.LoadScene("01Menu");
  }
  if (!interstitialLoaded && backButton)
    for (int i : kAdEntries)
      if (auto* entry = backButton->child(i)) entry->SetActive(false);
}

void LeaveAsLost() {
  if (auto* gm = engine::W().FindObjectOfType<GameManager>()) {
    gm->moveCount = 0;
    gm->LoseControl(0);
  }
  engine::W().LoadScene("01Menu");
}

}  // namespace game::services
