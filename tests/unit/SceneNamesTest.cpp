// What the scenes still name by string is there: the symbols their elements
// show, the operations their animation clips call, the operations the
// controllers call later by name, and the operations the driver's scenarios
// call. Controls are bound through the members
// themselves, so a wrong binding does not build; these names would only fail
// when they are used.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "tests/unit/TestFiles.h"
#if QF_HAS_DESKTOP
#include "platform/sdl/Icons.h"
#endif

namespace {

const char* const kScenes[] = {"01Menu", "02Game", "03Create", "04Test"};

class SceneNames : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    dir_ = std::make_unique<testfiles::TempDir>("qf-names");
    engine::Files::SetDataDirectory(dir_->path);
    // A level for the play scenes, so that they build their boards.
    testfiles::WriteBytes(dir_->path / "TestData.txt", "#5#3#3#P|0,0#D|2,2#\n");
  }
  void TearDown() override {
    engine::W().Reset();
    dir_.reset();
  }
  void Build(const char* scene) {
    engine::W().Reset();
    game::Launch(scene);
    engine::W().Frame(1.0f / 60);
  }
  std::unique_ptr<testfiles::TempDir> dir_;
};

#if QF_HAS_DESKTOP
TEST_F(SceneNames, EverySymbolAnElementShowsIsDrawn) {
  for (const char* scene : kScenes) {
    Build(scene);
    for (auto& o : engine::W().Objects()) {
      const auto* r = o->GetComponent<engine::UIRect>();
      if (!r || r->icon.empty() || r->icon == game::ui::kHintRingIcon) continue;
      EXPECT_NE(platform::sdl::FindIcon(r->icon), nullptr) << scene << ": " << o->name << " shows \"" << r->icon << '"';
    }
  }
  // The loss view's symbols, which the rules set after the scene is built.
  for (const char* icon : {"moves", "enemy", "restart"}) EXPECT_NE(platform::sdl::FindIcon(icon), nullptr) << icon;
  EXPECT_EQ(platform::sdl::FindIcon("no-such-symbol"), nullptr);
}

// An element keeps the symbol found for its name, and a new name (the loss
// view sets its symbol after the scene is built) is looked up afresh.
TEST(SymbolNames, AKeptSymbolFollowsANewName) {
  using platform::sdl::FindIcon;
  engine::ShapeName name;
  name = "moves";
  EXPECT_EQ(FindIcon(name), FindIcon("moves"));
  EXPECT_NE(name.slot(), engine::ShapeName::kUnresolved);
  const engine::ShapeName copy = name;
  EXPECT_EQ(FindIcon(copy), FindIcon("moves"));
  name = "enemy";
  EXPECT_EQ(FindIcon(name), FindIcon("enemy"));
  EXPECT_NE(FindIcon(name), FindIcon("moves"));
  name = "no-such-symbol";
  EXPECT_EQ(FindIcon(name), nullptr);
  EXPECT_EQ(FindIcon(name), nullptr) << "an unknown name stays unknown once looked up";
  name = "restart";
  EXPECT_EQ(FindIcon(name), FindIcon("restart"));
}
#endif

TEST_F(SceneNames, EveryAnimationEventIsAnOperationOfItsObject) {
  for (const char* scene : kScenes) {
    Build(scene);
    for (auto& o : engine::W().Objects()) {
      const auto* anim = o->GetComponent<engine::Animator>();
      if (!anim) continue;
      for (const auto& clip : anim->clips) {
        if (clip.event.empty()) continue;
        bool found = false;
        for (auto& c : o->components()) found = found || c->FindOperation(clip.event) != nullptr;
        EXPECT_TRUE(found) << scene << ": " << o->name << " calls " << clip.event;
      }
    }
  }
}

// Each `call Class.Operation` of a scenario names an operation that Class
// exposes in a scene that holds it.
TEST_F(SceneNames, EveryOperationTheScenariosCallIsExposed) {
  std::map<std::string, std::set<std::string>> exposed;
  for (const char* scene : kScenes) {
    Build(scene);
    for (auto& o : engine::W().Objects())
      for (auto& c : o->components())
        for (const auto& op : c->Operations()) exposed[std::string(c->TypeName())].insert(op.first);
  }
  int calls = 0;
  const auto root = std::filesystem::path(QF_SOURCE_DIR) / "tests" / "scenarios";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".qfs") continue;
    std::ifstream in(entry.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::istringstream words(lines[i]);
      std::string command, target;
      if (!(words >> command >> target) || command != "call") continue;
      // A call the scenario expects to fail checks the driver's answer.
      if (i + 1 < lines.size() && lines[i + 1].rfind("expect-error", 0) == 0) continue;
      const auto dot = target.find('.');
      ASSERT_NE(dot, std::string::npos) << entry.path().filename() << ": call " << target;
      const std::string cls = target.substr(0, dot), op = target.substr(dot + 1);
      ++calls;
      EXPECT_TRUE(exposed[cls].count(op)) << entry.path().filename() << ": call " << target;
    }
  }
  EXPECT_GT(calls, 20) << "the scenarios' calls were not found";
}

// Each delayed call by name (`Invoke("Name", delay)`) names an operation
// that some controller exposes: a misspelt or renamed one would only show as
// a call that never comes.
TEST(DelayedCalls, EveryNameInvokedIsExposed) {
  const std::regex kInvoke(R"re(\b(?:Invoke|IsInvoking)\("([A-Za-z_]+)")re");
  const std::regex kExpose(R"re(\bExpose(?:Routine)?\("([A-Za-z_]+)")re");
  std::set<std::string> exposed;
  std::vector<std::pair<std::string, std::string>> invoked;  // file, name
  for (const char* folder : {"game", "scenes", "platform"}) {
    const auto root = std::filesystem::path(QF_SOURCE_DIR) / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      for (std::sregex_iterator m(code.begin(), code.end(), kExpose), end; m != end; ++m) exposed.insert((*m)[1].str());
      for (std::sregex_iterator m(code.begin(), code.end(), kInvoke), end; m != end; ++m)
        invoked.emplace_back(entry.path().filename().string(), (*m)[1].str());
    }
  }
  EXPECT_GT(invoked.size(), 10u);
  for (const auto& [file, name] : invoked) EXPECT_TRUE(exposed.count(name)) << file << " invokes " << name;
}

}  // namespace
