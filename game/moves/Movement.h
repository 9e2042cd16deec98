#pragma once
// The four direction buttons.

#include <array>
#include <cstdint>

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

  // Presses kept while the figures slide, played in order, one a move.
  static constexpr int kKeptPresses = 8;

  // A person's press of direction `index` (button, key or swipe): played when
  // its button is usable; kept in order while the figures slide (up to
  // kKeptPresses); else refused (the button shakes). True when played or kept.
  bool PressDirection(int index);
  // The first press kept, played now that the move before it has ended, if
  // its button is usable; else refused with a shake, and the presses after
  // it are dropped, since they were meant to follow it. The move routine
  // calls it at its end.
  void PlayKeptPress();
  int keptPresses() const { return keptCount_; }

 private:
  bool KeepPress(int index);
  // The buttons themselves, asked of their handles again only once an object
  // has been destroyed anywhere or a handle was given another button: the
  // move routine sets them twice a move.
  const std::array<engine::Button*, 4>& Live();
  std::array<engine::Button*, 4> live_{};
  std::array<const engine::Button*, 4> liveOf_{};  // the handles' targets then
  std::uint64_t liveAt_ = 0;
  bool liveKnown_ = false;
  std::array<int, kKeptPresses> kept_{};  // directions in the order pressed
  int keptCount_ = 0;
};

}  // namespace game
