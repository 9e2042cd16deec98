#pragma once
// The menu's controller: first-run values and the reset of the player's data,
// the settings panel with its sound and music toggles, the switch between the
// built-in and the own level list, the editor entry, the store link and quit.

#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

namespace game {

class SoundManager;

class MenuManager : public engine::Component {
  QF_COMPONENT(MenuManager)
 public:
  engine::ObjectRef settingPanel;
  engine::ObjectRef settinOpenBtn;  // child 0: closed look, child 1: open look
  engine::ObjectRef soundBtn;       // child 0: sound on, child 1: sound off
  engine::ObjectRef musicBtn;       // child 0: music on, child 1: music off
  engine::ObjectRef createBtn;      // carries the button; child 0 is the lock mark
  std::array<engine::Handle<engine::Button>, 2> buttonsMylevels;  // 0: built-in active, 1: own active
  engine::Handle<engine::Text> myLevelsTxt;
  engine::Handle<engine::Text> createButtonDiamondCount;
  engine::Handle<SoundManager> soundManager;
  engine::ObjectRef resetConfirm;       // "Delete all progress?" asked before the reset
  engine::Handle<engine::Text> noteTxt; // a short note on screen (no browser for the store page)

  void RegisterOperations() override;
  void Start() override;

  void DefultValues();
  void DeleteAllPrefStore();

  void MyLevelsTxtChange();
  void SoundStatusChange();
  void MusicStatusChange();

  void SettingPanel();
  void SoundStatus();
  void MusicStatus();
  void MyLevels();
  void GoCreateLevel();
  void CreateButtonStatus();
  void GoApp();
  void Exit();
  void Refresh();

  // RESET asks once more: the panel opens, and only its yes runs the reset.
  void ResetConfirm();
  void ResetConfirmClose();
  void NoteHide();

 private:
  void ShowNote(const std::string& text);
};

// Quit: the menu asks, the front end's frame loop ends the run. Every stored
// value is already written when it asks, since each write goes out at once.
bool QuitRequested();
void RequestQuit();
void ClearQuitRequest();

// Whether GoApp may hand the store page to the installed link opener
// (game/meta/LinkOpener.h). Off unless a front end turns it on, so the tests
// never open anything: GoApp then logs "open store page: <url>", as it always
// does, and says on screen that there is no browser to open it in.
void SetExternalLinksEnabled(bool enabled);
bool ExternalLinksEnabled();

// The store page address (a build setting, QF_STORE_URL).
const char* StorePageUrl();

}  // namespace game
