#include "game/moves/MoveControl.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/Animator.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"
#include "game/core/PlayOutcome.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/moves/Movement.h"
#include "game/sound/SoundManager.h"
#include "game/play/GameManager.h"

namespace game {

namespace {
// The win or the loss starts a few counter routines and delayed calls of its
// own (score, hearts, panels) that share the lists with the move's.
constexpr int kOutcomeRoom = 8;

// A figure's turn for its heading: the four of the moves are worked out once.
engine::Quat FacingOf(float angle) {
  static const std::array<std::pair<float, engine::Quat>, 4> kFacings = [] {
    std::array<std::pair<float, engine::Quat>, 4> facings;
    const float angles[] = {-90, 90, 0, 180};
    for (std::size_t i = 0; i < facings.size(); ++i) facings[i] = {angles[i], engine::Quat::Euler(0, angles[i], 0)};
    return facings;
  }();
  for (const auto& [heading, turn] : kFacings)
    if (heading == angle) return turn;
  return engine::Quat::Euler(0, angle, 0);
}
}  // namespace

[[gnu::always_inline]] inline void MoveControl::LocalStep::Take(engine::GameObject& figure) {
  if (figure.parent() != parent) Learn(figure.parent());
  figure.localRotation = turn;
  figure.localPosition += offset;
}

[[gnu::noinline]] void MoveControl::LocalStep::Learn(const engine::GameObject* under) {
  parent = under;
  parentTurn = under ? under->rotation() : engine::Quat{};
  const engine::Quat back = parentTurn.Inverse();
  turn = under ? back * facing : facing;
  offset = under ? back.Rotate(step) : step;
}

// After a wait the board may have been turned: the turn is worked out again
// if so.
[[gnu::always_inline]] inline void MoveControl::LocalStep::Recheck() {
  if (parent == this || parent == nullptr) return;
  // Bit for bit: a turn that reads the same is the same (and one that only
  // looks different is worked out again, to the same answer). A parent at
  // the top, as the board is, has its own turn for its world turn.
  const auto* under = static_cast<const engine::GameObject*>(parent);
  const engine::Quat now = under->parent() ? under->rotation() : under->localRotation;
  if (std::memcmp(&now, &parentTurn, sizeof now) != 0) parent = this;
}

MoveControl::LocalStep& MoveControl::StepFor(DirectionName direction, float angle, engine::Vec3 step) {
  LocalStep& kept = keptSteps_.byDirection[static_cast<std::size_t>(direction) % 4];
  // A parent destroyed since the last move may have left its address to
  // another object: the turn is learnt again then.
  const std::uint64_t now = engine::W().destroys();
  const bool same = kept.angle == angle && kept.step.x == step.x && kept.step.y == step.y && kept.step.z == step.z;
  if (keptSteps_.seenAt != now) {
    for (LocalStep& each : keptSteps_.byDirection) each.parent = &each;
    keptSteps_.seenAt = now;
  }
  if (!same) {
    kept.angle = angle;
    kept.facing = FacingOf(angle);
    kept.step = step;
    kept.parent = &kept;
  }
  kept.Recheck();  // the board may have been turned since
  return kept;
}

void MoveControl::RegisterOperations() {
  Expose("PlayerMove", &MoveControl::PlayerMoveInt);
  Expose("PlayerExit", &MoveControl::PlayerExit);
  Expose("LoseControl", &MoveControl::LoseControl);
  Expose("IsMove", &MoveControl::IsMove);
  Expose("BackGroundPos", &MoveControl::BackGroundPosFloat);
  Expose("JoystickInfo", &MoveControl::JoystickInfo);
  Expose("JoystickInfoStart", &MoveControl::JoystickInfoStart);
}

void MoveControl::Start() {
  startMove = false;
  soundManager = SoundManager::Instance;
  gameManager = engine::W().FindObjectOfType<GameManager>();
  movement = gameObject().GetComponent<Movement>();
  levelLoad = gameObject().GetComponent<LevelLoad>();
  if (levelLoad) {
    grid = &levelLoad->grid;
    gridBackground = &levelLoad->gridBackground;
    width = levelLoad->width;
    height = levelLoad->height;
  }
  KeepRoomForFigures();
  if (doorParticle) {
    engine::GameObject& t = *doorParticle;
    doorParticle = &engine::W().Instantiate(t, t.position(), t.rotation(), t.parent());
  }
  moveTxtValue.clear();

  // The first built-in levels play their solution for the user.
  auto& prefs = engine::Prefs();
  if (engine::W().ActiveSceneIndex() == kGameScene && prefs.GetInt(keys::kMyGame) == 0 &&
      prefs.GetInt(keys::kLevel, 1) <= kFreeGuidedLevels) {
    prefs.SetInt(keys::kJoystickInfo, 1);
    JoystickInfo();
  } else {
    prefs.SetInt(keys::kJoystickInfo, 0);
  }
}

void MoveControl::PlayerMove(DirectionName direction) {
  engine::Vec3 step;
  float markerAngle = 0;
  switch (direction) {
    case DirectionName::Left: step = {-1, 0, 0}, figureAngle_ = -90, markerAngle = 180; break;
    case DirectionName::Right: step = {1, 0, 0}, figureAngle_ = 90, markerAngle = 0; break;
    case DirectionName::Up: step = {0, 0, 1}, figureAngle_ = 0, markerAngle = 90; break;
    case DirectionName::Down: step = {0, 0, -1}, figureAngle_ = 180, markerAngle = -90; break;
    default: return;
  }
  StartCoroutine(Move(step, direction));
  BackGroundPos(markerAngle);
}

engine::Routine MoveControl::Move(engine::Vec3 step, DirectionName direction) {
  startMove = true;
  moving_ = true;
  if (Movement* buttons = movement.get()) buttons->ButtonsStatus(false, 0);
  isPlayerExit = false;
  isMove = false;
  isSleep = false;
  // The move is paid before anything moves.
  if (GameManager* rules = gameManager.get()) {
    rules->moveCount -= 1;
    rules->MoveCountWrite();
  }

  if (!grid) {
    EndMove(direction);
    co_return;
  }
  // The rule decides every step and has written it into the grid's kinds by
  // the time it is reported; the routine moves the objects to match, with
  // the waits, sounds and calls of each. Between two waits that is plain
  // code (Slide), which the compiler keeps in registers as it cannot keep a
  // routine's own state.
  LocalStep& stepOf = StepFor(direction, figureAngle_, step);
  MoveStep ruled;
  engine::GameObject* figure = nullptr;
  for (MoveSteps steps(grid->kinds(), direction, width, height); Slide(steps, stepOf, ruled, figure);) {
    if (ruled.action == CellAction::Exit) {
      engine::ObjectRef leaving = figure;
      co_await moveSpeed;
      stepOf.Recheck();
      if (leaving) StartCoroutine(PlayerExitAnime(leaving));
      PlayerExit();
      grid->ClearObject(ruled.source);
      continue;
    }
    // The end of a pass in which something happened.
    isSleep = true;
    if (SoundManager* sounds = isMove ? soundManager.get() : nullptr) sounds->SoundPlayRun();
    co_await moveSpeed;
    stepOf.Recheck();
    isSleep = false;
  }

  EndMove(direction);
}

bool MoveControl::Slide(MoveSteps& walk, LocalStep& stepOf, MoveStep& ruled, engine::GameObject*& leaving) {
  BoardGrid& cells = *grid;
  engine::GameObject* figure = nullptr;
  // An object destroyed since it was placed counts as an empty cell, as the
  // grid always read it. While nothing has been destroyed since the grid was
  // last found all alive, there is nothing to ask. The rule asks about each
  // step's figure before its target, and the answer is kept, so that each
  // figure is looked up once.
  bool alive = cells.AllAlive();
  engine::ObjectRef* const objects = cells.objects();
  const auto gone = [objects, &figure, &alive](int cell, CellKind kind) __attribute__((always_inline)) {
    const engine::ObjectRef& held = objects[cell];
    engine::GameObject* object = alive ? held.raw() : held.get();
    if (kind == CellKind::Player) figure = object;
    return object == nullptr;
  };
  const auto take = [&](const MoveStep& step) __attribute__((always_inline)) {
    switch (step.action) {
      case CellAction::Move:
        stepOf.Take(*figure);
        BoardGrid::Carry(objects, step.target, step.source);
        isMove = true;
        return true;
      case CellAction::Death:
        stepOf.Take(*figure);
        Die(*figure, step.source);
        alive = cells.AllAlive();  // the loss it may bring can destroy things
        return true;
      case CellAction::Exit:
        stepOf.Take(*figure);  // onto the door; the routine waits before it leaves
        leaving = figure;
        ruled = step;
        return false;
      case CellAction::None: break;
    }
    ruled = step;
    return !step.eventful;  // the end of a pass in which something happened
  };
  return walk.Walk(gone, take);
}

[[gnu::cold]] void MoveControl::Die(engine::GameObject& figure, int cell) {
  if (auto* anim = figure.GetComponent<engine::Animator>()) anim->SetBool("PlayerDeath", true);
  LoseControl();
  grid->ClearObject(cell);
}

void MoveControl::EndMove(DirectionName direction) {
  if (isMove || isPlayerExit) {
    JoystickInfo();
    if (joystickInfoButton) joystickInfoButton->interactable = false;
    moveTxtValue += DirectionLetter(direction);
    if (GameManager* rules = gameManager.get()) rules->LoseControl(0);
  } else {
    // Nothing moved or left: the move is given back.
    if (gameManager) {
      gameManager->moveCount += 1;
      gameManager->MoveCountWrite();
    }
    if (soundManager) soundManager->SoundPlayError();
  }
  const bool guided = guidedSetting_.Get() != 0 && !hintEnded_;
  // A hint that cannot go on (its letters ran out before the win, a letter
  // names no direction, or the hinted move moved nothing) would leave every
  // button off for good: the guidance ends and the buttons come back. The key
  // stays as it is, so a paid hint still earns no score.
  const GameManager* rules = gameManager.get();
  const bool decided = rules && rules->gameOver;
  if (guided && !decided && !AnyDirectionUsable()) {
    hintEnded_ = true;
    if (joystickInfo) joystickInfo->SetActive(false);
  }
  Movement* buttons = movement.get();
  if (buttons && (!guided || hintEnded_)) buttons->ButtonsStatus(true, static_cast<int>(direction));
  moving_ = false;
  if (buttons) buttons->PlayKeptPress();
}

// Set-up, once a scene: marked cold so that the compiler spends none of
// this file's inlining on it, which it would otherwise take from the scan.
[[gnu::cold]] void MoveControl::KeepRoomForFigures() {
  int figures = 0;
  if (grid)
    for (int z = 0; z < grid->height(); ++z)
      for (int x = 0; x < grid->width(); ++x) figures += grid->kind(x, z) == CellKind::Player;
  // Each figure leaves or dies at most once. A leaving one starts its lift
  // and the figure counter's pulse; a dying one has the budget redrawn on
  // the next frame. Their frames and slots are made now, so that the passes
  // in which figures leave and die allocate nothing.
  engine::KeepFrames(figures, [this] { return PlayerExitAnime({}); });
  if (GameManager* rules = gameManager.get())
    engine::KeepFrames(figures, [rules] { return rules->RemovePlayerShow(0); });
  engine::W().ReserveSchedule(static_cast<std::size_t>(2 * figures + kOutcomeRoom),
                              static_cast<std::size_t>(figures + kOutcomeRoom));
}

bool MoveControl::AnyDirectionUsable() const {
  if (!movement) return false;
  for (const auto& b : movement->buttons)
    if (b && b->interactable) return true;
  return false;
}

void MoveControl::PlayerExit() {
  isPlayerExit = true;
  if (gameManager) gameManager->WinControl(1);
  if (soundManager) soundManager->SoundPlayExit();
}

engine::Routine MoveControl::PlayerExitAnime(engine::ObjectRef figure) {
  if (!figure) co_return;
  if (auto* effect = figure->child(0)) effect->SetActive(true);
  while (figure && figure->position().y < 5.0f) {
    figure->Translate(zVector3);
    co_await playerJumpWait;
  }
}

void MoveControl::LoseControl() {
  if (soundManager) soundManager->SoundPlayCrash();
  if (gameManager) {
    if (!gameManager->gameOver) gameManager->lossReason = GameManager::LossReason::Enemy;
    gameManager->moveCount = 0;
    gameManager->LoseControl(0);
  }
}

void MoveControl::IsMove() {
  if (soundManager) soundManager->SoundPlayRun();
}

void MoveControl::BackGroundPos(float angle) {
  const bool straight = angle == 0 || angle == 90 || angle == 180 || angle == -90;
  const engine::Quat rotation = straight ? engine::Quat::Euler(90, -90, angle) : engine::Quat{};
  if (!gridBackground) return;
  for (int x = 0; x < gridBackground->width(); ++x)
    for (int z = 0; z < gridBackground->height(); ++z)
      if (engine::GameObject* tile = (*gridBackground)(x, z).get())
        if (engine::GameObject* marker = tile->child(0)) marker->SetRotation(rotation);
}

void MoveControl::JoystickInfo() {
  // The setting first: unguided, as most plays are, nothing else is asked.
  const bool guided = !hintEnded_ && guidedSetting_.Get() == 1;
  const LevelLoad* level = guided ? levelLoad.get() : nullptr;
  const std::string_view hint = level ? std::string_view(level->autoValue) : std::string_view();
  if (!guided || hint.empty() || moveValue >= static_cast<int>(hint.size())) {
    if (joystickInfo) joystickInfo->SetActive(false);
    return;
  }
  if (joystickInfo) {
    joystickInfo->SetActive(true);
    for (int i = 0; i < 4; ++i)
      if (auto* arrow = joystickInfo->child(i)) arrow->SetActive(false);
  }
  auto dir = DirectionFromLetter(hint[static_cast<std::size_t>(moveValue)]);
  if (dir && *dir != DirectionName::Center) {
    int index = static_cast<int>(*dir);
    if (joystickInfo)
      if (auto* arrow = joystickInfo->child(index)) arrow->SetActive(true);
    if (movement) movement->ButtonsActive(index);
  }
  moveValue += 1;
}

void MoveControl::JoystickInfoStart() {
  auto& prefs = engine::Prefs();
  if (prefs.GetInt(keys::kDiamond) < kHintPrice || prefs.GetInt(keys::kTempLevel, 1) <= kFreeGuidedLevels) return;
  prefs.SetInt(keys::kJoystickInfo, 1);
  prefs.SetInt(keys::kDiamond, prefs.GetInt(keys::kDiamond) - kHintPrice);
  if (joystickInfoButton) joystickInfoButton->interactable = false;
  if (gameManager) gameManager->DiamondCountWrite();
  JoystickInfo();
}

}  // namespace game
