#pragma once
// The two ways between the editor and its test scene that an interstitial
// advertisement may stand in front of: the editor's test button (to "04Test")
// and the test scene's save (back to "03Create").
//
// Today both go straight to their scene. This is the one place that decides
// it: when an interstitial host exists, it shows a ready advertisement here,
// marks which scene to open, and loads that scene once the advertisement
// closes; with none ready it loads the scene at once, as now.

namespace game {

enum class EditorExit {
  Test,       // the editor's test button: "04Test"
  AfterSave,  // the test scene's save: "03Create"
};

void LeaveForEditorScene(EditorExit exit);

}  // namespace game
