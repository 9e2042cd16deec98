#include "game/editor/EditorExit.h"

#include "game/services/InterstitialAdHost_demo.h"

namespace game {

void LeaveForEditorScene(EditorExit exit) {
  if (exit == EditorExit::Test) {
    OpenTestThroughInterstitial();
  } else {
    BackToEditorThroughInterstitial();
  }
}

}  // namespace game
