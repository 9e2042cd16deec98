#pragma once
// The two ways between the editor and its test scene that an interstitial
// advertisement may stand in front of: the editor's test button (to "04Test")
// and the test scene's save (back to "03Create").
//
// This is the one place that decides it: with an interstitial ready on the
// host that lives through scene changes, the advertisement shows here, the
// host is told which scene to open, and it loads that scene once the
// advertisement closes; with none ready the scene loads at once.

namespace game {

enum class EditorExit {
  Test,       // the editor's test button: "04Test"
  AfterSave,  // the test scene's save: "03Create"
};

void LeaveForEditorScene(EditorExit exit);

}  // namespace game
