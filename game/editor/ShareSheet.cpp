/*
 * Holds the one installed share sheet pointer, null until a front end installs one.
 */
#include "game/editor/ShareSheet.h"

namespace game {

namespace {
ShareSheet*& Installed() {
  static ShareSheet* sheet = nullptr;
  return sheet;
}
}  // namespace

void InstallShareSheet(ShareSheet* sheet) { Installed() = sheet; }
ShareSheet* InstalledShareSheet() { return Installed(); }

}  // namespace game
