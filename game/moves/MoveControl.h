#pragma once
// The move routine: one press slides every figure pass by pass, with exits,
// deaths, the floor markers and the hint.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/PrefStore.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "game/core/BoardGrid.h"
#include "game/core/BoardRule.h"
#include "game/core/PlayerKeys.h"
#include "game/core/Types.h"

namespace game {

class LevelLoad;
class SoundManager;
class GameManager;
class Movement;

class MoveControl : public engine::Component {
  QF_COMPONENT(MoveControl)
 public:
  int width = 0;
  int height = 0;
  int moveValue = 0;
  bool isPlayerExit = false;
  bool isMove = false;
  bool isSleep = false;
  bool startMove = false;
  BoardGrid* grid = nullptr;            // the loader's grids themselves
  BoardGrid* gridBackground = nullptr;
  engine::ObjectRef doorParticle;
  engine::ObjectRef joystickInfo;       // children 0..3: left, right, up, down arrows
  engine::Handle<engine::Button> joystickInfoButton;
  engine::Handle<LevelLoad> levelLoad;
  engine::Handle<SoundManager> soundManager;
  engine::Handle<GameManager> gameManager;
  engine::Handle<Movement> movement;
  std::string moveTxtValue;
  // Made once and reused for every pause.
  engine::WaitForSeconds playerJumpWait{0.02f};
  engine::WaitForSeconds moveSpeed{0.25f};
  engine::Vec3 zVector3{0, 0.12f, 0};

  void RegisterOperations() override;
  void Start() override;

  void PlayerMove(DirectionName direction);
  engine::Routine Move(engine::Vec3 step, DirectionName direction);
  void PlayerExit();
  engine::Routine PlayerExitAnime(engine::ObjectRef figure);
  void LoseControl();
  void IsMove();
  void BackGroundPos(float angle);
  void JoystickInfo();
  void JoystickInfoStart();

  // The figures are sliding: a move routine runs.
  bool moving() const { return moving_; }
  // The hint stopped guiding this play because it could not go on.
  bool hintEnded() const { return hintEnded_; }

 private:
  // A step of a figure in its parent's own terms: the turn and the offset are
  // the same for every figure under the board, so they are worked out once
  // for each heading and kept from move to move rather than per figure (what
  // SetRotation and Translate would each do).
  struct LocalStep {
    float angle = 0;  // the heading it was made for, with the step
    engine::Quat facing;
    engine::Vec3 step;
    // The parent the turn was worked out for; the step itself while none was
    // (no figure's parent), which keeps the test per slide to one compare.
    const void* parent = this;
    engine::Quat parentTurn;  // that parent's turn then
    engine::Quat turn;
    engine::Vec3 offset;

    void Take(engine::GameObject& figure);
    void Learn(const engine::GameObject* under);
    void Recheck();
  };
  // One for each heading. A copy of the controller (a copied object) learns
  // its own afresh, as the parents they name are the original's business.
  struct KeptSteps {
    std::array<LocalStep, 4> byDirection;
    std::uint64_t seenAt = 0;  // World::destroys() when last used
    KeptSteps() = default;
    KeptSteps(const KeptSteps&) {}
    KeptSteps& operator=(const KeptSteps&) { return *this; }
  };
  // The kept step of `direction`, made for `angle` and `step`, and sure to
  // name only a living parent.
  LocalStep& StepFor(DirectionName direction, float angle, engine::Vec3 step);
  // Plays the rule's steps up to the next one the routine waits at (a figure
  // on a door, the end of a pass in which something happened); false once
  // the move is over.
  bool Slide(MoveSteps& steps, LocalStep& stepOf, MoveStep& ruled, engine::GameObject*& leaving);
  // A figure walked into an enemy on `cell`.
  void Die(engine::GameObject& figure, int cell);
  void EndMove(DirectionName direction);
  void KeepRoomForFigures();
  bool AnyDirectionUsable() const;
  void PlayerMoveInt(int direction) { PlayerMove(static_cast<DirectionName>(direction)); }
  void BackGroundPosFloat(float angle) { BackGroundPos(angle); }
  float figureAngle_ = 0;
  KeptSteps keptSteps_;
  // "JoystickInfo", which the end of every move asks.
  engine::KeptPref guidedSetting_{keys::kJoystickInfo};
  bool moving_ = false;
  bool hintEnded_ = false;
};

}  // namespace game
