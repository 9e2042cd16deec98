#pragma once
// The level editor: one working level under construction, sized with plus and
// minus buttons, filled by tapping cells with one of five tools or generated
// at random, tested, and saved; plus the import of shared level text.

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "game/core/BoardGrid.h"
#include "game/core/LevelRecord.h"
#include "game/editor/EditorRules.h"

namespace game {

class SoundManager;
class EnvironmentDesing;
class Solvability;

// The layer named "PlatformObject": the placed objects stand on it, the floor
// tiles do not, and only hits on it are removed.
inline constexpr int kPlatformObjectLayer = 8;
inline constexpr int kDefaultLayer = 0;

class CreateLevel : public engine::Component, public BoardOwner {
  QF_COMPONENT(CreateLevel)
 public:
  int width = kEditorFirstSide;
  int height = kEditorFirstSide;
  int move = kEditorFirstMove;
  int minGrid = kEditorMinSide;
  int maxGrid = kEditorMaxSide;
  int minMove = kEditorMinMove;
  int maxMove = kEditorMaxMove;
  bool doorObjectctStatus = false;
  bool staticObjectctStatus = false;
  bool playerObjectctStatus = false;
  bool enemyObjectctStatus = false;
  bool removeStatus = false;
  engine::Handle<engine::Text> moveTxt;
  engine::Handle<engine::Text> heightTxt;
  engine::Handle<engine::Text> widthTxt;
  engine::Handle<engine::InputField> sharingDataLoadinputField;
  engine::ObjectRef goMyLevels;
  engine::ObjectRef sharingDataLoadPanel;
  BoardGrid grid;
  BoardGrid gridBackground;
  engine::Handle<engine::Text> infoTxt;
  engine::Handle<engine::Text> infoSharingDataLoadTxt;
  engine::ObjectRef particleBoom;
  engine::ObjectRef eventObje;
  int layerMask = (1 << kDefaultLayer) | (1 << kPlatformObjectLayer);
  std::optional<engine::RaycastHit> hit;
  engine::Ray ray;
  engine::Vec3 tempVector3;
  engine::Handle<engine::Camera> cameraMain;
  std::array<engine::Handle<engine::Button>, 5> buttons;  // Door, Static, Player, Remove, Enemy
  engine::Handle<SoundManager> soundManager;
  engine::Handle<EnvironmentDesing> environmentDesing;
  // Under the board: whether the working level can be won, and in how many moves.
  engine::Handle<engine::Text> solvableText;

  void RegisterOperations() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Workspace.
  void LoadData();
  void CameraPosition();
  void GoMyLevelsStatus();
  void AddObjects();
  void DoorAddBtn();
  void StaticAddBtn();
  void PlayerAddBtn();
  void RemoveObjectBtn();
  void EnemyAddBtn();
  void ActiveButtons(int desc, bool status);
  void WidthIncrease();
  void WidthDecrease();
  void HeightIncrease();
  void HeightDecrease();
  void MoveIncrease();
  void MoveDecrease();
  void InfoWrite();
  void CreateEnvironment();
  void NewGridBackground();
  void ResetGrid();
  void ReLoad();
  void SaveGame();
  void GoMenuScene();

  // Generation (AutoCreate.cpp), test play (TestGame.cpp), import (LevelImport.cpp).
  void AutoCreate();
  void TestGame();
  void SharingDataLoadPanel();
  void SaveSharingDataLoad();
  // What the front end pasted into the import box: taken, or refused with
  // the reason in the import's own line.
  void PasteSharingData(const std::string& pasted, bool unreadable);
  void GoMyLevels();

  BoardGrid& BoardObjects() override { return grid; }
  BoardGrid& BoardBackground() override { return gridBackground; }

  // The working level as the board shows it now, objects column by column.
  LevelRecord WorkingLevel() const;
  // Waits in wall time until the solvability search has answered the newest
  // board (the driver's `solvable wait`); false when the time ran out.
  bool WaitForSolvable(std::chrono::milliseconds timeout);

 private:
  void Click();
  void Error();
  void Crash();
  void TapCheck();
  void ToggleTool(bool& flag, int index);
  // The three keys of the working level's size and budget.
  void StoreSize(int w, int h, int m);
  // One press of a size or budget stepper; false when it is out of bounds.
  bool Step(int& value, std::string_view key, int by, int lo, int hi);
  // After a size step: camera, board and solvability follow.
  void Resized();
  void PlaceObject(int x, int z);
  void RemoveObject(engine::GameObject& target, int x, int z);
  bool PointerOverPanel(engine::Vec2 point) const;
  // Asks again whether the board can be won; called on every change to it.
  void BoardChanged();

  // The search behind solvableText, on a worker of its own; shared so the
  // component stays copyable as every component is.
  std::shared_ptr<Solvability> solvable_;
};

}  // namespace game
