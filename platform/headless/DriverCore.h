#pragma once
// The driver's inside, shared by its command families. Each family (time,
// input, store, dump, expect, ...) lives in a file of its own and adds its
// commands, and any members it contributes to the dump, through Add*Commands
// in DriverCommands.h. Nothing outside platform/headless includes this.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Sound.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Json.h"
#include "platform/headless/ScriptLine.h"

namespace engine {
class GameObject;
}

namespace platform {

// Longest single wait or frames command: about 190 days at 60 fps.
constexpr std::int64_t kMaxFramesPerCommand = 1'000'000'000;

struct LineError {
  std::string message;
  Json expected, actual;
  bool hasValues = false;
};

class Driver;

// A command's answer: empty when it was carried out, else what went wrong.
using CommandFn = std::function<std::optional<LineError>(Driver&, LineReader&)>;
// Adds members to the dump, after the core ones, in the order added.
using DumpSection = std::function<void(Driver&, Json&)>;

struct DriverFamilies {
  std::map<std::string, CommandFn, std::less<>> commands;
  std::vector<DumpSection> sections;

  // A command whose answer is an error text, empty on success.
  void Add(std::string name, std::function<std::string(Driver&, LineReader&)> fn);
  void AddFull(std::string name, CommandFn fn) { commands.emplace(std::move(name), std::move(fn)); }
  void AddSection(DumpSection section) { sections.push_back(std::move(section)); }
};

class Driver {
 public:
  using Action = std::function<std::string()>;

  Driver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out);

  int Run();

  // --- for the command families -------------------------------------------------
  const DriverOptions& options() const { return options_; }
  const ScreenshotFn& screenshot() const { return screenshot_; }
  engine::RecordingSink& sink() { return sink_; }
  bool launched() const { return launched_; }
  std::string NeedLaunch() const {
    if (launched_) return {};
    return ended_ ? "the app has ended (QUIT): launch to start it again" : "no game is running yet: launch first";
  }

  // Runs `n` frames of the fixed step.
  std::string Frames(std::int64_t n);
  // Runs one frame with `action` delivered as that frame's input; returns the
  // action's error, or why the frame did not take it.
  std::string RunAction(Action action);

  void Print(const Json& j);
  // The whole state as the dump prints it; problems met while reading it go
  // to DumpErrors().
  Json Snapshot();
  std::vector<std::string>& DumpErrors() { return dumpErrors_; }
  // Starts a new "since the previous dump" period (sounds, loads, log).
  void ResetSinceDump();

 private:
  bool Execute(std::string_view line, std::optional<LineError>& error);
  void ReportError(int line, const LineError& e);
  std::string Launch(LineReader& r);
  void Collect();
  void AddCoreMembers(Json& d);
  void EndIfQuit();

  DriverOptions options_;
  ScreenshotFn screenshot_;
  std::ostream& out_;
  float dt_;
  engine::RecordingSink sink_;
  bool launched_ = false;
  bool ended_ = false;  // the app quit itself; input waits for a launch
  std::vector<std::string> loads_;
  std::vector<std::string> log_;
  std::size_t logDropped_ = 0;
  Action pendingAction_;
  std::string actionError_;
  bool actionRan_ = false;
  std::vector<std::string> dumpErrors_;
};

// --- helpers the families share --------------------------------------------------------

// The named UI elements as the dump lists them: a repeated name gets "#2",
// "#3", ... in creation order.
std::vector<std::pair<std::string, engine::GameObject*>> NamedElements();
// The element by its dump name; on failure nothing, with the reason.
engine::GameObject* FindElement(const std::string& name, std::string* error);
// The files a script may write and the dump shows: the two level files.
const std::vector<std::string_view>& LevelFileNames();

}  // namespace platform
