// The driver's editor family: the app's focus as the phone reports it when
// the share sheet opens and closes, the wait for the solvability search
// (`solvable wait`), and the share sheet itself, which keeps the shared text
// where the dump shows it (`clipboard`, beside the editor's own state).

#include <chrono>
#include <memory>
#include <stdexcept>
#include <optional>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/Types.h"
#include "game/editor/CreateLevel.h"
#include "game/editor/EditorRules.h"
#include "game/editor/ShareSheet.h"
#include "game/play/GameManager.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

// What the desktop would have put on the clipboard, for the dump; the note
// is the desktop's too, so a scenario sees what a person would.
class HeadlessShare : public game::ShareSheet {
 public:
  std::optional<std::string> text;
  std::string Open(std::string_view shared, std::string_view title) override {
    // One log line per sheet the phone would have opened.
    engine::Log("share sheet: \"" + std::string(title) + "\", " + std::to_string(shared.size()) + " bytes");
    text = std::string(shared);
    return game::CopiedNote(shared);
  }
};

HeadlessShare& Sheet() {
  static HeadlessShare sheet;
  return sheet;
}


std::string Focus(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t || t->quoted || (t->text != "lost" && t->text != "gained") || !r.AtEnd())
    return why.empty() ? "focus takes one word: lost or gained" : why;
  const bool focus = t->text == "gained";
  return d.RunAction([focus]() -> std::string {
    engine::W().SendApplicationFocus(focus);
    return {};
  });
}

// The editor's state that no UI element shows: the active tool, what stands
// on the board by kind, the floor tiles and the camera's x.
Json EditorState() {
  auto* editor = engine::W().FindObjectOfType<game::CreateLevel>();
  if (!editor) return Json();
  Json e = Json::Object{};
  const char* tool = editor->doorObjectctStatus     ? "Door"
                     : editor->staticObjectctStatus ? "Static"
                     : editor->playerObjectctStatus ? "Player"
                     : editor->removeStatus         ? "Remove"
                     : editor->enemyObjectctStatus  ? "Enemy"
                                                    : nullptr;
  e.Add("tool", tool ? Json(tool) : Json());
  int counts[4] = {0, 0, 0, 0};
  for (int x = 0; x < editor->grid.width(); ++x)
    for (int z = 0; z < editor->grid.height(); ++z)
      if (engine::GameObject* o = editor->grid(x, z).get())
        if (auto kind = game::ObjectFromTag(o->tag)) ++counts[static_cast<int>(*kind)];
  Json objects = Json::Object{};
  for (game::ObjectName k : {game::ObjectName::Door, game::ObjectName::Player, game::ObjectName::Static,
                             game::ObjectName::Enemy})
    objects.Add(std::string(game::ObjectTag(k)), counts[static_cast<int>(k)]);
  e.Add("objects", std::move(objects));
  int floor = 0;
  for (int x = 0; x < editor->gridBackground.width(); ++x)
    for (int z = 0; z < editor->gridBackground.height(); ++z)
      if (editor->gridBackground(x, z)) ++floor;
  e.Add("floor", floor);
  if (engine::Camera* cam = editor->cameraMain.get()) e.Add("cameraX", Json::FromFloat(cam->gameObject().position().x));
  return e;
}

std::string SecondsText(double seconds) {
  std::string t = std::to_string(seconds);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// The search runs on its own thread in wall time, so a script that checks the
// label waits for its answer first; the frame after it shows the answer.
std::string SolvableWait(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t || t->quoted || t->text != "wait") return why.empty() ? "solvable takes: wait [SECONDS]" : why;
  double seconds = 10;
  if (auto s = r.Next(&why)) {
    try {
      std::size_t used = 0;
      seconds = std::stod(s->text, &used);
      if (used != s->text.size() || !(seconds > 0) || seconds > 600) throw std::invalid_argument("range");
    } catch (const std::exception&) {
      return "solvable wait takes seconds from 0 to 600, not " + s->text;
    }
  }
  if (!why.empty()) return why;
  if (!r.AtEnd()) return "solvable wait takes at most one number";
  if (std::string e = d.NeedLaunch(); !e.empty()) return e;
  const auto timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  // The editor's line, or in the test scene the fewest moves its result may tell.
  bool answered = false;
  if (auto* editor = engine::W().FindObjectOfType<game::CreateLevel>()) {
    answered = editor->WaitForSolvable(timeout);
  } else if (auto* gm = engine::W().FindObjectOfType<game::GameManager>();
             gm && engine::W().ActiveSceneName() == "04Test") {
    answered = gm->WaitForFewestMoves(timeout);
  } else {
    return "solvable wait needs the editor or the test scene";
  }
  if (!answered) return "the solvability search gave no answer within " + SecondsText(seconds) + " s";
  return d.Frames(1);
}

}  // namespace

void BeginEditorRun() {
  Sheet().text.reset();
  game::InstallShareSheet(&Sheet());
}

void EndEditorRun() {
  if (game::InstalledShareSheet() == &Sheet()) game::InstallShareSheet(nullptr);
  Sheet().text.reset();
}

void AddEditorCommands(DriverFamilies& f) {
  f.Add("focus", Focus);
  f.Add("solvable", SolvableWait);
  f.AddSection([](Driver& driver, Json& d) {
    d.Add("clipboard", Sheet().text ? Json(*Sheet().text) : Json());
    d.Add("editor", driver.launched() ? EditorState() : Json());
  });
}

}  // namespace platform
