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
};

}  // namespace game
