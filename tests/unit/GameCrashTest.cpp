// The real game, run by the scripted driver, is killed with SIGKILL at random
// moments while it wins and loses levels, saves tried levels, deletes own
// levels and imports shared ones. Each round first plays its script to the end in a copy
// of the data folder, dumping the state after every step; the killed run
// must then have left the store and the level file exactly as one of those
// dumps shows them: a play is stored whole or not at all, and a level line
// is never torn, glued to another or lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "platform/headless/Json.h"
#include "tests/unit/CrashSeed.h"
#include "tests/unit/TestFiles.h"

#if defined(QF_HAS_DESKTOP) && defined(QF_KILL_AT_SYNC_PATH)

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::Json;
using testfiles::ReadBytes;
using testfiles::WriteBytes;

constexpr const char* kGame = QF_BINARY_DIR "/quillfen";

// The flush counter preloaded into the game; in a sanitized build it comes
// before the sanitizer's runtime, which is fine for what it does.
std::vector<std::string> PreloadEnv() {
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* a = ::getenv("ASAN_OPTIONS")) asan += std::string(":") + a;
  return {"LD_PRELOAD=" QF_KILL_AT_SYNC_PATH, asan};
}

struct TempDir : testfiles::TempDir {
  TempDir() : testfiles::TempDir("qf-gamecrash") {}
};

// Starts `argv` with its output going to `out` and `env` added to the
// environment; returns the process id or -1.
pid_t Start(std::vector<std::string> argv, const fs::path& out, const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string err = out.string() + ".err";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> envStrings(env);
  auto given = [&](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    for (const std::string& e : env)
      if (std::string_view(e).substr(0, e.find('=')) == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!given(*e)) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

struct Ended {
  bool killed = false;  // false: the process had ended by itself
  int exitCode = -1;
};

// Waits for the process; with a delay, kills it with SIGKILL once the delay
// is over unless it has ended before.
Ended Finish(pid_t pid, std::optional<std::chrono::microseconds> killAfter) {
  Ended e;
  int status = 0;
  bool ended = false;
  if (killAfter) {
    const auto until = Clock::now() + *killAfter;
    while (!ended && Clock::now() < until) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) ::kill(pid, SIGKILL);
  }
  if (!ended) ::waitpid(pid, &status, 0);
  e.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  e.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return e;
}

std::vector<std::string> GameArgs(const fs::path& script, const fs::path& data, const fs::path& levels) {
  return {kGame, "--headless", "--script", script.string(), "--data-dir", data.string(), "--levels",
          levels.string(), "--fps", "20"};
}

// What a dump or the files on disk hold that the promises speak of.
struct Stored {
  Json prefs;          // every key of the store
  Json levelFile;      // LevelData.txt's content, or null
  Json testFile;       // TestData.txt's content, or null
  bool operator==(const Stored&) const = default;
};

std::string Show(const Stored& s) {
  return s.prefs.Dump() + " LevelData.txt=" + s.levelFile.Dump() + " TestData.txt=" + s.testFile.Dump();
}

// The store and the level file as the game would find them at its next
// start. The store must open without being taken for damaged.
std::optional<Stored> ReadStored(const fs::path& data, std::string* problem) {
  std::string message;
  std::unique_ptr<engine::PrefStore> store = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &message);
  if (!message.empty()) {
    *problem = "the store did not open cleanly: " + message;
    return std::nullopt;
  }
  Json::Object prefs;
  for (const engine::PrefStore::Entry& e : store->All()) {
    switch (e.type) {
      case engine::PrefStore::Type::Int: prefs.emplace_back(e.key, Json(e.i)); break;
      case engine::PrefStore::Type::Float: prefs.emplace_back(e.key, Json::FromFloat(e.f)); break;
      case engine::PrefStore::Type::String: prefs.emplace_back(e.key, Json(e.s)); break;
    }
  }
  // The dump shows floats as {"float": x}; the crash rounds store none.
  Stored s{Json(std::move(prefs)), Json(), Json()};
  if (const fs::path file = data / "LevelData.txt"; fs::exists(file)) s.levelFile = Json(ReadBytes(file));
  if (const fs::path file = data / "TestData.txt"; fs::exists(file)) s.testFile = Json(ReadBytes(file));
  return s;
}

// Every dump the reference run printed, in order.
std::vector<Stored> DumpsIn(const fs::path& out, std::string* problem) {
  std::vector<Stored> dumps;
  std::string text = ReadBytes(out);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string error;
    const std::optional<Json> line = platform::ParseJson(std::string_view(text).substr(start, end - start), &error);
    start = end + 1;
    if (!line) continue;
    if (line->Find("error")) {
      *problem += line->Dump() + "\n";
      continue;
    }
    const Json* prefs = line->Find("prefs");
    const Json* files = line->Find("files");
    if (!prefs || !files || !files->Find("LevelData.txt")) continue;
    const Json* test = files->Find("TestData.txt");
    dumps.push_back({*prefs, *files->Find("LevelData.txt"), test ? *test : Json()});
  }
  return dumps;
}

// One round: the script played to its end in a copy of `data` gives the
// states it may leave; then the script runs on `data` itself and is killed
// at a random moment within its reference run's time. Returns the states
// the killed run could have left, for the caller's checks, or nothing after
// a failure (already reported).
struct RoundResult {
  std::vector<Stored> allowed;  // the start, then the state after each step
  Stored found;
  bool killed = false;
  std::size_t stepsDone = 0;  // steps the killed run had dumped: the kill came in the next one
};

// Most kills land on a flush of the device, just before or just after it,
// where a write of several parts would show; the rest at any moment.
struct KillPlan {
  std::vector<std::string> env;
  std::optional<std::chrono::microseconds> after;
};

KillPlan PlanKill(long flushes, std::chrono::microseconds took, std::mt19937& rng) {
  KillPlan plan;
  plan.env = PreloadEnv();
  if (flushes > 0 && std::bernoulli_distribution(0.75)(rng)) {
    plan.env.push_back("QF_KILL_AT_SYNC=" + std::to_string(std::uniform_int_distribution<long>(1, flushes)(rng)));
    if (std::bernoulli_distribution(0.5)(rng)) plan.env.push_back("QF_KILL_BEFORE=1");
    plan.after = took * 4;  // a limit only: the flush kills it first
  } else {
    plan.after = std::chrono::microseconds(std::uniform_int_distribution<long>(0, took.count())(rng));
  }
  return plan;
}

// The command of a round for a given data folder: the game with a script,
// or a helper process that writes through the level store.
using Command = std::function<std::vector<std::string>(const fs::path& data)>;

Command GameScript(const fs::path& work, const fs::path& levels, const std::string& script) {
  const fs::path file = work / "round.qfs";
  WriteBytes(file, script);
  return [file, levels](const fs::path& data) { return GameArgs(file, data, levels); };
}

std::optional<RoundResult> RunRound(const fs::path& work, const fs::path& data, const Command& command,
                                    std::mt19937& rng) {
  RoundResult result;
  std::string problem;
  const std::optional<Stored> before = ReadStored(data, &problem);
  if (!before) {
    ADD_FAILURE() << "before the round: " << problem;
    return std::nullopt;
  }
  result.allowed.push_back(*before);

  const fs::path reference = work / "reference";
  fs::remove_all(reference);
  fs::copy(data, reference, fs::copy_options::recursive);
  const auto t0 = Clock::now();
  std::vector<std::string> countEnv = PreloadEnv();
  countEnv.push_back("QF_SYNC_COUNT=" + (work / "flushes").string());
  const pid_t ref = Start(command(reference), work / "reference.jsonl", countEnv);
  if (ref < 0) {
    ADD_FAILURE() << "cannot start " << command(reference).front();
    return std::nullopt;
  }
  const Ended refEnd = Finish(ref, std::nullopt);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
  std::vector<Stored> dumps = DumpsIn(work / "reference.jsonl", &problem);
  if (refEnd.exitCode != 0 || !problem.empty()) {
    ADD_FAILURE() << "the round did not run cleanly (exit " << refEnd.exitCode << "):\n"
                  << problem << ReadBytes(work / "reference.jsonl.err");
    return std::nullopt;
  }
  result.allowed.insert(result.allowed.end(), dumps.begin(), dumps.end());

  const long flushes = std::atol(ReadBytes(work / "flushes").c_str());
  const KillPlan plan = PlanKill(flushes, took, rng);
  const pid_t killed = Start(command(data), work / "killed.jsonl", plan.env);
  if (killed < 0) {
    ADD_FAILURE() << "cannot start " << command(data).front();
    return std::nullopt;
  }
  result.killed = Finish(killed, plan.after).killed;
  std::string ignored;
  result.stepsDone = DumpsIn(work / "killed.jsonl", &ignored).size();
  const std::optional<Stored> after = ReadStored(data, &problem);
  if (!after) {
    ADD_FAILURE() << problem;
    return std::nullopt;
  }
  result.found = *after;
  return result;
}

int IntPref(const Stored& s, const char* key) {
  const Json* v = s.prefs.Find(key);
  return v && v->isNumber() ? static_cast<int>(v->asNumber()) : 0;
}

// Whether `s` holds what one of `states` holds in `part` (Stored::prefs, ...).
bool Among(const Stored& s, const std::vector<Stored>& states, Json Stored::*part) {
  for (const Stored& a : states) {
    if (a.*part == s.*part) return true;
  }
  return false;
}

// Where the kills of a test's rounds landed: in which kind of step, or
// after the last one (the script done, the game not yet ended).
struct KillCount {
  explicit KillCount(const std::vector<std::string>& kinds) {
    for (const std::string& k : kinds) byKind.emplace_back(k, 0);
  }
  std::vector<std::pair<std::string, int>> byKind;
  void Add(const std::string& kind) {
    for (auto& [k, n] : byKind)
      if (k == kind) return void(++n);
    byKind.emplace_back(kind, 1);
  }
  void Count(const RoundResult& round, const std::vector<std::string>& stepKinds) {
    if (round.killed) Add(round.stepsDone < stepKinds.size() ? stepKinds[round.stepsDone] : "after the last step");
  }
  std::string Text() const {
    std::string out;
    for (const auto& [k, n] : byKind) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + k;
    return out;
  }
};

std::string ListStates(const std::vector<Stored>& states) {
  std::string out;
  for (std::size_t i = 0; i < states.size(); ++i) out += "  " + std::to_string(i) + ": " + Show(states[i]) + "\n";
  return out;
}

// Bounded so that the whole test stays within seconds. Under the sanitizers
// every launch of the game is ten times slower; their pass is there for
// memory faults, the release pass for the many kills.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 20;
#else
constexpr int kRounds = 60;
#endif

// Every built-in level of this list is won by Right (the figure slides into
// the door) and lost by Up (it walks into the enemy).
constexpr const char* kPlayLevel = "R#3#3#2#P|0,0#D|2,0#E|0,1#";

void WritePlayLevels(const fs::path& file, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(kPlayLevel) + "\n";
  WriteBytes(file, text);
}

TEST(GameCrash, WinsAndLossesAreStoredWhole) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  const fs::path levels = dir.path / "levels.txt";
  fs::create_directories(data);
  WritePlayLevels(levels, 400);
  // A player past the guided levels (no free hint, so every first win
  // scores), with hearts enough for every loss.
  {
    std::string message;
    auto store = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &message);
    ASSERT_EQ(message, "");
    for (auto [key, value] : {std::pair{"Version", 181}, {"Level", 3}, {"TempLevel", 3}, {"MyLevel", 1},
                              {"TempMyLevel", 1}, {"MyGame", 0}, {"Sound", 1}, {"Heart", 100000},
                              {"Diamond", 5}, {"Create", 0}, {"JoystickInfo", 0}, {"Score", 0}, {"Music", 1}})
      store->SetInt(key, value);
  }

  auto rng = crashseed::SeededRng();
  std::bernoulli_distribution win(0.6);
  int landed = 0;
  KillCount kills({"wins", "losses"});
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    std::string script;
    std::vector<std::string> kinds;
    for (int play = 0; play < 4; ++play) {
      kinds.push_back(win(rng) ? "wins" : "losses");
      script += "launch 02Game\n";
      script += kinds.back() == "wins" ? "key Right\n" : "key Up\n";
      script += "wait 2.5\ndump\n";
    }
    const auto round = RunRound(dir.path, data, GameScript(dir.path, levels, script), rng);
    if (!round) return;
    // The reference run really played what the script says: a win moves on
    // one level with its diamond, a loss costs a heart. Otherwise the kills
    // below would test nothing.
    ASSERT_EQ(round->allowed.size(), kinds.size() + 1) << ListStates(round->allowed);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const Stored& was = round->allowed[i];
      const Stored& now = round->allowed[i + 1];
      const bool won = kinds[i] == "wins";
      ASSERT_EQ(IntPref(now, "Level"), IntPref(was, "Level") + won) << kinds[i] << " " << i << ": " << Show(now);
      ASSERT_EQ(IntPref(now, "Diamond"), IntPref(was, "Diamond") + won) << kinds[i] << " " << i << ": " << Show(now);
      ASSERT_EQ(IntPref(now, "Heart"), IntPref(was, "Heart") - !won) << kinds[i] << " " << i << ": " << Show(now);
    }
    landed += round->killed;
    kills.Count(*round, kinds);
    const Stored& before = round->allowed.front();
    const Stored& found = round->found;
    // Later rounds would start from the drifted state: one report is enough.
    ASSERT_TRUE(Among(found, round->allowed, &Stored::prefs))
        << "the store holds a state that no number of whole plays leaves:\n  " << Show(found)
        << "\nwhole plays leave:\n" << ListStates(round->allowed);
    EXPECT_GE(IntPref(found, "Level"), IntPref(before, "Level")) << "Level went down";
    // Each diamond of these wins is paid with one step of Level: paid twice,
    // the two part.
    EXPECT_EQ(IntPref(found, "Diamond") - IntPref(found, "Level"), IntPref(before, "Diamond") - IntPref(before, "Level"))
        << "a reward was paid without its level, or twice";
  }
  std::printf("%d of %d rounds killed mid-run (%s), every invariant held\n", landed, kRounds, kills.Text().c_str());
  EXPECT_GT(landed, 0) << "no kill landed while the game ran; the test showed nothing";
}

// Own levels as the rounds make them, every line told apart by a tag. Each
// is won by Right: the figure slides along row 0 into the door. A level
// tried in the test scene carries its tag as an item of an unknown kind,
// "X|tag,0", which places nothing.
std::string TestSceneWorkingLevel(int tag) { return "R#3#3#2#P|0,0#D|2,0#E|0,1#X|" + std::to_string(tag) + ",0#"; }
std::string TestSceneLevel(int tag) { return "R#1#3#2#P|0,0#D|2,0#E|0,1#X|" + std::to_string(tag) + ",0#"; }

// The editor holds no unknown item, so a level made there carries its tag
// as blocks above row 0 of a 3 x 8 board, one a bit, in columns 1 and 2.
// The blocks of column 2 are given first, then those of column 1.
constexpr int kEditorTagBits = 14;
std::string TagBlocks(int tag, int column) {
  std::string items;
  for (int row = 1; row <= kEditorTagBits / 2; ++row)
    if (tag >> ((column - 1) * kEditorTagBits / 2 + row - 1) & 1)
      items += "S|" + std::to_string(column) + "," + std::to_string(row) + "#";
  return items;
}
// As the editor writes it: column by column, each from row 0 up.
std::string EditorWorkingLevel(int tag, int budget) {
  return "#" + std::to_string(budget) + "#3#8#P|0,0#E|0,1#" + TagBlocks(tag, 1) + "D|2,0#" + TagBlocks(tag, 2);
}

std::vector<std::string> LinesOf(const std::string& text) { return game::DataWriteRead::SplitFileLines(text); }
std::vector<std::string> LinesOf(const Json& file) { return LinesOf(file.isString() ? file.asString() : ""); }

// One step of a round: its script, the lines of LevelData.txt it leaves and
// the whole contents TestData.txt may hold while it runs.
struct Step {
  std::string kind;
  std::string script;
  std::vector<std::string> lines;
  std::vector<std::string> working;
  // Opens the editor on whatever TestData.txt holds: reading a missing file
  // creates it empty, and the board is written there only later.
  bool readsWorking = false;
};

// Saving a tried level: the working level is won in the test scene, which
// rewrites its budget to the one move used, and saved with its letter.
Step SaveFromTestScene(int tag, std::vector<std::string> lines) {
  lines.push_back(TestSceneLevel(tag));
  return {"saves from the test scene",
          "file set TestData.txt " + TestSceneWorkingLevel(tag) +
              "\nlaunch 04Test\nkey Right\nwait 2.5\nclick GameManager.SaveCreateLevel\nframes 2\ndump\n",
          std::move(lines),
          {TestSceneWorkingLevel(tag), "#1" + TestSceneWorkingLevel(tag).substr(2)}};
}

// The same from the editor: its test button writes the board as the working
// level (here in its own order, unlike the file it read) and starts the test.
Step SaveFromEditor(int tag, std::vector<std::string> lines) {
  const std::string working = EditorWorkingLevel(tag, 5);
  const std::string given = "#5#3#8#" + TagBlocks(tag, 2) + "D|2,0#" + TagBlocks(tag, 1) + "E|0,1#P|0,0#";
  lines.push_back("R" + EditorWorkingLevel(tag, 1));
  return {"saves from the editor",
          "file set TestData.txt " + given +
              "\nlaunch 03Create\nclick CreateLevel.TestGame\nframes 1\nkey Right\nwait 2.5\n"
              "click GameManager.SaveCreateLevel\nframes 2\ndump\n",
          std::move(lines),
          {given, working, EditorWorkingLevel(tag, 1)}};
}

// Deleting own level n with the play scene's delete button.
Step DeleteOwn(int n, std::vector<std::string> lines) {
  lines.erase(lines.begin() + (n - 1));
  return {"deletes",
          "pref set MyGame int 1\npref set TempMyLevel int " + std::to_string(n) +
              "\nlaunch 02Game\nclick LevelLoad.deletedLevelBtn\nclick LevelLoad.DeleteLevel\nwait 1.2\ndump\n",
          std::move(lines),
          {}};
}

// Importing shared levels with the editor's import panel (pasted one a line).
Step ImportShared(const std::vector<std::string>& records, std::vector<std::string> lines) {
  std::string script = "launch 03Create\nclick CreateLevel.SharingDataLoadPanel\nenter CreateLevel.sharingDataLoadinputField ";
  for (std::size_t i = 0; i < records.size(); ++i) script += (i ? "\\n" : "") + records[i];
  lines.insert(lines.end(), records.begin(), records.end());
  return {"imports", script + "\nclick CreateLevel.SaveSharingDataLoad\nframes 2\ndump\n", std::move(lines), {}, true};
}

TEST(GameCrash, OwnLevelLinesStayWhole) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  const fs::path levels = dir.path / "levels.txt";
  fs::create_directories(data);
  WritePlayLevels(levels, 3);
  {
    std::string message;
    auto store = engine::OpenSqlitePrefStore(data / engine::kPrefFileName, &message);
    ASSERT_EQ(message, "");
    store->SetInt("Version", 181);
    store->SetInt("Heart", 100000);
  }
  // Three own levels, the last one without its line break, as another
  // program may leave the file.
  int tag = 0;
  std::vector<std::string> lines = {TestSceneLevel(0), TestSceneLevel(1), TestSceneLevel(2)};
  std::set<std::string> made(lines.begin(), lines.end());  // every line a round has made
  WriteBytes(data / "LevelData.txt", lines[0] + "\n" + lines[1] + "\r\n" + lines[2]);
  tag += 3;

  auto rng = crashseed::SeededRng();
  int landed = 0;
  KillCount kills({"saves from the test scene", "saves from the editor", "deletes", "imports"});
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    // Every other kind of round starts again from a file whose last line
    // lost its break, and adds to it first.
    const bool unterminated = r % 4 == 0 || r % 4 == 3;
    if (unterminated && r > 0) {
      std::string text = ReadBytes(data / "LevelData.txt");
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      WriteBytes(data / "LevelData.txt", text);
    }
    std::vector<Step> steps;
    std::vector<std::string> imported;
    if (r % 4 == 3) {
      for (int i = 0; i < 3; ++i) imported.push_back(TestSceneLevel(tag++));
      steps.push_back(ImportShared(imported, lines));
    } else {
      for (int op = 0; op < 3; ++op) {
        const std::vector<std::string>& now = steps.empty() ? lines : steps.back().lines;
        const bool add = now.empty() || (unterminated && op == 0) || std::bernoulli_distribution(0.55)(rng);
        if (!add) {
          steps.push_back(DeleteOwn(std::uniform_int_distribution<int>(1, static_cast<int>(now.size()))(rng), now));
        } else if ((unterminated && op == 0) ? r % 8 == 0 : std::bernoulli_distribution(0.5)(rng)) {
          steps.push_back(SaveFromEditor(tag++, now));
        } else {
          steps.push_back(SaveFromTestScene(tag++, now));
        }
      }
    }
    ASSERT_LT(tag, 1 << kEditorTagBits) << "more rounds than tags";
    std::string script;
    std::vector<std::string> kinds;
    std::vector<std::string> working;
    bool readsWorking = false;
    for (const Step& step : steps) {
      readsWorking = readsWorking || step.readsWorking;
      script += step.script;
      kinds.push_back(step.kind);
      made.insert(step.lines.begin(), step.lines.end());
      working.insert(working.end(), step.working.begin(), step.working.end());
    }
    std::optional<RoundResult> round = RunRound(dir.path, data, GameScript(dir.path, levels, script), rng);
    if (!round) return;
    // The reference run did what each step says: its lines are the ones
    // expected, so a step that silently did nothing cannot pass for one
    // that was killed.
    ASSERT_EQ(round->allowed.size(), steps.size() + 1) << ListStates(round->allowed);
    for (std::size_t i = 0; i < steps.size(); ++i)
      ASSERT_EQ(LinesOf(round->allowed[i + 1].levelFile), steps[i].lines)
          << steps[i].kind << ", step " << i << ":\n" << steps[i].script;
    // The import adds its levels one at a time before it tidies the file: a
    // kill may leave the old lines and some of the new ones, each whole.
    const Stored start = round->allowed.front();
    std::string partial = start.levelFile.isString() ? start.levelFile.asString() : "";
    if (!partial.empty() && partial.back() != '\n' && partial.back() != '\r') partial += '\n';
    for (const std::string& line : imported) {
      partial += line + "\n";
      round->allowed.push_back({Json(), Json(partial), start.testFile});
    }
    for (const std::string& w : working) round->allowed.push_back({Json(), start.levelFile, Json(w)});
    // A round that begins with no TestData.txt may be killed after the
    // editor's read has created it and before anything is written there.
    if (readsWorking && start.testFile.isNull()) round->allowed.push_back({Json(), start.levelFile, Json("")});
    landed += round->killed;
    kills.Count(*round, kinds);
    const Stored& found = round->found;
    for (const std::string& line : LinesOf(found.levelFile)) {
      ASSERT_TRUE(made.count(line)) << "a torn or glued line: " << line << "\nin " << found.levelFile.Dump();
    }
    ASSERT_TRUE(Among(found, round->allowed, &Stored::levelFile))
        << "LevelData.txt holds what no number of whole steps leaves:\n  " << found.levelFile.Dump()
        << "\nwhole steps leave:\n" << ListStates(round->allowed);
    ASSERT_TRUE(Among(found, round->allowed, &Stored::testFile))
        << "TestData.txt holds what no whole write leaves:\n  " << found.testFile.Dump() << "\nwhole writes leave:\n"
        << ListStates(round->allowed);
    // The next round's steps start from the lines the kill left.
    lines = LinesOf(found.levelFile);
  }
  std::printf("%d of %d rounds killed mid-run (%s), every line whole\n", landed, kRounds, kills.Text().c_str());
  EXPECT_GT(landed, 0) << "no kill landed while the game ran; the test showed nothing";
}

}  // namespace

#endif
