// Keys, the pointer and swipes, the same for the desktop and the driver: the
// front ends only say what was pressed where.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/moves/Movement.h"
#include "game/moves/Swipe.h"
#include "scenes/Scenes.h"

namespace game {

namespace {

using engine::GameObject;

bool PressElement(GameObject* element) {
  if (!element || !engine::UI::Pressable(*element)) return false;
  auto* b = element->GetComponent<engine::Button>();
  if (!b) return false;
  b->Push();
  return true;
}

// Presses a control a person can reach now; one that is there but off shakes.
KeyAnswer PressOrRefuse(GameObject* element) {
  if (!element || !engine::UI::Visible(*element)) return KeyAnswer::Nothing;
  auto* b = element->GetComponent<engine::Button>();
  if (!b) return KeyAnswer::Nothing;
  if (engine::UI::Reachable(*element)) return PressElement(element) ? KeyAnswer::Done : KeyAnswer::Nothing;
  // Under a panel the control is out of reach: nothing to shake.
  if (!engine::UI::OnTop(*element)) return KeyAnswer::Nothing;
  return b->Refuse() ? KeyAnswer::Done : KeyAnswer::Refused;
}

GameObject* Named(std::string_view name) { return engine::W().FindByName(std::string(name)); }

// A control's tag may name several roles, separated by blanks.
bool HasTag(const GameObject& o, std::string_view tag) {
  std::string_view t = o.tag;
  while (!t.empty()) {
    std::size_t end = t.find(' ');
    if (t.substr(0, end) == tag) return true;
    if (end == std::string_view::npos) break;
    t.remove_prefix(end + 1);
  }
  return false;
}

// The topmost control with `tag` that passes `test`.
template <class Test>
GameObject* TopmostTagged(std::string_view tag, Test test) {
  auto& objects = engine::W().Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    GameObject& o = **it;
    if (!o.destroyed() && HasTag(o, tag) && test(o)) return &o;
  }
  return nullptr;
}
bool ReachableNow(const GameObject& o) { return engine::UI::Reachable(o); }
bool PressableNow(const GameObject& o) { return engine::UI::Pressable(o); }
bool Shown(const GameObject& o) { return engine::UI::Visible(o); }

int DirectionOfKey(std::string_view key) {
  if (key == "Left" || key == "A" || key == "a") return 0;
  if (key == "Right" || key == "D" || key == "d") return 1;
  if (key == "Up" || key == "W" || key == "w") return 2;
  if (key == "Down" || key == "S" || key == "s") return 3;
  return -1;
}

Movement* SceneMovement() { return engine::W().FindObjectOfType<Movement>(); }

KeyAnswer Direction(int dir) {
  if (Movement* m = SceneMovement()) {
    engine::Button* b = m->buttons[static_cast<std::size_t>(dir)].get();
    if (!b || !engine::UI::Visible(b->gameObject()) || !engine::UI::OnTop(b->gameObject())) return KeyAnswer::Nothing;
    return m->PressDirection(dir) ? KeyAnswer::Done : KeyAnswer::Refused;
  }
  // Direction buttons without their controller answer as plain buttons.
  if (GameObject* b = Named("Movement.buttons/" + std::to_string(dir)); b && engine::UI::Visible(*b))
    return PressOrRefuse(b);
  // The menu: Left and Right step the level select.
  if (dir == 0) return PressOrRefuse(Named("Levels.levelPreviewBtn"));
  if (dir == 1) return PressOrRefuse(Named("Levels.levelNextBtn"));
  return KeyAnswer::Nothing;
}

bool Within(const GameObject& o, const GameObject& owner) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p == &owner) return true;
  return false;
}

bool Focusable(const GameObject& o) {
  return !o.destroyed() && o.GetComponent<engine::Button>() && engine::UI::Reachable(o);
}

struct FocusList {
  std::vector<GameObject*> order;
  GameObject* start = nullptr;  // where a first forward Tab lands
};

// Every control a person could press now, in the order the scene made them.
// A menu that drops from its control (the back menu) keeps the ring to
// itself while open: its entries, then the control that closes it, with a
// first Tab on its main entry.
// A menu dropped open from its control (the back menu) with an entry to press.
bool FocusGroupOpen() {
  for (auto& owner : engine::W().Objects()) {
    if (owner->destroyed() || !HasTag(*owner, kFocusGroupTag) || !engine::UI::Visible(*owner)) continue;
    for (auto& o : engine::W().Objects())
      if (Within(*o, *owner) && Focusable(*o)) return true;
  }
  return false;
}

FocusList FocusOrder() {
  FocusList out;
  auto& objects = engine::W().Objects();
  for (auto it = objects.rbegin(); it != objects.rend() && out.order.empty(); ++it) {
    GameObject& owner = **it;
    if (owner.destroyed() || !HasTag(owner, kFocusGroupTag) || !engine::UI::Visible(owner)) continue;
    for (auto& o : objects)
      if (Within(*o, owner) && Focusable(*o)) out.order.push_back(o.get());
    if (!out.order.empty() && Focusable(owner)) out.order.push_back(&owner);
  }
  if (!out.order.empty()) {
    // The entries as they stand, from the top; the closing control last.
    auto top = [](const GameObject* o) {
      const auto* r = o->GetComponent<engine::UIRect>();
      return r ? r->rect.y : 0.0f;
    };
    const auto entriesEnd = Focusable(*out.order.back()) && HasTag(*out.order.back(), kFocusGroupTag)
                                ? out.order.end() - 1
                                : out.order.end();
    std::stable_sort(out.order.begin(), entriesEnd, [&](const GameObject* a, const GameObject* b) { return top(a) < top(b); });
    for (GameObject* o : out.order)
      if (HasTag(*o, kMainTag)) out.start = o;
  } else {
    // The main control first (PLAY, NEXT), then the controls that go with
    // it (the level arrows), then the rest as the scene made them: Tab and
    // Enter never reach a video ad before the game itself.
    GameObject* main = TopmostTagged(kMainTag, [](const GameObject& o) { return Focusable(o); });
    if (main) out.order.push_back(main);
    for (auto& o : objects)
      if (o.get() != main && HasTag(*o, kFocusNextTag) && Focusable(*o)) out.order.push_back(o.get());
    for (auto& o : objects)
      if (o.get() != main && !HasTag(*o, kFocusNextTag) && Focusable(*o)) out.order.push_back(o.get());
  }
  if (!out.start && !out.order.empty()) out.start = out.order.front();
  return out;
}

KeyAnswer MoveFocus(bool forward) {
  auto [order, start] = FocusOrder();
  if (order.empty()) return KeyAnswer::Nothing;
  GameObject* current = engine::UI::FocusRingShown() ? engine::UI::Selected() : nullptr;
  auto it = std::find(order.begin(), order.end(), current);
  std::size_t next = 0;
  if (it == order.end()) {
    next = forward ? static_cast<std::size_t>(std::find(order.begin(), order.end(), start) - order.begin())
                   : order.size() - 1;
  } else {
    auto i = static_cast<std::size_t>(it - order.begin());
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  }
  engine::UI::SetSelected(order[next]);
  engine::UI::ShowFocusRing(true);
  return KeyAnswer::Done;
}

KeyAnswer Activate() {
  if (engine::UI::FocusRingShown())
    if (GameObject* focused = engine::UI::Selected(); focused && engine::UI::Reachable(*focused))
      return PressElement(focused) ? KeyAnswer::Done : KeyAnswer::Nothing;
  if (GameObject* main = TopmostTagged(kMainTag, ReachableNow)) return PressElement(main) ? KeyAnswer::Done : KeyAnswer::Nothing;
  // The open panel's main button is there but off (+5 HEARTS before its ad has come): it shakes.
  return PressOrRefuse(TopmostTagged(kMainTag, Shown));
}

KeyAnswer Escape() {
  // An open panel's close first; a back control under a result card still
  // takes Escape, as it always has.
  GameObject* target = TopmostTagged(kEscapeTag, ReachableNow);
  if (!target) target = TopmostTagged(kEscapeTag, PressableNow);
  return PressElement(target) ? KeyAnswer::Done : KeyAnswer::Nothing;
}

KeyAnswer FirstOf(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (GameObject* o = Named(n); o && engine::UI::Visible(*o)) return PressOrRefuse(o);
  return KeyAnswer::Nothing;
}

// --- the pointer -------------------------------------------------------------

struct PointerState {
  engine::Handle<GameObject> pressed;
  bool swiping = false;
  engine::Vec2 from;
};
PointerState g_pointer;

bool OnBoard(engine::Vec2 p) {
  engine::Camera* cam = engine::Camera::Main();
  return cam && SceneMovement() && p.y >= cam->viewportY && p.y < cam->viewportY + cam->viewportHeight;
}

void EndEdit(GameObject* element) {
  if (!element || !engine::UI::Visible(*element)) return;
  if (auto* f = element->GetComponent<engine::InputField>()) f->EndEdit();
}

}  // namespace

const std::vector<std::string_view>& KeyNames() {
  static const std::vector<std::string_view> names = {"Left", "Right", "Up",  "Down",      "A", "D", "W", "S",
                                                      "Enter", "Space", "Tab", "Shift+Tab", "R", "H", "Escape"};
  return names;
}

KeyAnswer PressKey(std::string_view key) {
  if (int dir = DirectionOfKey(key); dir >= 0) return Direction(dir);
  if (key == "Enter" || key == "Space") return Activate();
  if (key == "Tab") return MoveFocus(true);
  if (key == "Shift+Tab") return MoveFocus(false);
  if (key == "Escape") return Escape();
  if (key == "R" || key == "r") return FirstOf({"GameManager.RefreshBack", "LevelLoad.relaodLevelBtn"});
  if (key == "H" || key == "h") return FirstOf({"GameManager.joystickInfoBtn"});
  return KeyAnswer::Unknown;
}

bool HandleKey(std::string_view key) { return PressKey(key) == KeyAnswer::Done; }

const std::vector<std::string_view>& PadButtonNames() {
  static const std::vector<std::string_view> names = {"Left", "Right", "Up", "Down", "A", "B", "Start"};
  return names;
}

KeyAnswer PressPadButton(std::string_view button) {
  if (button == "A") return Activate();
  if (button == "B" || button == "Start") return Escape();
  if (button != "Left" && button != "Right" && button != "Up" && button != "Down") return KeyAnswer::Unknown;
  // A pad has no Tab key: its directions walk the ring in a dropped menu and
  // wherever no direction acts.
  const bool forward = button == "Right" || button == "Down";
  if (FocusGroupOpen()) return MoveFocus(forward);
  if (int dir = DirectionOfKey(button); dir >= 0) {
    const KeyAnswer a = Direction(dir);
    return a != KeyAnswer::Nothing ? a : MoveFocus(forward);
  }
  return KeyAnswer::Unknown;
}

GameObject* PointerDown(engine::Vec2 p) {
  PointerCancel();
  engine::UI::ShowFocusRing(false);
  GameObject* target = engine::UI::HitTestAny(p);
  engine::Button* button = target ? target->GetComponent<engine::Button>() : nullptr;
  const bool onControl = target != nullptr;
  if (target && !engine::UI::Pressable(*target)) {
    // A control that is there but off: a direction may be kept, else it shakes.
    if (button) button->Refuse();
    target = nullptr;
    button = nullptr;
  }
  GameObject* old = engine::UI::Selected();
  if (old != target) {
    EndEdit(old);
    engine::UI::SetSelected(target);
  }
  if (button) {
    g_pointer.pressed = target;
    button->Press();
  } else if (!onControl && OnBoard(p)) {
    g_pointer.swiping = true;
    g_pointer.from = p;
  }
  engine::Input::PressPointer(p);
  return target;
}

void PointerUp(engine::Vec2 p) {
  GameObject* o = g_pointer.pressed.get();
  const bool swiping = g_pointer.swiping;
  const engine::Vec2 from = g_pointer.from;
  g_pointer = {};
  if (o) {
    auto* b = o->GetComponent<engine::Button>();
    if (!b) return;
    b->Release();
    // A click is a release over the control that was pressed, if it still takes one.
    if (engine::UI::HitTest(p) == o && engine::UI::Pressable(*o)) b->Click();
    return;
  }
  if (!swiping) return;
  if (auto dir = SwipeDirection(from, p)) Direction(static_cast<int>(*dir));
}

bool PointerHeld() { return g_pointer.pressed.alive(); }

void PointerCancel() {
  if (GameObject* o = g_pointer.pressed.get())
    if (auto* b = o->GetComponent<engine::Button>()) b->Release();
  g_pointer = {};
}

}  // namespace game
