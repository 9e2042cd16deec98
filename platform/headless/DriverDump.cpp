// The driver's dump: the whole state as one JSON line, and the commands
// that print it, mark a new "since the previous dump" period or save a picture.

#include <cmath>
#include <filesystem>

#include "engine/Animator.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/sound/SoundManager.h"
#include "platform/headless/DriverCommands.h"
#include "scenes/Scenes.h"

namespace platform {

namespace {

// Builds the whole state of a run as one JSON object, and answers the commands that print it,
// start a new period, save a picture or set the picture size. Both `dump` and `mark` go through
// DumpOrMark. Snapshot first has Collect pull pending loads and log lines from the engine into the
// driver, then adds the core members and lets each family's section append its own. ResetSinceDump
// empties those buffers afterwards; Snapshot itself clears nothing, so other commands can read the
// state without ending the period. Log lines beyond this limit are counted but not stored.
constexpr std::size_t kMaxLogLines = 10000;

// Refuses a bad line before anything is drawn: the name is checked on its own, before it is joined
// to the shots folder. An empty `why` after a failed read means the line simply ended.
std::string Screenshot(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "screenshot needs a file name" : why;
  if (!r.AtEnd()) return "screenshot takes one file name (quote a name with blanks)";
  if (!d.screenshot()) return "screenshots need the desktop build's renderer";
  if (std::string bad = ScreenshotNameProblem(t->text); !bad.empty()) return bad;
  namespace fs = std::filesystem;
  const std::string& shots = d.options().shotsDir;
  // With a shots folder of "out", the name "a/b.png" becomes out/a/b.png; without one the name is
  // used as it stands, relative to the working directory.
  const fs::path file = shots.empty() ? fs::path(t->text) : fs::path(shots) / t->text;
  std::error_code ec;
  // The error_code form does not throw, and a file that does not exist yet counts as no link, so a
  // first picture passes this test.
  if (fs::is_symlink(file, ec)) return "screenshot " + t->text + " is a link, which is not followed";
  return d.screenshot()(file.string());
}

// The screen later pictures are drawn at: WIDTHxHEIGHT pixels, a portrait
// phone's or a wide window's.
std::string Screen(Driver&, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "screen needs a size, WIDTHxHEIGHT" : why;
  if (!r.AtEnd()) return "screen takes one size, WIDTHxHEIGHT";
  const std::string& s = t->text;
  const std::size_t x = s.find('x');
  int w = 0, h = 0;
  auto number = [](std::string_view digits, int* out) {
    // Five digits at most keep std::stoi far from overflow, and the digits-only test refuses
    // signs, blanks and an empty half such as in "800x".
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    *out = std::stoi(std::string(digits));
    return true;
  };
  // "800x600" splits at the first x into 800 and 600. "800x600x2" fails because its second half
  // holds another x, and "300x150" fails because the height is below 200.
  if (x == std::string::npos || !number(std::string_view(s).substr(0, x), &w) ||
      !number(std::string_view(s).substr(x + 1), &h) || w < 200 || h < 200 || w > 8192 || h > 8192)
    return "screen takes WIDTHxHEIGHT, each from 200 to 8192 pixels, not " + s;
  // Both sizes are written after the whole line has passed, so a refused line leaves the earlier
  // size in force.
  engine::Application::shotWidth = w;
  engine::Application::shotHeight = h;
  return {};
}

// Returns the problems met while reading the state as the command's error text. With `print` the
// JSON line is written even when there were problems, so a dump can both appear and fail.
std::string DumpOrMark(Driver& d, LineReader& r, bool print) {
  if (!r.AtEnd()) return std::string(print ? "dump" : "mark") + " takes no arguments";
  d.DumpErrors().clear();
  // `mark` needs the snapshot too: it pulls in the loads and log lines still waiting in the
  // engine, which would otherwise turn up in the next period.
  Json snap = d.Snapshot();
  if (print) d.Print(snap);
  d.ResetSinceDump();
  std::string all;
  for (auto& e : d.DumpErrors()) all += (all.empty() ? "" : "; ") + e;
  return all;
}

}  // namespace

// Compares whole path components, so "a..b.png" is accepted while "a/../b.png" is refused, even
// though it would end up inside the folder.
std::string ScreenshotNameProblem(const std::string& name) {
  const std::filesystem::path p(name);
  if (name.empty() || p.is_absolute())
    return "screenshot takes a path relative to the working folder (or to --shots), not " + name;
  for (const auto& part : p)
    if (part == "..") return "screenshot " + name + " would leave its folder";
  return {};
}

// Appends to what earlier calls gathered. When the log is full the oldest lines stay and later
// ones add to the dropped count; loads have no such limit.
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
  // The count belongs to the log just cleared; left standing, it would make the next dump report
  // lines lost in an earlier period.
  logDropped_ = 0;
  for (auto& hook : Families().resetHooks) hook();
}

// Collect must run first because the core members print loads_ and log_. Reading problems are
// appended to dumpErrors_, so a caller that reports them clears the list beforehand.
Json Driver::Snapshot() {
  Collect();
  Json d = Json::Object{};
  AddCoreMembers(d);
  for (auto& section : Families().sections) section(*this, d);
  return d;
}

// Scene, index, board and music are added as null when there is nothing to show, so a script can
// compare them before a launch as well.
void Driver::AddCoreMembers(Json& d) {
  engine::World& w = engine::World::Get();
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
  // For example, frame 100 at 60 fps gives 1.666667.
  d.Add("time", std::round(seconds * 1e6) / 1e6);
  d.Add("clock", engine::FormatCivil(engine::CivilFromTicks(engine::LocalClock::NowTicks())));

  Json prefs = Json::Object{};
  for (auto& e : engine::Prefs().All()) {
    switch (e.type) {
      case engine::PrefStore::Type::Int: prefs.Add(e.key, Json(static_cast<std::int64_t>(e.i))); break;
      // Wrapped in an object with the one member "float", so a float preference cannot be mistaken
      // for an integer one of the same value.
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
  for (auto name : LevelFileNames()) {
    try {
      auto content = engine::Files::Read(engine::Files::PathFor(name));
      // A read that yields no content shows as null. One that throws shows as null too, but also
      // records its reason, so the rest of the dump is still built.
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
    // The input field is asked first, so an element that has both components shows the field's
    // text.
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
    // Uses the same name as in `ui`; elements without an animator get no entry here.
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
  // After 10003 lines the list holds the first 10000 and ends with "(3 more lines not kept)".
  if (logDropped_ > 0) log.emplace_back("(" + std::to_string(logDropped_) + " more lines not kept)");
  d.Add("log", std::move(log));
}

void AddDumpCommands(DriverFamilies& f) {
  f.Add("dump", [](Driver& d, LineReader& r) { return DumpOrMark(d, r, true); });
  f.Add("mark", [](Driver& d, LineReader& r) { return DumpOrMark(d, r, false); });
  f.Add("screenshot", Screenshot);
  f.Add("screen", Screen);
}

}  // namespace platform
