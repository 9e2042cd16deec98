/*
 * Hands the game's sharing, links and storage copies to functions the page provides, and turns
 * their integer answers into the notes and troubles the game knows.
 */
#include "platform/web/PageServices.h"

#include <string>

#include "engine/Log.h"
#include "game/editor/EditorRules.h"

extern "C" {
int qf_js_share(const char* text, const char* title);
int qf_js_open(const char* url);
int qf_js_unsynced();
void qf_js_sync(void (*done)(int));
void qf_js_first_frame();
}

namespace platform::web {

std::string PageShare::Open(std::string_view text, std::string_view title) {
  // A string_view need not end in a null character, so copies are made for the C calls.
  const std::string t(text), n(title);
  switch (qf_js_share(t.c_str(), n.c_str())) {
    case 1: return {};  // the phone's sheet speaks for itself
    case 0: return game::CopiedNote(text);
    default:
      engine::Log("share: the page could neither share nor copy the text");
      return "Could not copy the levels";
  }
}

void PageLinks::Open(std::string_view url, Failed failed) {
  const std::string u(url);
  // Any answer but 1 counts as no browser opened, and `failed` is called before Open returns.
  if (qf_js_open(u.c_str()) != 1) failed(game::LinkTrouble::NoBrowserOpened);
}

bool StorageUnsynced() { return qf_js_unsynced() != 0; }

void SyncStorage(void (*done)(int failed)) { qf_js_sync(done); }

void FirstFramePresented() { qf_js_first_frame(); }

}  // namespace platform::web
