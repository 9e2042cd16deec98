#include "platform/headless/Driver.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/meta/SoundManager.h"
#include "platform/headless/AppSetup.h"
#include "platform/headless/Json.h"
#include "platform/headless/Options.h"
#include "platform/headless/Tap.h"
#include "scenes/Scenes.h"

namespace platform {

// --- command line ----------------------------------------------------------------

std::string DriverUsage() {
  return "usage: quillfen --headless [--script FILE] [--data-dir DIR] [--seed N] [--levels FILE] [--fps N]";
}

namespace {

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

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
    if (std::string why = ReadOption(argc, argv, i, {"--script", "--data-dir", "--seed", "--levels", "--fps"}, option);
        !why.empty())
      return fail(why);
    const std::string& name = option.name;
    const std::string& value = option.value;
    for (auto& s : seen)
      if (s == name) return fail(name + " is given twice");
    seen.push_back(name);
    if (name == "--script") {
      o.script = value;
    } else if (name == "--data-dir") {
      o.dataDir = value;
    } else if (name == "--levels") {
      o.levelsFile = value;
    } else if (name == "--seed") {
      if (!ParseWhole(value, o.seed)) return fail("--seed needs a whole number from 0 to 18446744073709551615, not " + value);
    } else {
      if (!ParseWhole(value, o.fps) || o.fps < 1 || o.fps > 10000)
        return fail("--fps needs a whole number from 1 to 10000, not " + value);
    }
  }
  return o;
}

// --- script lines ---------------------------------------------------------------

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Reads a command line token by token, so that commands whose last part is
// free text (`file set NAME TEXT`) can take the rest of the line as it stands.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // The next token, or nothing at the end (or on a bad quoted string, with
  // `error` set).
  std::optional<Token> Next(std::string* error) {
    SkipBlanks();
    if (pos_ >= line_.size()) return std::nullopt;
    if (line_[pos_] == '"') {
      std::size_t used = 0;
      std::string why;
      auto s = ParseJsonString(line_.substr(pos_), &used, &why);
      if (!s) {
        *error = "bad quoted string: " + why;
        return std::nullopt;
      }
      pos_ += used;
      if (pos_ < line_.size() && !IsBlank(line_[pos_])) {
        *error = "a quoted string must be followed by a blank";
        return std::nullopt;
      }
      return Token{std::move(*s), true};
    }
    std::size_t b = pos_;
    while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
    return Token{std::string(line_.substr(b, pos_ - b)), false};
  }

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }

  // Everything after the one blank that ends the previous token.
  std::string_view Rest() const {
    std::size_t p = pos_;
    if (p < line_.size() && IsBlank(line_[p])) ++p;
    return line_.substr(p);
  }
  // The rest without its surrounding blanks.
  std::string_view RestTrimmed() const {
    std::string_view r = line_.substr(pos_);
    while (!r.empty() && IsBlank(r.front())) r.remove_prefix(1);
    while (!r.empty() && IsBlank(r.back())) r.remove_suffix(1);
    return r;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  void SkipBlanks() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// \n, \r, \t and \\ in free text; any other backslash is a mistake worth
// reporting rather than guessing at.
std::optional<std::string> Unescape(std::string_view text, std::string* error) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) {
      *error = "a lone backslash at the end of the text (write \\\\ for a backslash)";
      return std::nullopt;
    }
    char e = text[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default:
        *error = std::string("unknown escape \\") + e + " (known: \\n \\r \\t \\\\)";
        return std::nullopt;
    }
  }
  return out;
}

bool IsInteger(std::string_view s) {
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::optional<engine::Value> ParseArgument(const Token& t, std::string* error) {
  if (t.quoted) return engine::Value(t.text);
  if (IsInteger(t.text)) {
    std::int64_t i = 0;
    if (ParseWhole(t.text, i)) return engine::Value(i);
    *error = "integer out of range: " + t.text;
    return std::nullopt;
  }
  std::string why;
  auto j = ParseJson(t.text, &why);
  if (j && j->isNumber()) return engine::Value(j->asNumber());
  *error = "bad argument " + t.text + ": write an integer, a decimal or a double-quoted string";
  return std::nullopt;
}

constexpr std::string_view kFileNames[] = {game::DataWriteRead::kMyLevelsFile, game::DataWriteRead::kTestFile};

bool IsLevelFileName(std::string_view name) {
  for (auto n : kFileNames)
    if (n == name) return true;
  return false;
}

// The moment the phone's clock shows until a script sets it, so that runs
// repeat; the zone is fixed at UTC for the same reason.
constexpr engine::CivilTime kDefaultClock{2025, 1, 1, 0, 0, 0};
// Longest single wait or frames command: about 190 days at 60 fps.
constexpr std::int64_t kMaxFramesPerCommand = 1'000'000'000;
constexpr std::size_t kMaxLogLines = 10000;

class LineError {
 public:
  std::string message;
  Json expected, actual;
  bool hasValues = false;
};

// --- the driver -------------------------------------------------------------------

class Driver {
 public:
  Driver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out)
      : options_(options), screenshot_(std::move(screenshot)), out_(out), dt_(1.0f / static_cast<float>(options.fps)) {}

  int Run();

 private:
  using Action = std::function<std::string()>;

  // Output.
  void Print(const Json& j) {
    out_ << j.Dump() << '\n';
    out_.flush();
  }
  void ReportError(int line, const LineError& e) {
    Json j = Json::Object{};
    j.Add("error", e.message);
    j.Add("line", line);
    if (e.hasValues) {
      j.Add("expected", e.expected);
      j.Add("actual", e.actual);
    }
    Print(j);
  }

  // One script line; returns false on quit. Errors go to `error`.
  bool Execute(std::string_view line, std::optional<LineError>& error);

  std::string Launch(LineReader& r);
  std::string Frames(std::int64_t n);
  std::string RunAction(Action action);
  std::string NeedLaunch() const { return launched_ ? std::string() : "no game is running yet: launch first"; }

  std::string Call(LineReader& r);
  std::string Click(LineReader& r);
  std::string Press(LineReader& r, bool down);
  std::string Enter(LineReader& r);
  std::string Tap(LineReader& r);
  std::string Key(LineReader& r);
  std::string Wait(LineReader& r);
  std::string FramesCommand(LineReader& r);
  std::string Pref(LineReader& r);
  std::string File(LineReader& r);
  std::string Clock(LineReader& r);
  std::string Screenshot(LineReader& r);
  std::optional<LineError> Expect(LineReader& r);

  // The named UI elements as the dump lists them.
  std::vector<std::pair<std::string, engine::GameObject*>> NamedElements() const;
  engine::GameObject* FindElement(const std::string& name, std::string* error) const;

  void Collect();
  void ResetSinceDump();
  Json Snapshot();

  DriverOptions options_;
  ScreenshotFn screenshot_;
  std::ostream& out_;
  float dt_;
  engine::RecordingSink sink_;
  bool launched_ = false;
  std::vector<std::string> loads_;
  std::vector<std::string> log_;
  std::size_t logDropped_ = 0;
  Action pendingAction_;
  std::string actionError_;
  bool actionRan_ = false;
  std::vector<std::string> dumpErrors_;
};

int Driver::Run() {
  // The frame loop and its globals are this run's alone.
  engine::World::Get().Reset();
  engine::Input::EndFrame();
  engine::TakeLog();
  engine::SetLogEcho(false);

  AppOptions app;
  app.dataDir = options_.dataDir;
  app.levelsFile = options_.levelsFile;
  app.seed = options_.seed;
  if (std::string err = SetUpApp(app); !err.empty()) {
    std::fprintf(stderr, "quillfen: %s\n", err.c_str());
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

  engine::SoundSink* previousSink = engine::CurrentSoundSink();
  engine::SetSoundSink(&sink_);
  engine::LocalClock::FixUtcOffset(0);
  engine::LocalClock::Set(engine::TicksFromCivil(kDefaultClock));

  bool failed = false;
  // An error waits one line: `expect-error` on the next line may claim it.
  std::optional<std::pair<int, LineError>> lastError;
  bool lastFailed = false;
  std::string text;
  int lineNo = 0;
  while (std::getline(*in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string_view line = text;
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);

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
      if (why.empty() && wanted && lastError->second.message.find(*wanted) == std::string::npos)
        why = "the line before failed with \"" + lastError->second.message + "\", not with \"" + *wanted + "\"";
      if (why.empty()) {
        lastError.reset();  // claimed: it was meant to fail
      } else {
        ReportError(lineNo, LineError{why, {}, {}, false});
        failed = true;
      }
      lastFailed = false;
      continue;
    }

    if (lastError) failed = true;
    lastError.reset();
    std::optional<LineError> error;
    bool goOn = true;
    try {
      goOn = Execute(line, error);
    } catch (const std::exception& e) {
      error = LineError{std::string("failed: ") + e.what(), {}, {}, false};
    } catch (...) {
      error = LineError{"failed", {}, {}, false};
    }
    lastFailed = error.has_value();
    if (error) {
      ReportError(lineNo, *error);
      lastError.emplace(lineNo, std::move(*error));
    }
    if (!goOn) break;
  }
  if (lastError) failed = true;

  engine::World::Get().Reset();
  engine::Input::EndFrame();
  engine::SetSoundSink(previousSink);
  engine::LocalClock::FollowSystem();
  engine::LocalClock::FixUtcOffset(std::nullopt);
  TearDownApp();
  return failed ? 1 : 0;
}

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
  } else if (c == "call") {
    set(Call(r));
  } else if (c == "click") {
    set(Click(r));
  } else if (c == "press") {
    set(Press(r, true));
  } else if (c == "release") {
    set(Press(r, false));
  } else if (c == "enter") {
    set(Enter(r));
  } else if (c == "tap") {
    set(Tap(r));
  } else if (c == "key") {
    set(Key(r));
  } else if (c == "wait") {
    set(Wait(r));
  } else if (c == "frames") {
    set(FramesCommand(r));
  } else if (c == "pref") {
    set(Pref(r));
  } else if (c == "file") {
    set(File(r));
  } else if (c == "clock") {
    set(Clock(r));
  } else if (c == "screenshot") {
    set(Screenshot(r));
  } else if (c == "dump" || c == "mark") {
    if (!r.AtEnd()) {
      set(c + " takes no arguments");
    } else {
      dumpErrors_.clear();
      Json snap = Snapshot();
      if (c == "dump") Print(snap);
      ResetSinceDump();
      if (!dumpErrors_.empty()) {
        std::string all;
        for (auto& e : dumpErrors_) all += (all.empty() ? "" : "; ") + e;
        set(all);
      }
    }
  } else if (c == "expect") {
    error = Expect(r);
  } else {
    set("unknown command " + JsonQuote(c));
  }
  return true;
}

// --- frames and actions -----------------------------------------------------------

std::string Driver::Launch(LineReader& r) {
  std::string why;
  std::string scene = "01Menu";
  if (auto t = r.Next(&why)) {
    scene = t->text;
  } else if (!why.empty()) {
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
  game::RegisterScenes();
  bool known = false;
  std::string names;
  for (auto& s : w.Scenes()) {
    if (s.name == scene) known = true;
    names += (names.empty() ? "" : ", ") + s.name;
  }
  if (!known) {
    w.Reset();
    launched_ = false;
    return "no scene named " + JsonQuote(scene) + " (scenes: " + names + ")";
  }
  w.AddFrameHook([this] {
    if (!pendingAction_) return;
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
  game::Launch(scene);
  launched_ = true;
  // The first frame runs before anyone can touch the screen: the scene's
  // starts have happened once `launch` returns.
  return Frames(1);
}

std::string Driver::Frames(std::int64_t n) {
  engine::World& w = engine::World::Get();
  for (std::int64_t i = 0; i < n; ++i) w.Frame(dt_);
  return {};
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
  pendingAction_ = nullptr;
  if (!actionRan_) return "the frame did not take the input";
  return actionError_;
}

std::string Driver::Wait(LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "wait needs a number of seconds" : why;
  if (!r.AtEnd()) return "wait takes one number of seconds";
  std::optional<Json> v = t->quoted ? std::nullopt : ParseJson(t->text, &why);
  if (!v || !v->isNumber() || v->asNumber() < 0) return "wait needs a number of seconds, not " + t->text;
  if (auto e = NeedLaunch(); !e.empty()) return e;
  // The frames whose steps add up to the time; the small margin keeps 0.1 s
  // at 60 fps at 6 frames despite the binary fractions.
  double frames = std::ceil(v->asNumber() * options_.fps - 1e-6);
  if (frames < 0) frames = 0;
  if (frames > static_cast<double>(kMaxFramesPerCommand)) return "wait is too long: " + t->text + " s";
  return Frames(static_cast<std::int64_t>(frames));
}

std::string Driver::FramesCommand(LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "frames needs a number of frames" : why;
  if (!r.AtEnd()) return "frames takes one number";
  std::int64_t n = 0;
  if (t->quoted || !ParseWhole(t->text, n) || n < 0) return "frames needs a whole number of frames, not " + t->text;
  if (n > kMaxFramesPerCommand) return "frames is too many: " + t->text;
  if (auto e = NeedLaunch(); !e.empty()) return e;
  return Frames(n);
}

// --- calls and input ----------------------------------------------------------------

std::string Driver::Call(LineReader& r) {
  std::string why;
  auto target = r.Next(&why);
  if (!target) return why.empty() ? "call needs Class.Operation" : why;
  auto dot = target->text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target->text.size())
    return "call needs Class.Operation, not " + target->text;
  std::string cls = target->text.substr(0, dot);
  std::string opName = target->text.substr(dot + 1);
  std::vector<engine::Value> args;
  while (auto t = r.Next(&why)) {
    auto v = ParseArgument(*t, &why);
    if (!v) return why;
    args.push_back(std::move(*v));
  }
  if (!why.empty()) return why;

  return RunAction([cls, opName, args]() -> std::string {
    std::vector<engine::Component*> active, inactive;
    for (auto& o : engine::World::Get().Objects()) {
      if (o->destroyed()) continue;
      for (auto& c : o->components())
        if (c->alive() && c->TypeName() == cls) (o->activeInHierarchy() ? active : inactive).push_back(c.get());
    }
    // Templates and hidden copies stay out of the way of the one in play.
    auto& found = active.empty() ? inactive : active;
    if (found.empty()) return "no live instance of " + cls;
    if (found.size() > 1) return std::to_string(found.size()) + " live instances of " + cls + ", expected one";
    const engine::Operation* op = found[0]->FindOperation(opName);
    if (!op) {
      std::string known;
      for (auto& [name, _] : found[0]->Operations()) known += (known.empty() ? "" : ", ") + name;
      return cls + " has no operation " + opName + (known.empty() ? "" : " (operations: " + known + ")");
    }
    engine::Operation copy = *op;  // the call may change the component's operations
    try {
      copy(args);
    } catch (const engine::BadArguments& e) {
      return "bad arguments for " + cls + "." + opName + ": " + e.what();
    }
    return {};
  });
}

std::vector<std::pair<std::string, engine::GameObject*>> Driver::NamedElements() const {
  std::vector<std::pair<std::string, engine::GameObject*>> out;
  for (engine::GameObject* o : engine::UI::Elements()) {
    if (o->parent() == nullptr && o->name == "Canvas") continue;
    // A repeated name gets "#2", "#3", ... in creation order, so the dump
    // stays a valid object and every element can still be named.
    int seen = 0;
    for (auto& [n, e] : out)
      if (e->name == o->name) ++seen;
    out.emplace_back(seen == 0 ? o->name : o->name + "#" + std::to_string(seen + 1), o);
  }
  return out;
}

engine::GameObject* Driver::FindElement(const std::string& name, std::string* error) const {
  auto all = NamedElements();
  std::vector<engine::GameObject*> same;
  engine::GameObject* exact = nullptr;
  for (auto& [n, o] : all) {
    if (n == name) exact = o;
    if (o->name == name) same.push_back(o);
  }
  if (same.size() > 1) {
    // The one a person can see, when only one of them is shown.
    engine::GameObject* shown = nullptr;
    int count = 0;
    for (auto* o : same)
      if (engine::UI::Visible(*o)) shown = o, ++count;
    if (count == 1) return shown;
    *error = std::to_string(same.size()) + " elements are named " + name + " and " + std::to_string(count) +
             " of them are shown: name one as " + name + "#N";
    return nullptr;
  }
  if (!exact) *error = "no UI element named " + name;
  return exact;
}

namespace {
// A panel or another control drawn over the element's centre takes a person's
// press there, so the driver must not reach through it either.
std::string Covered(engine::GameObject& element, const std::string& name) {
  auto* rect = element.GetComponent<engine::UIRect>();
  if (!rect) return {};
  engine::GameObject* top = engine::UI::HitTest(rect->rect.Center());
  for (engine::GameObject* o = top; o; o = o->parent())
    if (o == &element) return {};
  if (!top) return name + " is covered by a panel";
  return name + " is covered by " + top->name;
}

std::optional<std::string> OneName(LineReader& r, const char* cmd, std::string* error) {
  auto t = r.Next(error);
  if (!t) {
    if (error->empty()) *error = std::string(cmd) + " needs an element name";
    return std::nullopt;
  }
  return t->text;
}
}  // namespace

std::string Driver::Click(LineReader& r) {
  std::string why;
  auto name = OneName(r, "click", &why);
  if (!name) return why;
  if (!r.AtEnd()) return "click takes one element name";
  return RunAction([this, name = *name]() -> std::string {
    std::string err;
    engine::GameObject* o = FindElement(name, &err);
    if (!o) return err;
    if (!engine::UI::Visible(*o)) return name + " is hidden";
    auto* button = o->GetComponent<engine::Button>();
    auto* field = o->GetComponent<engine::InputField>();
    if (!button && !field) return name + " is not a button or an input field";
    if (!engine::UI::Pressable(*o)) return name + " is not interactable";
    if (auto e = Covered(*o, name); !e.empty()) return e;
    engine::UI::SetSelected(o);
    if (button) {
      // A handler may destroy the button (a scene load, a closing panel).
      engine::Handle<engine::Button> b(button);
      b->Press();
      if (b) b->Click();
      if (b) b->Release();
    }
    return {};
  });
}

std::string Driver::Press(LineReader& r, bool down) {
  const char* cmd = down ? "press" : "release";
  std::string why;
  auto name = OneName(r, cmd, &why);
  if (!name) return why;
  if (!r.AtEnd()) return std::string(cmd) + " takes one element name";
  return RunAction([this, name = *name, down]() -> std::string {
    std::string err;
    engine::GameObject* o = FindElement(name, &err);
    if (!o) return err;
    auto* button = o->GetComponent<engine::Button>();
    if (!button) return name + " is not a button";
    if (down) {
      if (!engine::UI::Visible(*o)) return name + " is hidden";
      if (!button->interactable) return name + " is not interactable";
      if (auto e = Covered(*o, name); !e.empty()) return e;
      if (button->pressed) return name + " is held down already";
      engine::UI::SetSelected(o);
      button->Press();
    } else {
      // A finger lifts whatever became of the button meanwhile.
      if (!button->pressed) return name + " is not held down";
      button->Release();
    }
    return {};
  });
}

std::string Driver::Enter(LineReader& r) {
  std::string why;
  auto name = OneName(r, "enter", &why);
  if (!name) return why;
  auto text = Unescape(r.Rest(), &why);
  if (!text) return why;
  return RunAction([this, name = *name, text = *text]() -> std::string {
    std::string err;
    engine::GameObject* o = FindElement(name, &err);
    if (!o) return err;
    auto* field = o->GetComponent<engine::InputField>();
    if (!field) return name + " is not an input field";
    if (!engine::UI::Visible(*o)) return name + " is hidden";
    if (!field->interactable) return name + " is not interactable";
    if (auto e = Covered(*o, name); !e.empty()) return e;
    engine::UI::SetSelected(o);
    engine::Handle<engine::InputField> f(field);
    f->text = text;
    auto handlers = f->onEndEdit;
    for (auto& h : handlers) h(text);
    return {};
  });
}

std::string Driver::Tap(LineReader& r) {
  std::string why;
  auto xs = r.Next(&why);
  auto zs = xs ? r.Next(&why) : std::nullopt;
  int x = 0, z = 0;
  if (!xs || !zs || xs->quoted || zs->quoted || !ParseWhole(xs->text, x) || !ParseWhole(zs->text, z))
    return why.empty() ? "tap needs two whole numbers: the cell's column X and row Z" : why;
  if (!r.AtEnd()) return "tap takes two numbers";
  return RunAction([x, z]() -> std::string {
    std::string error;
    auto point = CellScreenPoint(x, z, &error);
    if (!point) return error;
    engine::Input::PressPointer(*point);
    return {};
  });
}

std::string Driver::Key(LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "key needs a key name" : why;
  if (!r.AtEnd()) return "key takes one key name";
  return RunAction([name = t->text]() -> std::string {
    engine::Input::PressKey(name);
    if (!game::HandleKey(name)) return "key " + name + " does nothing here";
    return {};
  });
}

// --- store, files, clock ------------------------------------------------------------

std::string Driver::Pref(LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub) return why.empty() ? "pref needs set, del or clear" : why;
  engine::PrefStore& prefs = engine::Prefs();
  auto written = [&]() -> std::string {
    std::string e = prefs.LastWriteError();
    return e.empty() ? e : "the player store could not save: " + e;
  };
  if (sub->text != "set" && sub->text != "del" && sub->text != "clear")
    return "pref needs set, del or clear, not " + sub->text;
  if (sub->text == "clear") {
    if (!r.AtEnd()) return "pref clear takes no arguments";
    prefs.DeleteAll();
    return written();
  }
  auto key = r.Next(&why);
  if (!key) return why.empty() ? "pref " + sub->text + " needs a key" : why;
  if (key->text.empty()) return "a key may not be empty";
  if (sub->text == "del") {
    if (!r.AtEnd()) return "pref del takes one key";
    prefs.DeleteKey(key->text);
    return written();
  }
  auto type = r.Next(&why);
  if (!type) return why.empty() ? "pref set needs a type: int, float or string" : why;
  if (type->text == "string") {
    auto value = Unescape(r.Rest(), &why);
    if (!value) return why;
    prefs.SetString(key->text, *value);
    return written();
  }
  auto value = r.Next(&why);
  if (!value) return why.empty() ? "pref set " + key->text + " " + type->text + " needs a value" : why;
  if (!r.AtEnd()) return "pref set takes one value after the type";
  if (type->text == "int") {
    std::int32_t i = 0;
    if (value->quoted || !ParseWhole(value->text, i)) return "not a 32-bit integer: " + value->text;
    prefs.SetInt(key->text, i);
  } else if (type->text == "float") {
    float f = 0;
    if (value->quoted || !ParseWhole(value->text, f) || !std::isfinite(f)) return "not a finite number: " + value->text;
    prefs.SetFloat(key->text, f);
  } else {
    return "pref set needs a type: int, float or string, not " + type->text;
  }
  return written();
}

std::string Driver::File(LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub) return why.empty() ? "file needs set or del" : why;
  if (sub->text != "set" && sub->text != "del") return "file needs set or del, not " + sub->text;
  auto name = r.Next(&why);
  if (!name) return why.empty() ? "file " + sub->text + " needs a file name" : why;
  // Only the two level files: a script must not reach outside the data
  // directory or over the player store.
  if (!IsLevelFileName(name->text))
    return "not a level file: " + name->text + " (files: LevelData.txt, TestData.txt)";
  std::string path = engine::Files::PathFor(name->text);
  if (sub->text == "del") {
    if (!r.AtEnd()) return "file del takes one file name";
    engine::Files::Remove(path);
    return {};
  }
  auto text = Unescape(r.Rest(), &why);
  if (!text) return why;
  engine::Files::WriteAtomic(path, *text);
  return {};
}

std::string Driver::Clock(LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub || sub->text != "set") return why.empty() ? "clock needs set YYYY-MM-DDTHH:MM:SS" : why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "clock set needs YYYY-MM-DDTHH:MM:SS" : why;
  if (!r.AtEnd()) return "clock set takes one time";
  for (std::size_t i = 0; i < t->text.size(); ++i) {
    bool digitPlace = i != 4 && i != 7 && i != 10 && i != 13 && i != 16;
    if (digitPlace && (t->text[i] < '0' || t->text[i] > '9')) return "not a time YYYY-MM-DDTHH:MM:SS: " + t->text;
  }
  auto civil = engine::ParseCivil(t->text);
  if (!civil) return "not a time YYYY-MM-DDTHH:MM:SS: " + t->text;
  engine::LocalClock::Set(engine::TicksFromCivil(*civil));
  return {};
}

std::string Driver::Screenshot(LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "screenshot needs a file name" : why;
  if (!r.AtEnd()) return "screenshot takes one file name (quote a name with blanks)";
  if (!screenshot_) return "screenshots need the desktop build's renderer";
  return screenshot_(t->text);
}

// --- state -----------------------------------------------------------------------------

void Driver::Collect() {
  for (auto& l : engine::World::Get().TakeLoads()) loads_.push_back(std::move(l));
  for (auto& l : engine::TakeLog()) {
    if (log_.size() < kMaxLogLines) {
      log_.push_back(std::move(l));
    } else {
      ++logDropped_;
    }
  }
}

void Driver::ResetSinceDump() {
  sink_.effects.clear();
  loads_.clear();
  log_.clear();
  logDropped_ = 0;
}

Json Driver::Snapshot() {
  Collect();
  engine::World& w = engine::World::Get();
  Json d = Json::Object{};
  if (launched_) {
    d.Add("scene", w.ActiveSceneName());
    d.Add("index", w.ActiveSceneIndex());
  } else {
    d.Add("scene", Json());
    d.Add("index", Json());
  }
  d.Add("frame", engine::Time::frameCount);
  // Frames times the step, to the microsecond: the frame clock sums the float
  // step and drifts by a few microseconds over minutes, which would make
  // `expect time == 10` fail after 600 frames for no reason a tester cares about.
  double seconds = static_cast<double>(engine::Time::frameCount) / options_.fps;
  d.Add("time", std::round(seconds * 1e6) / 1e6);
  d.Add("clock", engine::FormatCivil(engine::CivilFromTicks(engine::LocalClock::NowTicks())));

  Json prefs = Json::Object{};
  for (auto& e : engine::Prefs().All()) {
    switch (e.type) {
      case engine::PrefStore::Type::Int: prefs.Add(e.key, Json(static_cast<std::int64_t>(e.i))); break;
      case engine::PrefStore::Type::Float: {
        Json f = Json::Object{};
        f.Add("float", Json::FromFloat(e.f));
        prefs.Add(e.key, std::move(f));
        break;
      }
      case engine::PrefStore::Type::String: prefs.Add(e.key, e.s); break;
    }
  }
  d.Add("prefs", std::move(prefs));

  Json files = Json::Object{};
  for (auto name : kFileNames) {
    try {
      auto content = engine::Files::Read(engine::Files::PathFor(name));
      files.Add(std::string(name), content ? Json(*content) : Json());
    } catch (const std::exception& e) {
      dumpErrors_.push_back(e.what());
      files.Add(std::string(name), Json());
    }
  }
  d.Add("files", std::move(files));

  if (auto board = launched_ ? game::CurrentBoard() : std::nullopt) {
    Json b = Json::Object{};
    b.Add("width", board->width);
    b.Add("height", board->height);
    Json::Array rows;
    for (auto& row : board->rows) rows.emplace_back(row);
    b.Add("rows", std::move(rows));
    d.Add("board", std::move(b));
  } else {
    d.Add("board", Json());
  }

  Json ui = Json::Object{};
  Json animators = Json::Object{};
  for (auto& [name, o] : NamedElements()) {
    Json e = Json::Object{};
    if (auto* f = o->GetComponent<engine::InputField>()) {
      e.Add("text", f->text);
    } else if (auto* t = o->GetComponent<engine::Text>()) {
      e.Add("text", t->text);
    }
    e.Add("visible", engine::UI::Visible(*o));
    if (auto* b = o->GetComponent<engine::Button>()) {
      e.Add("interactable", b->interactable);
    } else if (auto* f = o->GetComponent<engine::InputField>()) {
      e.Add("interactable", f->interactable);
    }
    ui.Add(name, std::move(e));
    if (auto* a = o->GetComponent<engine::Animator>()) {
      Json params = Json::Object{};
      for (auto& p : a->Parameters()) params.Add(p.name, p.value);
      animators.Add(name, std::move(params));
    }
  }
  d.Add("ui", std::move(ui));
  d.Add("animators", std::move(animators));

  Json::Array sounds;
  for (auto& s : sink_.effects) sounds.emplace_back(s);
  d.Add("sounds", std::move(sounds));

  Json music;
  if (game::SoundManager* sm = game::SoundManager::Instance.get())
    if (engine::AudioSource* m = sm->audioSourceMusic.get()) {
      music = Json::Object{};
      music.Add("playing", m->isPlaying());
      music.Add("volume", Json::FromFloat(m->volume()));
    }
  d.Add("music", std::move(music));

  Json::Array loads;
  for (auto& l : loads_) loads.emplace_back(l);
  d.Add("loads", std::move(loads));
  Json::Array log;
  for (auto& l : log_) log.emplace_back(l);
  if (logDropped_ > 0) log.emplace_back("(" + std::to_string(logDropped_) + " more lines not kept)");
  d.Add("log", std::move(log));
  return d;
}

// --- expect ------------------------------------------------------------------------------

std::optional<LineError> Driver::Expect(LineReader& r) {
  static constexpr std::string_view kOps[] = {"==", "!=", "<", "<=", ">", ">=", "contains", "absent", "present"};
  auto fail = [](std::string why) { return std::optional<LineError>(LineError{std::move(why), {}, {}, false}); };
  std::vector<Token> path;
  std::string op, why;
  while (true) {
    auto t = r.Next(&why);
    if (!t) return fail(why.empty() ? "expect needs an operator: == != < <= > >= contains absent present" : why);
    bool isOp = false;
    if (!t->quoted)
      for (auto o : kOps)
        if (o == t->text) isOp = true;
    if (isOp) {
      op = t->text;
      break;
    }
    path.push_back(std::move(*t));
  }
  if (path.empty()) return fail("expect needs a member of the dump before " + op);

  std::optional<Json> wanted;
  if (op == "absent" || op == "present") {
    if (!r.AtEnd()) return fail("expect ... " + op + " takes nothing after it");
  } else {
    std::string_view rest = r.RestTrimmed();
    if (rest.empty()) return fail("expect ... " + op + " needs a JSON value after it");
    wanted = ParseJson(rest, &why);
    if (!wanted) return fail("bad JSON value after " + op + ": " + why);
  }

  std::string where;
  for (auto& t : path) where += (where.empty() ? "" : " ") + (t.quoted ? JsonQuote(t.text) : t.text);

  dumpErrors_.clear();
  Json snap = Snapshot();
  const Json* cur = &snap;
  for (auto& t : path) {
    const Json* next = nullptr;
    if (cur->isObject()) {
      next = cur->Find(t.text);
    } else if (cur->isArray() && !t.quoted && IsInteger(t.text)) {
      std::int64_t i = 0;
      if (ParseWhole(t.text, i)) {
        auto n = static_cast<std::int64_t>(cur->asArray().size());
        if (i < 0) i += n;
        if (i >= 0 && i < n) next = &cur->asArray()[static_cast<std::size_t>(i)];
      }
    }
    cur = next;
    if (!cur) break;
  }

  if (op == "absent" || op == "present") {
    bool ok = (cur == nullptr) == (op == "absent");
    if (ok) return std::nullopt;
    LineError e{"expect failed: " + where + " is " + (cur ? "present" : "absent"), {}, {}, true};
    e.expected = op;
    e.actual = cur ? *cur : Json("absent");
    return e;
  }

  std::string text = where + " " + op + " " + wanted->Dump();
  if (!cur) {
    LineError e{"expect failed: " + text + "; " + where + " is absent", *wanted, Json("absent"), true};
    return e;
  }
  bool ok = false;
  if (op == "==") {
    ok = *cur == *wanted;
  } else if (op == "!=") {
    ok = !(*cur == *wanted);
  } else if (op == "contains") {
    if (cur->isArray()) {
      for (auto& e : cur->asArray())
        if (e == *wanted) ok = true;
    } else if (cur->isString() && wanted->isString()) {
      ok = cur->asString().find(wanted->asString()) != std::string::npos;
    } else if (cur->isObject() && wanted->isString()) {
      ok = cur->Find(wanted->asString()) != nullptr;
    } else {
      return fail("contains needs a list, a text or an object on the left (and a text for those two): " + text);
    }
  } else {
    if (!cur->isNumber() || !wanted->isNumber()) return fail(op + " compares numbers: " + text);
    double a = cur->asNumber(), b = wanted->asNumber();
    ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
  }
  if (ok) return std::nullopt;
  LineError e{"expect failed: " + text + "; actual " + cur->Dump(), *wanted, *cur, true};
  return e;
}

}  // namespace

int RunDriver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out) {
  Driver d(options, std::move(screenshot), out);
  return d.Run();
}

int RunDriver(const DriverOptions& options, ScreenshotFn screenshot) {
  return RunDriver(options, std::move(screenshot), std::cout);
}

}  // namespace platform
