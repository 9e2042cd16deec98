#pragma once
// The menu's level selector: the counter, the arrows with press-and-hold
// stepping, the start button, and the heart check that swaps the start button
// for the advertisement panel while no hearts are left.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

class MyTimer;
class SoundManager;

class Levels : public engine::Component {
  QF_COMPONENT(Levels)
 public:
  int levelActive = 0;
  int levelCount = 0;
  int levelMaks = 0;
  bool nextLevel = false;
  bool previewLevel = false;
  engine::Handle<engine::Text> levelValueTxt;
  engine::Handle<engine::Button> levelNextBtn;
  engine::Handle<engine::Button> levelPreviewBtn;
  engine::Handle<engine::Button> startGameBtn;
  engine::ObjectRef adsPanel;
  engine::Handle<MyTimer> timer;
  engine::Handle<SoundManager> soundManager;

  void RegisterOperations() override;
  void Start() override;

  void LevelValueWrite();
  void LevelNext();
  void LevelNextFalse();
  void LevelPreview();
  void LevelPreviewFalse();
  void StartGame();
  void HeartStatue();

 private:
  engine::Routine NextSteps();
  engine::Routine PreviewSteps();
  void Click();
  engine::WaitForSeconds stepWait_{0.15f};
};

}  // namespace game
