#pragma once
// The four direction buttons.

#include <array>

#include "engine/Object.h"
#include "engine/UI.h"

namespace game {

class GameManager;
class MoveControl;

class Movement : public engine::Component {
  QF_COMPONENT(Movement)
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<MoveControl> moveControl;
  std::array<engine::Handle<engine::Button>, 4> buttons;  // index = direction

  void RegisterOperations() override;
  void Start() override;
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void ButtonsStatus(bool status, int lastClickButtonNumber);
  void ButtonsActive(int activeButtonIndex);

  // A person's press of direction `index` (button, key or swipe): played when
  // its button is usable; kept, one press deep, while the figures slide; else
  // refused (the button shakes). True when played or kept.
  bool PressDirection(int index);
  // The press kept during the move that just ended, played now if its button
  // is usable, else refused. The move routine calls it at its end.
  void PlayKeptPress();
  int keptPress() const { return keptPress_; }

 private:
  bool KeepPress(int index);
  int keptPress_ = -1;  // direction kept during a slide, -1 for none
};

}  // namespace game
