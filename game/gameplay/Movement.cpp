/*
 * Passes direction presses to the MoveControl on the same object and sets which of the four
 * buttons can be used. Start finds MoveControl and GameManager; without a MoveControl the moves do
 * nothing.
 */
#include "game/gameplay/Movement.h"

#include "engine/World.h"
#include "game/gameplay/MoveControl.h"
#include "game/play/GameManager.h"

namespace game {

void Movement::RegisterOperations() {
  Expose("MoveLeft", &Movement::MoveLeft);
  Expose("MoveRight", &Movement::MoveRight);
  Expose("MoveUp", &Movement::MoveUp);
  Expose("MoveDown", &Movement::MoveDown);
  Expose("ButtonsStatus", &Movement::ButtonsStatus);
  Expose("ButtonsActive", &Movement::ButtonsActive);
}

void Movement::Start() {
  moveControl = gameObject().GetComponent<MoveControl>();
  gameManager = engine::W().FindObjectOfType<GameManager>();
}

void Movement::MoveLeft() {
  if (moveControl) moveControl->PlayerMove(DirectionName::Left);
}
void Movement::MoveRight() {
  if (moveControl) moveControl->PlayerMove(DirectionName::Right);
}
void Movement::MoveUp() {
  if (moveControl) moveControl->PlayerMove(DirectionName::Up);
}
void Movement::MoveDown() {
  if (moveControl) moveControl->PlayerMove(DirectionName::Down);
}

// Once the game is over the buttons keep their state, but the last clicked one is still disabled.
// Otherwise, with status true and number 2, buttons 0, 1 and 3 become usable and 2 does not; -1
// exempts none.
void Movement::ButtonsStatus(bool status, int lastClickButtonNumber) {
  if (!gameManager || !gameManager->gameOver)
    for (auto& b : buttons)
      if (b) b->interactable = status;
  if (lastClickButtonNumber >= 0 && lastClickButtonNumber < static_cast<int>(buttons.size()))
    if (auto& b = buttons[static_cast<std::size_t>(lastClickButtonNumber)]) b->interactable = false;
}

void Movement::ButtonsActive(int activeButtonIndex) {
  for (auto& b : buttons)
    if (b) b->interactable = false;
  // An index outside the array, such as -1, leaves the whole row disabled.
  if (activeButtonIndex >= 0 && activeButtonIndex < static_cast<int>(buttons.size()))
    if (auto& b = buttons[static_cast<std::size_t>(activeButtonIndex)]) b->interactable = true;
}

}  // namespace game
