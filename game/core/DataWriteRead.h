#pragma once
// The level store: the user's "LevelData.txt", the editor's "TestData.txt"
// and the built-in level list. Every call goes to storage again.
// Storage failures throw engine::StorageError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::DataWriteRead {

inline constexpr std::string_view kMyLevelsFile = "LevelData.txt";
inline constexpr std::string_view kTestFile = "TestData.txt";

void WriteString(std::string_view data, std::string_view fileName);
void AppendString(std::string_view data, std::string_view fileName);
std::optional<std::string> ReadMylevelString(int level, std::string_view fileName);
std::string ReadAllString(std::string_view fileName);
void RemoveLines(std::string_view fileName);
std::optional<std::string> ReadGameLevelString(int level);
int GameLevelLineCount();
int MyLevelLineCount(std::string_view fileName);
void CreateFile(const std::string& filePath);
void RemoveFile(std::string_view fileName);

// Line rules of every level list (the two files and the built-in list):
// "\n", "\r\n" or "\r" end a line; a final break begins no further line;
// empty middle lines count.
std::vector<std::string> SplitFileLines(std::string_view text);
std::vector<std::string_view> FileLineViews(std::string_view text);

}  // namespace game::DataWriteRead

namespace game {
// The built-in level list: the shipped text, or the file given by --levels.
std::string_view BuiltInLevelText();       // compiled-in resource
void SetLevelListOverride(std::optional<std::string> text);
std::string_view LevelListText();          // override if set, else built-in
}  // namespace game
