/*
 * Runs the handlers of buttons and input fields and answers which control lies under a point.
 * Handler lists are copied before they run, because a handler may change the list or destroy its
 * owner. The hit tests walk the world's object list from the back, so the order of that list
 * decides what covers what. OnTop and Reachable build on the same search, and a control tests
 * agree on is one a pointer would find.
 */
#include "engine/UI.h"

#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void Button::Press() {
  pressed = true;
  auto handlers = onPress;
  for (auto& h : handlers) h();
}

void Button::Release() {
  pressed = false;
  auto handlers = onRelease;
  for (auto& h : handlers) h();
}

void Button::Click() {
  auto handlers = onClick;
  for (auto& h : handlers) h();
}

void Button::Push() {
  Handle<Button> self(this);
  Press();
  if (self) Click();
  if (self) Release();
}

bool Button::Refuse() {
  auto handlers = onRefused;
  bool taken = false;
  // h() stands first so that every handler runs even after one has taken the press.
  for (auto& h : handlers) taken = h() || taken;
  if (!taken) refusedAt = Time::time;
  return taken;
}

// refusedAt starts at -1, meaning never refused. A refusal at 10.0 shakes at 10.2 and has stopped
// by 10.4.
bool Button::Shaking() const { return refusedAt >= 0 && Time::time - refusedAt < kShakeSeconds; }

namespace UI {

namespace {
Handle<GameObject> g_selected;
bool g_focusRing = false;

GameObject* Hit(Vec2 p, bool usableOnly) {
  // Later elements are drawn over earlier ones, so search from the back.
  auto& objects = World::Get().Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    GameObject& o = **it;
    auto* r = o.GetComponent<UIRect>();
    if (!r || !Visible(o) || !r->rect.Contains(p)) continue;
    // The first control found ends the search: when only usable ones are wanted, an unusable one
    // still hides those beneath it. Labels and other plain elements let the point through.
    if (o.GetComponent<Button>() || o.GetComponent<InputField>()) return !usableOnly || Pressable(o) ? &o : nullptr;
    // A visible panel under the point swallows the press.
    if (r->style == UIStyle::Panel || r->style == UIStyle::Overlay) return nullptr;
  }
  return nullptr;
}
}

bool Visible(const GameObject& element) { return !element.destroyed() && element.activeInHierarchy(); }

bool Pressable(const GameObject& element) {
  if (!Visible(element)) return false;
  if (auto* b = element.GetComponent<Button>()) return b->interactable;
  if (auto* f = element.GetComponent<InputField>()) return f->interactable;
  return false;
}

GameObject* Selected() { return g_selected.get(); }
void SetSelected(GameObject* element) { g_selected = element; }

GameObject* HitTest(Vec2 p) { return Hit(p, true); }
GameObject* HitTestAny(Vec2 p) { return Hit(p, false); }

bool OnTop(const GameObject& element) {
  auto* r = element.GetComponent<UIRect>();
  return r && HitTestAny(r->rect.Center()) == &element;
}

bool Reachable(const GameObject& element) { return Pressable(element) && OnTop(element); }

bool FocusRingShown() { return g_focusRing; }
void ShowFocusRing(bool shown) { g_focusRing = shown; }

// Hidden elements are included; only destroyed ones are left out.
std::vector<GameObject*> Elements() {
  std::vector<GameObject*> out;
  for (auto& o : World::Get().Objects())
    if (!o->destroyed() && o->GetComponent<UIRect>()) out.push_back(o.get());
  return out;
}

}  // namespace UI
void InputField::EndEdit() {
  auto handlers = onEndEdit;
  // Each listener gets this same text, even if an earlier one changed the field.
  const std::string edited = text;
  for (auto& h : handlers) h(edited);
}

}  // namespace engine
