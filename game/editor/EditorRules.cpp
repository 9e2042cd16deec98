/*
 * Decides, from arguments alone, what the editor accepts. A saved line passes ReadEditorLevel
 * before a board is built from it; pasted text passes ImportPasteRefusal on its way into the box
 * and SharedLevelLines when the import is stored. Bad input is answered by a return value:
 * nullopt, an empty list or a message to show.
 */
#include "game/editor/EditorRules.h"

#include <algorithm>
#include <set>
#include <utility>

#include "game/core/DataWriteRead.h"

namespace game {

float EditorCameraX(int width) {
  // Halved in integers and cut before the half is taken off.
  return static_cast<float>((width - 1) / 2) - 0.5f;
}

std::optional<LevelRecord> ReadEditorLevel(std::string_view line) {
  RecordReadResult read = ReadLevelRecord(line);
  if (!read.ok()) return std::nullopt;
  const LevelRecord& r = read.record;
  auto inside = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!inside(r.width, kEditorMinSide, kEditorMaxSide) || !inside(r.height, kEditorMinSide, kEditorMaxSide) ||
      !inside(r.moveCount, kEditorMinMove, kEditorMaxMove))
    return std::nullopt;
  // A second object on a cell would stand there unseen by the board, and a
  // second door finds no floor tile to replace.
  std::set<std::pair<int, int>> taken;
  for (const LevelObject& o : r.objects)
    if (!taken.emplace(o.x, o.z).second) return std::nullopt;
  return std::move(read.record);
}

namespace {
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::vector<std::string> SharedLevelLines(std::string_view pasted) {
  std::size_t b = 0, e = pasted.size();
  while (b < e && IsBlank(pasted[b])) ++b;
  while (e > b && IsBlank(pasted[e - 1])) --e;
  std::vector<std::string> out;
  if (b == e) return out;
  // Six '#' cut a line into seven pieces, hence more than 6. Only the count is tested, not whether
  // the line reads as a level.
  for (std::string& line : DataWriteRead::SplitFileLines(pasted.substr(b, e - b)))
    if (SplitPieces(line, '#').size() > 6) out.push_back(std::move(line));
  return out;
}

std::string CopiedNote(std::string_view text) {
  std::size_t n = DataWriteRead::SplitFileLines(text).size();
  return "Copied " + std::to_string(n) + (n == 1 ? " level" : " levels");
}

namespace {

// 1048576 -> "1,048,576"
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // In 1048576 commas go before i = 1 and i = 4, where 6 and 3 digits remain. The i > 0 test
    // keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> ImportPasteRefusal(std::size_t boxBytes, std::size_t pastedBytes, bool unreadable) {
  if (unreadable) return "Nothing pasted: the clipboard gave no text (too long? at most " + Grouped(kMaxImportText) + " bytes)";
  // Subtracting from the limit, with the box's size capped first, keeps the unsigned arithmetic
  // from wrapping. A box of 1,048,570 bytes has room for 6 more, and a full one for 0.
  if (pastedBytes > kMaxImportText - std::min(boxBytes, kMaxImportText))
    return "Too long to paste: " + Grouped(pastedBytes) + " bytes, the box holds " + Grouped(kMaxImportText);
  return std::nullopt;
}

}  // namespace game
