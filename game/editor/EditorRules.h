#pragma once
// The editor's decisions that need no scene: where its camera stands, which
// working level a saved line gives, and which pasted lines are levels.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/LevelRecord.h"

namespace game {

// The editor camera's x for a board `width` columns wide: half of the last
// column in whole numbers, less half a cell (3..8 give 0.5 0.5 1.5 1.5 2.5 2.5).
float EditorCameraX(int width);

// The bounds the editor keeps a working level in.
inline constexpr int kEditorMinSide = 3;
inline constexpr int kEditorMaxSide = 8;
inline constexpr int kEditorMinMove = 1;
inline constexpr int kEditorMaxMove = 999;
// A working level's size and budget at first use.
inline constexpr int kEditorFirstSide = 4;
inline constexpr int kEditorFirstMove = 10;

// Line 1 of "TestData.txt" as a working level, or nothing when the line cannot
// be one: not a readable record, a size outside 3..8, a budget outside 1..999
// or two objects on one cell. The editor never writes such a line; a damaged
// or hand-edited file must not build a huge board or stop the editor.
std::optional<LevelRecord> ReadEditorLevel(std::string_view line);

// The lines of pasted text that the import takes: the text loses its outer
// white space, is cut into lines (a CR before a line feed, or alone, ends the
// line too, so no CR is ever stored) and a line is taken when it holds at
// least six '#'.
std::vector<std::string> SharedLevelLines(std::string_view pasted);

// The import box holds at most this much text (about ten thousand levels):
// a longer paste is refused whole, as laying out more would stall the editor.
inline constexpr std::size_t kMaxImportText = 1'048'576;

// Why a paste into the import box that already holds `boxBytes` is refused,
// or nothing when it is taken. `unreadable`: the clipboard had text it did
// not hand over.
std::optional<std::string> ImportPasteRefusal(std::size_t boxBytes, std::size_t pastedBytes, bool unreadable);

// What the desktop says after putting shared text on the clipboard:
// "Copied 3 levels", one level per line of the user's file.
std::string CopiedNote(std::string_view text);

}  // namespace game
