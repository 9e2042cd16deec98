// The driver's input commands: operations called by name, clicks, presses,
// typing into input fields, taps on board cells and keys.

#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/DriverCommands.h"
#include "platform/headless/Tap.h"
#include "scenes/Scenes.h"

namespace platform {

// Gives UI elements their script names and turns input lines into actions. A command checks its
// words first, then passes a lambda to RunAction, which delivers it as one frame's input.
// Elements, components and board cells are looked up inside that lambda, so they are judged by the
// state of that frame. The text the lambda returns becomes the command's answer, empty on success.
// FindElement searches the list made here, so the names a script uses are those the dump prints.
std::vector<std::pair<std::string, engine::GameObject*>> NamedElements() {
  std::vector<std::pair<std::string, engine::GameObject*>> out;
  for (engine::GameObject* o : engine::UI::Elements()) {
    // Leaves out a Canvas at the root; one that has a parent is listed like any other element.
    if (o->parent() == nullptr && o->name == "Canvas") continue;
    // A repeated name gets "#2", "#3", ... in creation order, so the dump
    // stays a valid object and every element can still be named.
    int seen = 0;
    // Compares the objects' own names, not the listed ones, which may already carry a suffix.
    // After "Row" and "Row#2" the next Row counts two and becomes "Row#3".
    for (auto& [n, e] : out)
      if (e->name == o->name) ++seen;
    out.emplace_back(seen == 0 ? o->name : o->name + "#" + std::to_string(seen + 1), o);
  }
  return out;
}

// A bare name shared by several elements means the one that is visible, if exactly one is, even
// when it is not the first in the list. A numbered name such as "Row#2" picks that element whether
// shown or hidden. `error` is written only on failure and must not be null.
engine::GameObject* FindElement(const std::string& name, std::string* error) {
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
    // With two Rows of which the second alone is shown, "Row" returns the second; with none or
    // both shown the name is ambiguous and fails.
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
  // Without a rectangle there is no centre to test, so the element counts as not covered.
  if (!rect) return {};
  engine::GameObject* top = engine::UI::HitTest(rect->rect.Center());
  // Climbs from what was hit towards the root: a hit on a child, such as a label inside a button,
  // still belongs to the element.
  for (engine::GameObject* o = top; o; o = o->parent())
    if (o == &element) return {};
  if (!top) return name + " is covered by a panel";
  return name + " is covered by " + top->name;
}

// `error` must be empty on entry, because text found there after a failed read is taken as the
// reader's own reason and kept.
std::optional<std::string> OneName(LineReader& r, const char* cmd, std::string* error) {
  auto t = r.Next(error);
  if (!t) {
    if (error->empty()) *error = std::string(cmd) + " needs an element name";
    return std::nullopt;
  }
  return t->text;
}

// Runs a named operation on the one live component of a class. The arguments are parsed before the
// frame runs, so a bad one fails without touching the game.
std::string Call(Driver& d, LineReader& r) {
  std::string why;
  auto target = r.Next(&why);
  if (!target) return why.empty() ? "call needs Class.Operation" : why;
  // The first dot splits the name: "A.B.c" means class A and operation "B.c". A dot at either end
  // leaves one half empty and is refused.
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
  // The loop stops both at the end of the line and on a token that cannot be read; only the second
  // leaves a reason in `why`.
  if (!why.empty()) return why;

  return d.RunAction([cls, opName, args]() -> std::string {
    std::vector<engine::Component*> active, inactive;
    for (auto& o : engine::World::Get().Objects()) {
      // The world's list can still hold destroyed objects, and they must not count as instances.
      if (o->destroyed()) continue;
      for (auto& c : o->components())
        if (c->alive() && c->TypeName() == cls) (o->activeInHierarchy() ? active : inactive).push_back(c.get());
    }
    // Templates and hidden copies stay out of the way of the one in play.
    auto& found = active.empty() ? inactive : active;
    if (found.empty()) return "no live instance of " + cls;
    // Inactive instances matter only when no active one exists, so one active and three inactive
    // is fine, while two active ones are ambiguous and fail.
    if (found.size() > 1) return std::to_string(found.size()) + " live instances of " + cls + ", expected one";
    const engine::Operation* op = found[0]->FindOperation(opName);
    if (!op) {
      std::string known;
      for (auto& [name, _] : found[0]->Operations()) known += (known.empty() ? "" : ", ") + name;
      // Lists the operations the component does have, so a misspelt name can be corrected from the
      // message.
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

// The checks run from hidden, through wrong kind and not pressable, to covered, and the first that
// applies gives the answer. Nothing is selected until all of them pass.
std::string Click(Driver& d, LineReader& r) {
  std::string why;
  auto name = OneName(r, "click", &why);
  if (!name) return why;
  if (!r.AtEnd()) return "click takes one element name";
  return d.RunAction([name = *name]() -> std::string {
    std::string err;
    engine::GameObject* o = FindElement(name, &err);
    if (!o) return err;
    if (!engine::UI::Visible(*o)) return name + " is hidden";
    auto* button = o->GetComponent<engine::Button>();
    auto* field = o->GetComponent<engine::InputField>();
    if (!button && !field) return name + " is not a button or an input field";
    if (!engine::UI::Pressable(*o)) {
      // As a person's press on it: a direction kept during a slide counts as
      // taken; any other refusal shakes the button and fails here.
      if (button && engine::UI::OnTop(*o) && button->Refuse()) return {};
      return name + " is not interactable";
    }
    if (auto e = Covered(*o, name); !e.empty()) return e;
    engine::UI::SetSelected(o);
    engine::UI::ShowFocusRing(false);  // a pointer press, as with the mouse
    // For an input field without a button, being selected is the whole effect of the click.
    if (button) button->Push();
    return {};
  });
}

// Serves both halves of a held press, so a script can run frames between them. The hidden,
// interactable and covered checks apply to the press alone.
std::string Press(Driver& d, LineReader& r, bool down) {
  const char* cmd = down ? "press" : "release";
  std::string why;
  auto name = OneName(r, cmd, &why);
  if (!name) return why;
  if (!r.AtEnd()) return std::string(cmd) + " takes one element name";
  return d.RunAction([name = *name, down]() -> std::string {
    std::string err;
    engine::GameObject* o = FindElement(name, &err);
    if (!o) return err;
    auto* button = o->GetComponent<engine::Button>();
    if (!button) return name + " is not a button";
    if (down) {
      if (!engine::UI::Visible(*o)) return name + " is hidden";
      if (!button->interactable) return name + " is not interactable";
      if (auto e = Covered(*o, name); !e.empty()) return e;
      // A second press without a release in between is an error and does not call Press again.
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

std::string Enter(Driver& d, LineReader& r) {
  std::string why;
  auto name = OneName(r, "enter", &why);
  if (!name) return why;
  // The whole remainder of the line is the text, with its escapes resolved, so blanks need no
  // quotes and there is no check for extra words.
  auto text = Unescape(r.Rest(), &why);
  if (!text) return why;
  return d.RunAction([name = *name, text = *text]() -> std::string {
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
    // Comes after the assignment so that the end of the edit finds the new text in the field.
    f->EndEdit();
    return {};
  });
}

std::string Tap(Driver& d, LineReader& r) {
  std::string why;
  auto xs = r.Next(&why);
  // The second number is read only if the first was, so a reason given for the first is not
  // overwritten.
  auto zs = xs ? r.Next(&why) : std::nullopt;
  int x = 0, z = 0;
  if (!xs || !zs || xs->quoted || zs->quoted || !ParseWhole(xs->text, x) || !ParseWhole(zs->text, z))
    return why.empty() ? "tap needs two whole numbers: the cell's column X and row Z" : why;
  if (!r.AtEnd()) return "tap takes two numbers";
  return d.RunAction([x, z]() -> std::string {
    std::string error;
    // The cell is turned into a screen point inside the action; a cell that gives no point fails
    // here, before the selection is changed.
    auto point = CellScreenPoint(x, z, &error);
    if (!point) return error;
    // A press on the board selects no control, as the desktop's does.
    engine::UI::SetSelected(nullptr);
    engine::Input::PressPointer(*point);
    return {};
  });
}

std::string KnownKeys() {
  std::string all;
  for (std::string_view k : game::KeyNames()) all += (all.empty() ? "" : ", ") + std::string(k);
  return all;
}

std::string Key(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "key needs a key name (" + KnownKeys() + ")" : why;
  if (!r.AtEnd()) return "key takes one key name";
  return d.RunAction([name = t->text]() -> std::string {
    // The engine's input receives the key before the game is asked, and the game's answer alone
    // decides whether the command succeeds.
    engine::Input::PressKey(name);
    switch (game::PressKey(name)) {
      case game::KeyAnswer::Done: return {};
      case game::KeyAnswer::Refused: return "key " + name + " is refused: its control is not usable now";
      case game::KeyAnswer::Nothing: return "key " + name + " does nothing here";
      // Leaves the switch for the message below, which lists the names the game accepts.
      case game::KeyAnswer::Unknown: break;
    }
    return "unknown key " + name + " (keys: " + KnownKeys() + ")";
  });
}

std::string KnownPadButtons() {
  std::string all;
  for (std::string_view b : game::PadButtonNames()) all += (all.empty() ? "" : ", ") + std::string(b);
  return all;
}

// A game controller's button, as the desktop maps the d-pad, the stick and
// the face buttons.
std::string Pad(Driver& d, LineReader& r) {
  std::string why;
  auto t = r.Next(&why);
  if (!t) return why.empty() ? "pad needs a button (" + KnownPadButtons() + ")" : why;
  if (!r.AtEnd()) return "pad takes one button";
  return d.RunAction([name = t->text]() -> std::string {
    // Unlike a key, a pad button is not passed to engine::Input here; it goes straight to the
    // game, whose answers are read the same way.
    switch (game::PressPadButton(name)) {
      case game::KeyAnswer::Done: return {};
      case game::KeyAnswer::Refused: return "pad " + name + " is refused: its control is not usable now";
      case game::KeyAnswer::Nothing: return "pad " + name + " does nothing here";
      case game::KeyAnswer::Unknown: break;
    }
    return "unknown pad button " + name + " (buttons: " + KnownPadButtons() + ")";
  });
}

}  // namespace

// `press` and `release` share one function and differ in the flag, which also picks the command
// name used in its messages.
void AddInputCommands(DriverFamilies& f) {
  f.Add("call", Call);
  f.Add("click", Click);
  f.Add("press", [](Driver& d, LineReader& r) { return Press(d, r, true); });
  f.Add("release", [](Driver& d, LineReader& r) { return Press(d, r, false); });
  f.Add("enter", Enter);
  f.Add("tap", Tap);
  f.Add("key", Key);
  f.Add("pad", Pad);
}

}  // namespace platform
