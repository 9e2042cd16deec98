#pragma once
// The share button: hands the user's level text to the system's share sheet
// and stays hidden until the app has the focus back.

#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

class Share : public engine::Component {
  QF_COMPONENT(Share)
 public:
  engine::Handle<engine::Button> shareButton;
  bool allText = true;  // all of the user's levels; false: the one being played
  bool isFocus = true;
  bool isProcessing = false;
  // Where the front end's note shows ("Copied 3 levels"); hides again later.
  engine::Handle<engine::Text> noteTxt;

  void RegisterOperations() override;
  void Start() override;
  void OnApplicationFocus(bool focus) override;

  void ShareAllText();
  engine::Routine ShareTextInAnroid();
  void NoteHide();

  // The text a share hands on now.
  std::string SharedText() const;
  // Shows a note in the share note's place for a few seconds (a share's
  // outcome, or a write of the scene that failed).
  void ShowNote(std::string note);
};

}  // namespace game
