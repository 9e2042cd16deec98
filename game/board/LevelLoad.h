#pragma once
// Picks the level to play, builds its board and hands the budget and the
// figure count to the play rules.

#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/core/BoardGrid.h"

namespace game {

class GameManager;
class EnvironmentDesing;

class LevelLoad : public engine::Component, public BoardOwner {
  QF_COMPONENT(LevelLoad)
 public:
  int width = 0;
  int height = 0;
  int moveCount = 0;
  int playerCount = 0;
  int pageIndex = 0;
  engine::Handle<engine::Text> infoText;
  std::string autoValue;
  BoardGrid grid;
  BoardGrid gridBackground;
  engine::ObjectRef deletedLevelBtn;
  engine::ObjectRef deleteConfirm;  // "Delete this level?", asked before the trash acts
  engine::ObjectRef relaodLevelBtn;
  engine::ObjectRef shareLevelBtn;
  engine::Handle<GameManager> gameManager;
  engine::Handle<EnvironmentDesing> environmentDesing;

  void RegisterOperations() override;
  void Start() override;
  void LevelDataRead();
  void DeleteConfirm();
  void DeleteConfirmClose();

  BoardGrid& BoardObjects() override { return grid; }
  BoardGrid& BoardBackground() override { return gridBackground; }

 private:
  void BuildBoard(const std::string& record);
  void Unreadable(bool ownLevel);
  void FileUnreadable(bool ownLevel);
};

// Centres the camera over the board's columns.
class CameraPos : public engine::Component {
  QF_COMPONENT(CameraPos)
 public:
  engine::Handle<LevelLoad> levelLoad;
  float width = 0;
  engine::ObjectRef cam;
  void Start() override;
};

// A random tint for its object.
class RandomColor : public engine::Component {
  QF_COMPONENT(RandomColor)
 public:
  void Start() override;
};

// Removes a short-lived object after a while.
class Destory : public engine::Component {
  QF_COMPONENT(Destory)
 public:
  float destoryTime = 3.0f;
  void Start() override;
};

}  // namespace game
