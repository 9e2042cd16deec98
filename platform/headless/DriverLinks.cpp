// The driver's link opener: the driver has no browser, so the store page
// opens nothing and the menu says so on screen, as on a desktop without one.
// The log line "open store page: <url>" is the menu's own.

#include "game/meta/LinkOpener.h"
#include "game/meta/MenuManager.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

class HeadlessLinks : public game::LinkOpener {
 public:
  void Open(std::string_view /*url*/, Failed failed) override { failed(game::LinkTrouble::NoBrowserHere); }
};

HeadlessLinks& Links() {
  static HeadlessLinks links;
  return links;
}

}  // namespace

void BeginLinkRun() {
  game::InstallLinkOpener(&Links());
  game::SetExternalLinksEnabled(true);
}

void EndLinkRun() {
  if (game::InstalledLinkOpener() != &Links()) return;
  game::InstallLinkOpener(nullptr);
  game::SetExternalLinksEnabled(false);
}

}  // namespace platform
