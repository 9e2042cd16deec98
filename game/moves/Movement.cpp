#include "game/moves/Movement.h"

#include <algorithm>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/moves/MoveControl.h"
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
  // A press on a direction button that is off right now may still be kept.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (auto& b = buttons[i]) b->onRefused.push_back([this, i] { return KeepPress(static_cast<int>(i)); });
}

bool Movement::KeepPress(int index) {
  const bool sliding = moveControl && moveControl->moving();
  const bool decided = gameManager && gameManager->gameOver;
  if (!sliding || decided || keptCount_ >= kKeptPresses) return false;
  kept_[static_cast<std::size_t>(keptCount_++)] = index;
  return true;
}

bool Movement::PressDirection(int index) {
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  engine::Button* b = buttons[static_cast<std::size_t>(index)].get();
  if (!b || !engine::UI::Visible(b->gameObject())) return false;
  if (engine::UI::Pressable(b->gameObject())) {
    b->Push();
    return true;
  }
  return b->Refuse();
}

void Movement::PlayKeptPress() {
  if (keptCount_ == 0) return;
  const int index = kept_[0];
  std::copy(kept_.begin() + 1, kept_.begin() + keptCount_, kept_.begin());
  --keptCount_;
  // Once the play is decided the kept presses have nothing left to do.
  if (gameManager && gameManager->gameOver) {
    keptCount_ = 0;
    return;
  }
  // The move this press starts calls back here when it ends. A refused one
  // shakes, and what was typed after it would play another sequence.
  if (!PressDirection(index)) keptCount_ = 0;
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

void Movement::ButtonsStatus(bool status, int lastClickButtonNumber) {
  // Each handle asked once: the move routine calls this twice a move.
  const GameManager* rules = gameManager.get();
  const bool open = !rules || !rules->gameOver;
  const auto& live = Live();
  for (std::size_t i = 0; i < live.size(); ++i)
    if (engine::Button* button = live[i]) {
      if (static_cast<int>(i) == lastClickButtonNumber) {
        button->interactable = false;
      } else if (open) {
        button->interactable = status;
      }
    }
}

const std::array<engine::Button*, 4>& Movement::Live() {
  const std::uint64_t now = engine::W().destroys();
  bool same = liveKnown_ && liveAt_ == now;
  for (std::size_t i = 0; same && i < buttons.size(); ++i) same = buttons[i].raw() == liveOf_[i];
  if (!same) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      live_[i] = buttons[i].get();
      liveOf_[i] = buttons[i].raw();
    }
    liveAt_ = now;
    liveKnown_ = true;
  }
  return live_;
}

void Movement::ButtonsActive(int activeButtonIndex) {
  for (auto& b : buttons)
    if (b) b->interactable = false;
  if (activeButtonIndex >= 0 && activeButtonIndex < static_cast<int>(buttons.size()))
    if (auto& b = buttons[static_cast<std::size_t>(activeButtonIndex)]) b->interactable = true;
}

}  // namespace game
