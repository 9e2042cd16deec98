#pragma once
// The system's way of opening a web address, behind the one call the menu
// makes of it. Each front end installs its own: the desktop hands the address
// to the desktop's opener, the scripted driver opens nothing and says so.
// With none installed, or external links switched off, nothing is opened
// either, and the menu says so on screen.

#include <functional>
#include <string_view>

namespace game {

// Why an address did not open; the menu turns it into its note.
enum class LinkTrouble {
  NoBrowserHere,    // this front end has no browser at all
  NoOpenerFound,    // the desktop's opener could not be started
  NoBrowserOpened,  // the opener ran but opened no browser
};

class LinkOpener {
 public:
  using Failed = std::function<void(LinkTrouble)>;
  virtual ~LinkOpener() = default;
  // Starts opening `url`. When it cannot, or finds out later that it did
  // not, `failed` hears why, always on the main thread: at once, or in a
  // later frame.
  virtual void Open(std::string_view url, Failed failed) = 0;
};

// The front end's opener, or none. The caller keeps it alive while installed.
void InstallLinkOpener(LinkOpener* opener);
LinkOpener* InstalledLinkOpener();

}  // namespace game
