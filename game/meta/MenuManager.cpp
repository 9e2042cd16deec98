#include "game/meta/MenuManager.h"

#include <atomic>
#include <exception>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/Economy.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "game/meta/LinkOpener.h"
#include "game/sound/SoundManager.h"

#ifndef QF_STORE_URL
#define QF_STORE_URL "https://quillfen.example/games"
#endif

namespace game {

namespace {
constexpr int kFirstRunHearts = 7;
constexpr int kFirstRunDiamonds = 18;
constexpr float kNoteSeconds = 4;

std::atomic<bool> gQuit{false};
std::atomic<bool> gExternalLinks{false};

engine::PrefStore& P() { return engine::Prefs(); }

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

// The two looks of a toggle: child 0 for on, child 1 for off.
void ShowLook(const engine::ObjectRef& element, bool on) {
  if (!element) return;
  SetShown(element->child(0), on);
  SetShown(element->child(1), !on);
}

int OwnLevelCount() {
  try {
    return DataWriteRead::MyLevelLineCount(DataWriteRead::kMyLevelsFile);
  } catch (const std::exception& e) {
    // An unreadable file counts as no own levels; it is left as it is.
    engine::Log(std::string("error: own levels unreadable: ") + e.what());
    return 0;
  }
}

const char* TroubleNote(LinkTrouble why) {
  switch (why) {
    case LinkTrouble::NoOpenerFound: return "No browser opener found for the store page";
    case LinkTrouble::NoBrowserOpened: return "No browser could open the store page";
    case LinkTrouble::NoBrowserHere: break;
  }
  return "No browser here to open the store page";
}
}  // namespace

bool QuitRequested() { return gQuit.load(); }
void RequestQuit() { gQuit.store(true); }
void ClearQuitRequest() { gQuit.store(false); }
void SetExternalLinksEnabled(bool enabled) { gExternalLinks.store(enabled); }
bool ExternalLinksEnabled() { return gExternalLinks.load(); }
const char* StorePageUrl() { return QF_STORE_URL; }

void MenuManager::RegisterOperations() {
  Expose("DefultValues", &MenuManager::DefultValues);
  Expose("DeleteAllPrefStore", &MenuManager::DeleteAllPrefStore);
  Expose("MyLevelsTxtChange", &MenuManager::MyLevelsTxtChange);
  Expose("SoundStatusChange", &MenuManager::SoundStatusChange);
  Expose("MusicStatusChange", &MenuManager::MusicStatusChange);
  Expose("SettingPanel", &MenuManager::SettingPanel);
  Expose("SoundStatus", &MenuManager::SoundStatus);
  Expose("MusicStatus", &MenuManager::MusicStatus);
  Expose("MyLevels", &MenuManager::MyLevels);
  Expose("GoCreateLevel", &MenuManager::GoCreateLevel);
  Expose("CreateButtonStatus", &MenuManager::CreateButtonStatus);
  Expose("GoApp", &MenuManager::GoApp);
  Expose("Exit", &MenuManager::Exit);
  Expose("Refresh", &MenuManager::Refresh);
  Expose("ResetConfirm", &MenuManager::ResetConfirm);
  Expose("ResetConfirmClose", &MenuManager::ResetConfirmClose);
  Expose("NoteHide", &MenuManager::NoteHide);
}

void MenuManager::Start() {
  soundManager = SoundManager::Instance;
  if (soundManager) soundManager->SetMusicVolume(1);
  DefultValues();
  MyLevelsTxtChange();
  SoundStatusChange();
  MusicStatusChange();
}

void MenuManager::DefultValues() {
  if (P().HasKey(keys::kVersion) && P().GetInt(keys::kVersion) > 4) return;
  // All in one commit: a start cut short never leaves a version without
  // the values it stands for, and a first start waits for one disk write,
  // not thirteen.
  engine::PrefBatch batch(P());
  P().SetInt(keys::kVersion, 181);
  P().SetInt(keys::kLevel, 1);
  P().SetInt(keys::kTempLevel, 1);
  P().SetInt(keys::kMyLevel, 1);
  P().SetInt(keys::kTempMyLevel, 1);
  P().SetInt(keys::kMyGame, 0);
  P().SetInt(keys::kSound, 1);
  P().SetInt(keys::kHeart, kFirstRunHearts);
  P().SetInt(keys::kDiamond, kFirstRunDiamonds);
  P().SetInt(keys::kCreate, 0);
  P().SetInt(keys::kJoystickInfo, 0);
  P().SetInt(keys::kScore, 0);
  P().SetInt(keys::kMusic, 1);
}

void MenuManager::DeleteAllPrefStore() {
  if (resetConfirm) resetConfirm->SetActive(false);
  if (soundManager) soundManager->SoundPlayClick();
  const int create = P().GetInt(keys::kCreate);
  const int heart = P().GetInt(keys::kHeart);
  const int diamond = P().GetInt(keys::kDiamond);
  for (std::string_view file : {DataWriteRead::kMyLevelsFile, DataWriteRead::kTestFile}) {
    try {
      DataWriteRead::RemoveFile(file);  // an absent file is no failure
    } catch (const std::exception& e) {
      engine::Log(std::string("error: reset could not delete a level file: ") + e.what());
    }
  }
  P().DeleteAll();
  DefultValues();
  if (heart > kFirstRunHearts) P().SetInt(keys::kHeart, heart);
  if (diamond > kFirstRunDiamonds) P().SetInt(keys::kDiamond, diamond);
  P().SetInt(keys::kCreate, create);
  engine::W().LoadScene(engine::W().ActiveSceneName());
}

void MenuManager::MyLevelsTxtChange() {
  const int n = OwnLevelCount();
  auto* b0 = buttonsMylevels[0].get();
  auto* b1 = buttonsMylevels[1].get();
  if (n <= 0 && P().GetInt(keys::kMyGame) != 0) {
    // The own list is active but empty (only a damaged or hand-edited store
    // says so): back to the built-in levels, as deleting the last own level
    // does, so the menu keeps a level to play.
    P().SetInt(keys::kTempMyLevel, 1);
    P().SetInt(keys::kMyGame, 0);
  }
  if (n <= 0) {
    if (b0) b0->gameObject().SetActive(false);
    if (b1) b1->gameObject().SetActive(false);
    return;
  }
  if (b0) b0->gameObject().SetActive(true);
  if (b1) b1->gameObject().SetActive(true);
  if (P().GetInt(keys::kMyGame) != 0) {
    if (myLevelsTxt) myLevelsTxt->text = "MY";
    if (b0) b0->gameObject().SetActive(false);
    if (b1) b1->interactable = true;
  } else {
    if (myLevelsTxt) myLevelsTxt->text = "GAME";
    if (b0) b0->interactable = true;
    if (b1) b1->gameObject().SetActive(false);
  }
}

void MenuManager::SoundStatusChange() { ShowLook(soundBtn, P().GetInt(keys::kSound) == 1); }

// Music plays when its key is absent (the music start reads 1 then), so the
// toggle reads it the same way.
void MenuManager::MusicStatusChange() {
  ShowLook(musicBtn, P().GetInt(keys::kMusic, 1) == 1);
  if (soundManager) soundManager->MusicPlay();
}

void MenuManager::SettingPanel() {
  if (soundManager) soundManager->SoundPlayClick();
  if (!settingPanel) return;
  const bool open = !settingPanel->activeSelf();
  settingPanel->SetActive(open);
  ShowLook(settinOpenBtn, !open);
}

void MenuManager::SoundStatus() {
  // The click goes out under the old setting: heard when turning sound off.
  if (soundManager) soundManager->SoundPlayClick();
  P().SetInt(keys::kSound, P().GetInt(keys::kSound) != 1 ? 1 : 0);
  SoundStatusChange();
}

void MenuManager::MusicStatus() {
  if (soundManager) soundManager->SoundPlayClick();
  P().SetInt(keys::kMusic, P().GetInt(keys::kMusic, 1) != 1 ? 1 : 0);
  MusicStatusChange();
}

void MenuManager::MyLevels() {
  if (soundManager) soundManager->SoundPlayClick();
  P().SetInt(keys::kMyGame, P().GetInt(keys::kMyGame) == 0 ? 1 : 0);
  Refresh();
}

void MenuManager::GoCreateLevel() {
  if (soundManager) soundManager->SoundPlayClick();
  engine::W().LoadScene(kCreateSceneName);
}

void MenuManager::CreateButtonStatus() {
  const int create = P().GetInt(keys::kCreate);
  const int diamond = P().GetInt(keys::kDiamond);
  engine::Button* button = createBtn ? createBtn->GetComponent<engine::Button>() : nullptr;
  if (create == 1) {
    if (button) button->interactable = true;
    if (createBtn) SetShown(createBtn->child(0), false);
  } else if (button) {
    button->interactable = create == 0 && diamond >= kEditorThreshold;
  }
  if (createButtonDiamondCount) createButtonDiamondCount->text = engine::Format::Plain(diamond) + " / " + engine::Format::Plain(kEditorThreshold);
}

void MenuManager::GoApp() {
  const std::string url = StorePageUrl();
  engine::Log("open store page: " + url);
  LinkOpener* opener = ExternalLinksEnabled() ? InstalledLinkOpener() : nullptr;
  if (!opener) {
    ShowNote(TroubleNote(LinkTrouble::NoBrowserHere));
    return;
  }
  // The answer can come frames later, after a scene change: it goes to the
  // menu on screen then, if there is one.
  opener->Open(url, [](LinkTrouble why) {
    if (auto* menu = engine::W().FindObjectOfType<MenuManager>()) menu->ShowNote(TroubleNote(why));
  });
}

void MenuManager::ShowNote(const std::string& text) {
  if (!noteTxt) return;
  noteTxt->text = text;
  noteTxt->gameObject().SetActive(true);
  // Each note gets its full time on screen: an earlier note's timer would
  // hide this one early.
  CancelInvoke();
  Invoke("NoteHide", kNoteSeconds);
}

void MenuManager::NoteHide() {
  if (noteTxt) noteTxt->gameObject().SetActive(false);
}

void MenuManager::ResetConfirm() {
  if (soundManager) soundManager->SoundPlayClick();
  if (resetConfirm) resetConfirm->SetActive(true);
}

void MenuManager::ResetConfirmClose() {
  if (soundManager) soundManager->SoundPlayClick();
  if (resetConfirm) resetConfirm->SetActive(false);
}

void MenuManager::Exit() {
  engine::Log("quit");
  RequestQuit();
}

void MenuManager::Refresh() { engine::W().LoadScene(engine::W().ActiveSceneName()); }

}  // namespace game
