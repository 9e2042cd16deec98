// The game's folders stand in one order: a folder includes only itself and
// the folders below it. A part that needs something above it gets a hook
// declared in its own folder, which the scene (or the part above) installs.
// An include that points up would close a cycle again and fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom first: the rules and the play state, then what shows and drives a
// play, then the menus, the outside services and the editor.
const std::vector<std::string> kLayers = {"core", "solver", "sound", "play", "board",
                                          "moves", "meta", "services", "editor"};

int LayerOf(const std::string& folder) {
  auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The includes of `text`, a file of game/`folder`, that point to a game
// folder above it or to one the order does not place.
std::vector<std::string> UpwardIncludes(const std::string& folder, const std::string& text) {
  static const std::regex kInclude(R"re(#\s*include\s*"game/([^/"]+)/[^"]*")re");
  std::vector<std::string> bad;
  const int own = LayerOf(folder);
  for (std::sregex_iterator it(text.begin(), text.end(), kInclude), end; it != end; ++it) {
    const int target = LayerOf((*it)[1].str());
    if (own < 0 || target < 0 || target > own) bad.push_back(it->str());
  }
  return bad;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

TEST(FolderLayers, TheCheckSeesAnIncludeThatPointsUp) {
  struct Case {
    const char* folder;
    const char* text;
    size_t upward;
  };
  const Case cases[] = {
      {"play", "#include \"game/core/Types.h\"\n#include \"game/play/GameManager.h\"\n", 0},
      {"play", "#include \"game/services/RankingServices.h\"\n", 1},
      {"play", "#  include \"game/moves/MoveControl.h\"\n", 1},
      {"editor", "#include \"game/board/LevelLoad.h\"\n#include \"game/services/AdEvent.h\"\n", 0},
      {"core", "#include \"engine/World.h\"\n#include <string>\n", 0},
      {"board", "#include \"game/nowhere/Thing.h\"\n", 1},  // an unplaced folder
      {"newfolder", "#include \"game/core/Types.h\"\n", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpwardIncludes(c.folder, c.text).size(), c.upward) << c.folder << ": " << c.text;
}

TEST(FolderLayers, NoGameFolderIncludesOneAboveIt) {
  const fs::path game = fs::path(QF_SOURCE_DIR) / "game";
  ASSERT_TRUE(fs::is_directory(game));
  int files = 0;
  for (const auto& folder : fs::directory_iterator(game)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    EXPECT_GE(LayerOf(name), 0) << "game/" << name << " has no place in the folder order";
    for (const auto& file : fs::recursive_directory_iterator(folder.path())) {
      const std::string ext = file.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      for (const std::string& line : UpwardIncludes(name, Read(file.path())))
        ADD_FAILURE() << fs::relative(file.path(), QF_SOURCE_DIR).generic_string() << ": " << line;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
