#pragma once
// The short note that tells the player their progress could not be saved
// (a full disk, a store that may not be written, one set aside as damaged).
// It lies over whatever scene is open for a few seconds, once for each run
// of failed writes; the game plays on from what it shows.

#include <string>

#include "engine/Object.h"

namespace game {

class SaveNote : public engine::Component {
  QF_COMPONENT(SaveNote)
 public:
  static constexpr float kShownSeconds = 4;
  static inline engine::Handle<SaveNote> Instance;

  void RegisterOperations() override;
  void Awake() override;
  void Update() override;
  void Show(const std::string& note);
  void Hide();

 private:
  engine::ObjectRef card_;
};

// Starts the note's watch for the run; a second call keeps the first one.
void StartSaveNote();

}  // namespace game
