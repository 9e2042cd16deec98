/*
 * Stores the reward first, then plays the win sound, shows the panel and books a reload of the
 * active scene, so the count is already written when the scene loads again.
 */
#include "game/meta/WinManager.h"

#include "engine/Format.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/PlayerKeys.h"
#include "game/meta/MyTimer.h"
#include "game/sound/SoundManager.h"

namespace game {

void WinManager::RegisterOperations() {
  Expose("AddHeart", &WinManager::AddHeart);
  Expose("AddDiamont", &WinManager::AddDiamont);
  // The delayed calls below name this method by string, so the two must match.
  Expose("Refresh", &WinManager::Refresh);
}

void WinManager::Start() {
  soundManager = SoundManager::Instance;
  timer = gameObject().GetComponent<MyTimer>();
}

void WinManager::AddHeart(int count) {
  // MyTimer::Update calls in here on each frame that finds timerStart set and no time left; unless
  // cleared, the refill would be paid again every frame until the reload.
  if (timer) {
    timer->totalTime = 0;
    timer->timerStart = false;
  }
  auto& p = engine::Prefs();
  engine::AddInt(p, keys::kHeart, count);
  if (soundManager) soundManager->SoundPlayWin();
  ShowPanel(heartWinPanel, count);
  Invoke("Refresh", 2);
}

void WinManager::AddDiamont(int count) {
  auto& p = engine::Prefs();
  engine::AddInt(p, keys::kDiamond, count);
  if (soundManager) soundManager->SoundPlayWin();
  ShowPanel(diamontWinPanel, count);
  Invoke("Refresh", 2);
}

void WinManager::ShowPanel(const engine::ObjectRef& panel, int count) {
  // Without a panel the reward and the reload still go ahead.
  if (!panel) return;
  if (engine::GameObject* amount = panel->child(1))
    if (auto* t = amount->GetComponent<engine::Text>()) t->text = "+" + engine::Format::Plain(count);
  panel->SetActive(true);
}

void WinManager::Refresh() { engine::W().LoadScene(engine::W().ActiveSceneName()); }

}  // namespace game
