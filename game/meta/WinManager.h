#pragma once
// The menu's reward panels: hearts and diamonds added at once, a "+N" card,
// and the menu reloaded two seconds later to show the new counts.

#include "engine/Object.h"
#include "engine/UI.h"

namespace game {

class MyTimer;
class SoundManager;

class WinManager : public engine::Component {
  QF_COMPONENT(WinManager)
 public:
  engine::Handle<SoundManager> soundManager;
  engine::Handle<MyTimer> timer;
  engine::ObjectRef heartWinPanel;    // child 1 shows the amount
  engine::ObjectRef diamontWinPanel;  // child 1 shows the amount

  void RegisterOperations() override;
  void Start() override;

  void AddHeart(int count);
  void AddDiamont(int count);
  void Refresh();

 private:
  void ShowPanel(const engine::ObjectRef& panel, int count);
};

}  // namespace game
