#pragma once
// What the page does for the game outside the canvas: the share sheet (the
// phone's, else the clipboard), the link opener (a new tab) and keeping the
// data folder in the browser's storage.

#include "game/editor/ShareSheet.h"
#include "game/meta/LinkOpener.h"

namespace platform::web {

class PageShare : public game::ShareSheet {
 public:
  std::string Open(std::string_view text, std::string_view title) override;
};

class PageLinks : public game::LinkOpener {
 public:
  void Open(std::string_view url, Failed failed) override;
};

// True when a write of the game reached the data folder (an fsync) and has
// not yet been copied to the browser's storage.
bool StorageUnsynced();
// Copies the data folder to IndexedDB; `done` hears whether it worked.
void SyncStorage(void (*done)(int failed));

// The first frame was presented.
void FirstFramePresented();

}  // namespace platform::web
