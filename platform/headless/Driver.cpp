/*
 * Runs the game from a text script, one command per line, with a fixed frame step and a fixed
 * clock so that runs repeat. Run sets up the app, reads the lines and hands each to Execute, which
 * handles quit and launch itself and looks up the rest in the command families. Launch must come
 * before input: it installs the frame hook through which RunAction passes an action into the next
 * frame. Errors are printed as JSON lines and decide the exit code, unless an expect-error line
 * claims them.
 */
#include "platform/headless/Driver.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/MainThread.h"
#include "engine/World.h"
#include "game/core/SceneIds.h"
#include "platform/headless/AppSetup.h"
#include "platform/headless/DriverCommands.h"
#include "platform/headless/Options.h"
#include "game/meta/MenuManager.h"
#include "platform/house/HouseServices.h"
#include "scenes/Scenes.h"

namespace platform {

// --- command line ----------------------------------------------------------------

std::string DriverUsage() {
  return "usage: quillfen --headless [--script FILE] [--data-dir DIR] [--seed N] [--levels FILE] [--fps N]\n"
         "                          [--ads scripted|house|none] [--shots DIR]";
}

// Stops at the first bad argument: the reason and the usage text go to error, when given, and the
// result is empty. Options that are not named keep the defaults of DriverOptions.
std::optional<DriverOptions> ParseDriverArgs(int argc, char** argv, std::string* error) {
  DriverOptions o;
  auto fail = [&](std::string why) -> std::optional<DriverOptions> {
    if (error) *error = why + "\n" + DriverUsage();
    return std::nullopt;
  };
  std::vector<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg == "--headless") continue;
    Option option;
    if (std::string why = ReadOption(argc, argv, i, {"--script", "--data-dir", "--seed", "--levels", "--fps", "--ads", "--shots"},
                                 option);
        !why.empty())
      return fail(why);
    const std::string& name = option.name;
    const std::string& value = option.value;
    // A repeated option is refused, so neither value silently wins over the other.
    for (auto& s : seen)
      if (s == name) return fail(name + " is given twice");
    seen.push_back(name);
    if (name == "--script") {
      o.script = value;
    } else if (name == "--data-dir") {
      o.dataDir = value;
    } else if (name == "--levels") {
      o.levelsFile = value;
    } else if (name == "--shots") {
      o.shotsDir = value;
    } else if (name == "--ads") {
      // "scripted" belongs to the driver alone and is accepted here; other values must be known to
      // ParseAdsChoice.
      if (value != "scripted" && !house::ParseAdsChoice(value))
        return fail("--ads needs scripted, house or none, not " + value);
      o.ads = value;
    } else if (name == "--seed") {
      if (!ParseWhole(value, o.seed)) return fail("--seed needs a whole number from 0 to 18446744073709551615, not " + value);
    } else {
      // Only --fps is left here, since the branches above take the other six names given to
      // ReadOption. The lower bound also keeps the constructor's 1 / fps from dividing by zero.
      if (!ParseWhole(value, o.fps) || o.fps < 1 || o.fps > 10000)
        return fail("--fps needs a whole number from 1 to 10000, not " + value);
    }
  }
  return o;
}

// --- the driver -------------------------------------------------------------------

namespace {

// The moment the phone's clock shows until a script sets it, so that runs
// repeat; the zone is fixed at UTC for the same reason.
constexpr engine::CivilTime kDefaultClock{2025, 1, 1, 0, 0, 0};

}  // namespace

// Built once, on the first call, and shared by every driver after that. The families hold both the
// commands Execute looks up and the hooks Launch runs.
const DriverFamilies& Families() {
  static const DriverFamilies families = [] {
    DriverFamilies f;
    AddTimeCommands(f);
    AddInputCommands(f);
    AddStoreCommands(f);
    AddDumpCommands(f);
    AddExpectCommands(f);
    AddServiceCommands(f);
    AddEditorCommands(f);
    AddOverviewCommands(f);
    AddGestureCommands(f);
    return f;
  }();
  return families;
}

// Wraps a command that reports failure as plain text: an empty string means success, and other
// text becomes an error without expected and actual values.
void DriverFamilies::Add(std::string name, std::function<std::string(Driver&, LineReader&)> fn) {
  AddFull(std::move(name), [fn = std::move(fn)](Driver& d, LineReader& r) -> std::optional<LineError> {
    std::string e = fn(d, r);
    if (e.empty()) return std::nullopt;
    return LineError{std::move(e), {}, {}, false};
  });
}

// The frame step comes from the option and not from real time: 50 frames per second gives 0.02 for
// each frame, however long the frame takes to run.
Driver::Driver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out)
    : options_(options), screenshot_(std::move(screenshot)), out_(out), dt_(1.0f / static_cast<float>(options.fps)) {}

void Driver::Print(const Json& j) {
  out_ << j.Dump() << '\n';
  // Flushed after each line, so a program reading the output gets an answer before it sends the
  // next command.
  out_.flush();
}

void Driver::ReportError(int line, const LineError& e) {
  // Built as a member list first: GCC 12 takes Add on a fresh Json here for
  // a read of uninitialised memory (a false positive).
  Json::Object members;
  members.emplace_back("error", Json(e.message));
  members.emplace_back("line", Json(line));
  if (e.hasValues) {
    members.emplace_back("expected", e.expected);
    members.emplace_back("actual", e.actual);
  }
  Print(Json(std::move(members)));
}

// Returns 2 when the app cannot be set up or the script cannot be opened, 1 when an error went
// unclaimed or an expect-error did not hold, and 0 otherwise.
int Driver::Run() {
  // The frame loop and its globals are this run's alone.
  engine::World::Get().Reset();
  engine::Input::EndFrame();
  engine::TakeLog();
  engine::SetLogEcho(false);

  // storeBeside stays off, so SetUpApp installs the store itself and no AwaitStore is needed
  // before the first command.
  AppOptions app;
  app.dataDir = options_.dataDir;
  app.levelsFile = options_.levelsFile;
  app.seed = options_.seed;
  if (std::string err = SetUpApp(app); !err.empty()) {
    std::fprintf(stderr, "quillfen: %s\n", err.c_str());
    // SetUpApp can fail after it has taken the data folder, for example on an unreadable levels
    // file, so the folder must be let go here too.
    TearDownApp();
    return 2;
  }

  std::ifstream file;
  std::istream* in = &std::cin;
  if (!options_.script.empty()) {
    file.open(options_.script, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "quillfen: cannot read the script %s\n", options_.script.c_str());
      TearDownApp();
      return 2;
    }
    in = &file;
  }

  // Kept so that the caller's sink can be put back at the end; sink_ belongs to this driver and
  // must not stay installed after it.
  engine::SoundSink* previousSink = engine::CurrentSoundSink();
  engine::SetSoundSink(&sink_);
  engine::LocalClock::FixUtcOffset(0);
  engine::LocalClock::Set(engine::TicksFromCivil(kDefaultClock));
  BeginEditorRun();
  BeginLinkRun();

  bool failed = false;
  // An error waits one line: `expect-error` on the next line may claim it.
  std::optional<std::pair<int, LineError>> lastError;
  bool lastFailed = false;
  std::string text;
  int lineNo = 0;
  while (std::getline(*in, text)) {
    ++lineNo;
    // getline leaves the carriage return of a script with Windows line ends, which would otherwise
    // become part of the last word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string_view line = text;
    std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and # lines are counted but leave the error state alone, so they may stand
    // between a failing line and its expect-error.
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);

    // The next character is checked so that a longer word, such as expect-errors, goes to Execute
    // as an ordinary command.
    if (line.substr(0, 12) == "expect-error" && (line.size() == 12 || line[12] == ' ' || line[12] == '\t')) {
      LineReader r(line.substr(12));
      std::string why;
      std::optional<std::string> wanted;
      if (!r.AtEnd()) {
        auto t = r.Next(&why);
        if (!t || !t->quoted || !r.AtEnd())
          why = why.empty() ? "expect-error takes at most one double-quoted text" : why;
        else
          wanted = t->text;
      }
      if (why.empty() && !lastFailed) why = "expected the line before to fail, but it was carried out";
      // lastError is set whenever lastFailed is true, and the check above has already filled why
      // otherwise, so reading it here is valid. The wanted text may be any part of the message:
      // "no scene" matches "no scene named ...".
      if (why.empty() && wanted && lastError->second.message.find(*wanted) == std::string::npos)
        why = "the line before failed with \"" + lastError->second.message + "\", not with \"" + *wanted + "\"";
      if (why.empty()) {
        lastError.reset();  // claimed: it was meant to fail
      } else {
        ReportError(lineNo, LineError{why, {}, {}, false});
        failed = true;
      }
      // One failure satisfies one expect-error; a second in a row finds nothing to claim and
      // fails.
      lastFailed = false;
      continue;
    }

    // Another command has come without claiming the waiting error, so that error now counts
    // against the run.
    if (lastError) failed = true;
    lastError.reset();
    std::optional<LineError> error;
    bool goOn = true;
    try {
      goOn = Execute(line, error);
    } catch (const std::exception& e) {
      // An exception ends only the command that threw it; the script goes on and expect-error can
      // claim this message as well.
      error = LineError{std::string("failed: ") + e.what(), {}, {}, false};
    } catch (...) {
      error = LineError{"failed", {}, {}, false};
    }
    lastFailed = error.has_value();
    if (error) {
      // Printed at once, even if the next line claims it, so expected errors appear in the output
      // too.
      ReportError(lineNo, *error);
      lastError.emplace(lineNo, std::move(*error));
    }
    if (!goOn) break;
  }
  // An error on the last line, or on a quit with arguments, has no later line to claim it.
  if (lastError) failed = true;

  // The world is emptied first, while the sink, the store and the services its objects may use are
  // still installed.
  engine::World::Get().Reset();
  engine::Input::EndFrame();
  EndEditorRun();
  EndLinkRun();
  engine::SetSoundSink(previousSink);
  engine::LocalClock::FollowSystem();
  engine::LocalClock::FixUtcOffset(std::nullopt);
  TearDownApp();
  return failed ? 1 : 0;
}

// Returns false only for quit, which ends the script; failure is reported through error and does
// not stop the run.
bool Driver::Execute(std::string_view line, std::optional<LineError>& error) {
  LineReader r(line);
  std::string why;
  auto cmd = r.Next(&why);
  if (!cmd) {
    error = LineError{why, {}, {}, false};
    return true;
  }
  const std::string& c = cmd->text;
  auto set = [&](std::string e) {
    if (!e.empty()) error = LineError{std::move(e), {}, {}, false};
  };
  if (cmd->quoted) {
    set("unknown command " + JsonQuote(c));
  } else if (c == "quit") {
    if (!r.AtEnd()) set("quit takes no arguments");
    return false;
  } else if (c == "launch") {
    set(Launch(r));
  } else if (auto it = Families().commands.find(c); it != Families().commands.end()) {
    // Looked up after quit and launch, so a family cannot replace those two names.
    error = it->second(*this, r);
  } else {
    set("unknown command " + JsonQuote(c));
  }
  return true;
}

// --- frames and actions -----------------------------------------------------------

std::string Driver::Launch(LineReader& r) {
  std::string why;
  std::string scene = std::string(game::kMenuSceneName);
  if (auto t = r.Next(&why)) {
    scene = t->text;
  } else if (!why.empty()) {
    // Next gives no token both at the end of the line and on a malformed one; only the second
    // fills why, so a bare launch keeps the menu scene.
    return why;
  }
  if (!r.AtEnd()) return "launch takes at most one scene name";

  engine::World& w = engine::World::Get();
  // A relaunch is a fresh start of the app: nothing in memory survives, the
  // store and the files do.
  Collect();
  w.Reset();
  engine::Input::EndFrame();
  engine::UI::SetSelected(nullptr);
  engine::UI::ShowFocusRing(false);
  game::PointerCancel();
  game::ClearQuitRequest();
  ended_ = false;
  game::RegisterScenes();
  bool known = false;
  std::string names;
  for (auto& s : w.Scenes()) {
    if (s.name == scene) known = true;
    names += (names.empty() ? "" : ", ") + s.name;
  }
  if (!known) {
    // The previous scene is already gone by now, so a wrong name leaves nothing launched and input
    // is refused until a launch succeeds.
    w.Reset();
    launched_ = false;
    return "no scene named " + JsonQuote(scene) + " (scenes: " + names + ")";
  }
  w.AddFrameHook([this] {
    if (!pendingAction_) return;
    // Taken out of the slot before it runs, so one action cannot run twice. Frames with no pending
    // action pass straight through.
    Action a = std::move(pendingAction_);
    pendingAction_ = nullptr;
    actionRan_ = true;
    try {
      actionError_ = a();
    } catch (const std::exception& e) {
      actionError_ = std::string("failed: ") + e.what();
    } catch (...) {
      actionError_ = "failed";
    }
  });
  // Hooks run before the scene starts, so what they set up is in place for its first frame.
  for (auto& hook : Families().launchHooks) hook(*this);
  game::Launch(scene);
  launched_ = true;
  // The first frame runs before anyone can touch the screen: the scene's
  // starts have happened once `launch` returns.
  return Frames(1);
}

std::string Driver::Frames(std::int64_t n) {
  engine::World& w = engine::World::Get();
  // Stops early once the game quits, since EndIfQuit clears launched_; zero or a negative count
  // runs no frame.
  for (std::int64_t i = 0; i < n && launched_; ++i) {
    w.Frame(dt_);
    EndIfQuit();
  }
  return {};
}

// QUIT ends the app as it ends on a phone: nothing runs on, the store and the
// files stay, and input waits for the next launch.
void Driver::EndIfQuit() {
  if (!game::QuitRequested()) return;
  // Cleared at once, or the same request would end the next launch after its first frame.
  game::ClearQuitRequest();
  Collect();
  engine::Log("app ended: quit");
  Collect();
  engine::World::Get().Reset();
  engine::Input::EndFrame();
  engine::UI::SetSelected(nullptr);
  launched_ = false;
  ended_ = true;
}

// Input reaches the game inside a frame, after that frame's starts and before
// its updates, as the desktop delivers it: so an action right after a scene
// load meets started controllers, and each action takes one frame.
std::string Driver::RunAction(Action action) {
  if (auto e = NeedLaunch(); !e.empty()) return e;
  pendingAction_ = std::move(action);
  actionRan_ = false;
  actionError_.clear();
  engine::World::Get().Frame(dt_);
  // An action the frame did not take is dropped, so it cannot surface in a later one.
  pendingAction_ = nullptr;
  EndIfQuit();
  if (!actionRan_) return "the frame did not take the input";
  return actionError_;
}

int RunDriver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out) {
  // Each run starts on the canvas's own screen until its script says another.
  engine::Application::shotWidth = 0;
  engine::Application::shotHeight = 0;
  Driver d(options, std::move(screenshot), out);
  return d.Run();
}

int RunDriver(const DriverOptions& options, ScreenshotFn screenshot) {
  return RunDriver(options, std::move(screenshot), std::cout);
}

}  // namespace platform
