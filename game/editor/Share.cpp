/*
 * Hands the user's level text to the installed share sheet when the button is pressed. Start hooks
 * the button to ShareAllText, which starts the routine unless isProcessing is set; the routine
 * reads the text, opens the sheet, then waits until isFocus is true. Notes go through ShowNote,
 * which schedules NoteHide by name.
 */
#include "game/editor/Share.h"

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/editor/ShareSheet.h"

namespace game {

namespace {
constexpr float kNoteSeconds = 2.5f;
}

void Share::RegisterOperations() {
  Expose("ShareAllText", &Share::ShareAllText);
  ExposeRoutine("ShareTextInAnroid", &Share::ShareTextInAnroid);
  Expose("NoteHide", &Share::NoteHide);
}

void Share::Start() {
  if (engine::Button* b = shareButton.get()) {
    // The callback holds a handle, so a click after this component is gone does nothing.
    engine::Handle<Share> self(this);
    b->onClick.push_back([self] {
      if (Share* s = self.get()) s->ShareAllText();
    });
  }
  if (noteTxt) noteTxt->gameObject().SetActive(false);
}

void Share::OnApplicationFocus(bool focus) { isFocus = focus; }

void Share::ShareAllText() {
  if (!isProcessing) StartCoroutine(ShareTextInAnroid());
}

std::string Share::SharedText() const {
  const auto file = DataWriteRead::kMyLevelsFile;
  if (allText) return DataWriteRead::ReadAllString(file);
  // A level number with no line in the file gives an empty text.
  return DataWriteRead::ReadMylevelString(engine::Prefs().GetInt(keys::kTempMyLevel, 1), file).value_or(std::string());
}

engine::Routine Share::ShareTextInAnroid() {
  std::string text;
  try {
    text = SharedText();
  } catch (const engine::StorageError& e) {
    engine::Log(std::string("share: ") + e.what());
    ShowNote("Your levels could not be read");
    co_return;
  }
  // Set only after the read succeeded, so a failed read leaves the button shown and a new press
  // possible.
  isProcessing = true;
  if (shareButton) shareButton->gameObject().SetActive(false);
  if (ShareSheet* sheet = InstalledShareSheet()) {
    ShowNote(sheet->Open(text, kShareTitle));
  }
  // The sheet takes the focus while it is open; the share is over once the
  // app has it back.
  engine::WaitUntil focusBack{[this] { return isFocus; }};
  co_await focusBack;
  isProcessing = false;
  if (shareButton) shareButton->gameObject().SetActive(true);
}

void Share::ShowNote(std::string note) {
  if (note.empty() || !noteTxt) return;
  noteTxt->text = std::move(note);
  noteTxt->gameObject().SetActive(true);
  // Drops an earlier note's pending hide, which would cut this one short.
  CancelInvoke();
  Invoke("NoteHide", kNoteSeconds);
}

void Share::NoteHide() {
  if (noteTxt) noteTxt->gameObject().SetActive(false);
}

}  // namespace game
