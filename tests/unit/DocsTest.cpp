// The docs name only what there is: every path, class, test and driver
// command a page of docs/ names in backticks exists in the repository. A
// rename that forgets the docs fails here instead of misleading a reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = QF_SOURCE_DIR;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

bool SourceFile(const fs::path& p) {
  static const std::set<std::string> kExts = {".cpp", ".h", ".cmake", ".sh", ".js", ".qfs", ".txt", ".md"};
  return kExts.count(p.extension().string()) != 0 || p.filename() == "test" || p.filename() == "play";
}

// What the repository holds: its files by path and by name, and every word
// of its code, tests and scripts.
struct Repository {
  std::set<std::string> paths;  // relative, with '/'
  std::set<std::string> names;
  std::set<std::string> words;

  Repository() {
    for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path rel = fs::relative(it->path(), kRoot);
      const std::string top = rel.begin()->string();
      // Build folders, hidden folders and the browser test's npm packages are
      // not the repository's own.
      if (top.rfind("build", 0) == 0 || top[0] == '.' || it->path().filename() == "node_modules") {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      paths.insert(rel.generic_string());
      names.insert(rel.filename().string());
      if (!it->is_regular_file() || !SourceFile(rel) || top == "docs") continue;
      static const std::regex kWord("[A-Za-z_][A-Za-z0-9_]*");
      const std::string text = Read(it->path());
      for (std::sregex_iterator w(text.begin(), text.end(), kWord), end; w != end; ++w) words.insert(w->str());
    }
  }
  bool HasWord(const std::string& w) const { return words.count(w) != 0; }
  // A path as the docs write it: from the top, or from a folder a nearby
  // sentence names ("`platform/headless/`: `Driver.cpp` ..."), or a bare name.
  bool HasPath(std::string p) const {
    while (!p.empty() && p.back() == '/') p.pop_back();
    if (paths.count(p)) return true;
    if (p.find('/') == std::string::npos) return names.count(p) != 0;
    for (const std::string& have : paths)
      if (have.size() > p.size() && have.compare(have.size() - p.size(), p.size(), p) == 0 &&
          have[have.size() - p.size() - 1] == '/')
        return true;
    return false;
  }
};

const Repository& Repo() {
  static const Repository repo;
  return repo;
}

// `A.{h,cpp}` stands for A.h and A.cpp.
std::vector<std::string> Expand(const std::string& token) {
  const auto open = token.find('{'), close = token.find('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return {token};
  std::vector<std::string> out;
  std::stringstream alts(token.substr(open + 1, close - open - 1));
  for (std::string alt; std::getline(alts, alt, ',');)
    out.push_back(token.substr(0, open) + alt + token.substr(close + 1));
  return out;
}

bool LooksLikePath(const std::string& t) {
  // A UI element by name (`Movement.buttons/1`) or a dump member (`.rows/0`).
  static const std::regex kElement(R"(^[A-Z][A-Za-z0-9_]*\.[A-Za-z]|^\.[a-z])");
  if (std::regex_search(t, kElement)) return false;
  static const std::regex kPath(R"(^(\./)?[A-Za-z0-9_.{},-]+(/[A-Za-z0-9_.{},-]+)*/?$)");
  static const std::regex kSourceExt(R"(\.(cpp|h|cmake|sh|qfs|md|js|levels)$)");
  if (!std::regex_match(t, kPath)) return false;
  if (t.find('/') != std::string::npos) return t.find('.') != std::string::npos || t.back() == '/';
  return std::regex_search(t, kSourceExt) || t.find(".{") != std::string::npos;
}

// Folders the build or a run makes, and placeholders, are not the repository's.
bool Generated(const std::string& t) {
  static const std::regex kMade(R"(^(build[-a-z]*|corpus|WORK|DIR)(/|$)|NAME|Xxx)");
  return std::regex_search(t, kMade) || t.rfind("/", 0) == 0 || t.rfind("~", 0) == 0;
}

struct Named {
  std::string page;
  std::string token;
};

std::vector<Named> Backticked() {
  std::vector<Named> out;
  static const std::regex kTick("`([^`\\n]+)`");
  for (const auto& entry : fs::directory_iterator(kRoot / "docs")) {
    if (entry.path().extension() != ".md") continue;
    const std::string text = Read(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), kTick), end; m != end; ++m)
      out.push_back({entry.path().filename().string(), (*m)[1].str()});
  }
  return out;
}

TEST(Docs, EveryPathTheyNameExists) {
  int checked = 0;
  for (const Named& n : Backticked()) {
    std::string t = n.token;
    // A command line names its program or script first.
    if (t.find(' ') != std::string::npos) t = t.substr(0, t.find(' '));
    if (!LooksLikePath(t) || Generated(t) || t.find('*') != std::string::npos || t.find('<') != std::string::npos)
      continue;
    if (t.rfind("./", 0) == 0) t = t.substr(2);
    for (const std::string& p : Expand(t)) {
      ++checked;
      EXPECT_TRUE(Repo().HasPath(p)) << n.page << " names `" << n.token << "`";
    }
  }
  EXPECT_GT(checked, 50);
}

TEST(Docs, EveryClassFunctionAndTestTheyNameExists) {
  static const std::regex kScoped(R"(^([A-Z][A-Za-z0-9_]*)(::[A-Za-z_][A-Za-z0-9_]*)+(\(\))?$)");
  // A test (`Suite.Name`, `Suite.*`) or a UI element (`Class.field/2`).
  static const std::regex kTest(R"(^([A-Z][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*|\*)(/[0-9]+)*$)");
  static const std::regex kPart("[A-Za-z_][A-Za-z0-9_]*");
  int checked = 0;
  for (const Named& n : Backticked()) {
    std::string t = n.token;
    if (t.rfind("engine::", 0) == 0 || t.rfind("game::", 0) == 0 || t.rfind("ui::", 0) == 0)
      t = t.substr(t.find("::") + 2);
    if (!std::regex_match(t, kScoped) && !std::regex_match(t, kTest)) continue;
    if (t.find("Xxx") != std::string::npos) continue;  // a placeholder
    for (std::sregex_iterator p(t.begin(), t.end(), kPart), end; p != end; ++p) {
      ++checked;
      std::string word = p->str();
      // The editor's stepper pills are named after their label's field.
      if (!Repo().HasWord(word) && word.size() > 4 && word.compare(word.size() - 4, 4, "Pill") == 0)
        word.resize(word.size() - 4);
      EXPECT_TRUE(Repo().HasWord(word)) << n.page << " names `" << n.token << "`: no " << p->str();
    }
  }
  EXPECT_GT(checked, 50);
}

// The driver's command tables: the first word of each row is a command the
// driver knows.
TEST(Docs, EveryDriverCommandTheyListIsKnown) {
  std::set<std::string> literals;
  static const std::regex kLiteral("\"([a-z][a-z-]*)\"");
  for (const auto& entry : fs::directory_iterator(kRoot / "platform" / "headless")) {
    const std::string text = Read(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), kLiteral), end; m != end; ++m) literals.insert((*m)[1].str());
  }
  const std::string page = Read(kRoot / "docs" / "driver.md");
  static const std::regex kRow(R"(\n\| `([a-z][a-z-]*)[ `])");
  int checked = 0;
  for (std::sregex_iterator m(page.begin(), page.end(), kRow), end; m != end; ++m) {
    ++checked;
    EXPECT_TRUE(literals.count((*m)[1].str())) << "docs/driver.md lists `" << (*m)[1].str() << "`";
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
