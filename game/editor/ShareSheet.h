#pragma once
// The system's share sheet, behind the one call the game makes of it. Each
// front end installs its own: the desktop puts the text on the clipboard, the
// scripted driver keeps it for its dump, the phone opens the Android share
// sheet (docs/editor.md lists its bridge calls). With none installed, as on a
// development host without the phone's runtime, sharing opens nothing.

#include <string>
#include <string_view>

namespace game {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Hands `text` on under `title`; returns a short note to show the user,
  // or nothing when the sheet speaks for itself.
  virtual std::string Open(std::string_view text, std::string_view title) = 0;
};

// The front end's sheet, or none. The caller keeps it alive while installed.
void InstallShareSheet(ShareSheet* sheet);
ShareSheet* InstalledShareSheet();

inline constexpr std::string_view kShareTitle = "My Create Level(s)";

}  // namespace game
