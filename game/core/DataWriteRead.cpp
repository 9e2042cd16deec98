#include "game/core/DataWriteRead.h"

#include <cstdint>
#include <utility>

#include "engine/Errors.h"
#include "engine/Files.h"
#include "game/core/LevelRecord.h"

namespace game {

namespace {

std::optional<std::string>& LevelListOverride() {
  static std::optional<std::string> text;
  return text;
}

// The characters the platform's string trimming removes: ASCII tab to
// carriage return and space, and the Unicode spaces and separators. A line
// of no-break spaces is as blank to the user as a line of spaces.
bool IsWhiteCodePoint(std::uint32_t c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) return true;
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// True when the line holds only white space. Bytes that are not valid UTF-8
// count as content, so such a line is kept. That includes overlong forms
// (C0 A0, E0 80 A0 spell a no-break space the long way): no writer makes
// them, and a line that holds one may be a level someone meant to keep.
bool IsBlankLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto b0 = static_cast<unsigned char>(line[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    std::uint32_t shortest = 0;  // the least code point this length may carry
    if (b0 < 0x80) {
      cp = b0;
      len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      len = 2;
      shortest = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      len = 3;
      shortest = 0x800;
    } else {
      return false;  // four-byte sequences hold no white space; anything else is invalid
    }
    if (i + len > line.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(line[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < shortest) return false;
    if (!IsWhiteCodePoint(cp)) return false;
    i += len;
  }
  return true;
}

std::string ReadExisting(const std::string& path) {
  std::optional<std::string> content = engine::Files::Read(path);
  return content ? std::move(*content) : std::string();
}

}  // namespace


void SetLevelListOverride(std::optional<std::string> text) { LevelListOverride() = std::move(text); }

std::string_view LevelListText() {
  const std::optional<std::string>& text = LevelListOverride();
  return text ? std::string_view(*text) : BuiltInLevelText();
}

namespace DataWriteRead {

std::vector<std::string_view> FileLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitFileLines(std::string_view text) {
  const std::vector<std::string_view> views = FileLineViews(text);
  return {views.begin(), views.end()};
}

void WriteString(std::string_view data, std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  CreateFile(path);
  // Replaced as a whole, so a crash mid-write never leaves half a level list.
  engine::Files::WriteAtomic(path, data);
}

void AppendString(std::string_view data, std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  CreateFile(path);
  std::string line;
  line.reserve(data.size() + 1);
  line += data;
  line += '\n';
  // A last line without its break (written by hand or by another program)
  // would otherwise swallow the new level into one unreadable line.
  engine::Files::AppendDurable(path, line, /*ownLine=*/true);
}

std::optional<std::string> ReadMylevelString(int level, std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  CreateFile(path);
  if (level <= 0) return std::nullopt;
  std::vector<std::string> lines = SplitFileLines(ReadExisting(path));
  if (lines.size() < static_cast<std::size_t>(level)) return std::nullopt;
  return std::move(lines[static_cast<std::size_t>(level) - 1]);
}

std::string ReadAllString(std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  CreateFile(path);
  return ReadExisting(path);
}

void RemoveLines(std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  const std::optional<std::string> content = engine::Files::Read(path);
  if (!content) throw engine::StorageError("cannot remove blank lines of " + path + ": no such file");
  std::string kept;
  kept.reserve(content->size());
  for (const std::string& line : SplitFileLines(*content)) {
    if (IsBlankLine(line)) continue;
    kept += line;
    kept += '\n';
  }
  engine::Files::WriteAtomic(path, kept);
}

// The built-in list keeps the line rule of the user's files, so a list that
// ends with a line break (as most editors save it) has no empty last level.
std::optional<std::string> ReadGameLevelString(int level) {
  if (level < 1) return std::nullopt;
  const std::vector<std::string_view> lines = FileLineViews(LevelListText());
  if (lines.size() < static_cast<std::size_t>(level)) return std::nullopt;
  return std::string(lines[static_cast<std::size_t>(level) - 1]);
}

int GameLevelLineCount() { return static_cast<int>(FileLineViews(LevelListText()).size()); }

int MyLevelLineCount(std::string_view fileName) {
  const std::string path = engine::Files::PathFor(fileName);
  CreateFile(path);
  return static_cast<int>(SplitFileLines(ReadExisting(path)).size());
}

void CreateFile(const std::string& filePath) { engine::Files::Touch(filePath); }

void RemoveFile(std::string_view fileName) { engine::Files::Remove(engine::Files::PathFor(fileName)); }

}  // namespace DataWriteRead

}  // namespace game
