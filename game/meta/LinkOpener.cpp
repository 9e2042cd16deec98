/*
 * Holds the one installed link opener; installing again replaces it, and null clears it.
 */
#include "game/meta/LinkOpener.h"

namespace game {

namespace {
LinkOpener*& Installed() {
  static LinkOpener* opener = nullptr;
  return opener;
}
}  // namespace

void InstallLinkOpener(LinkOpener* opener) { Installed() = opener; }
LinkOpener* InstalledLinkOpener() { return Installed(); }

}  // namespace game
