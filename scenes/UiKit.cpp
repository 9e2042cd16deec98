/*
 * Creates interface elements as world objects with a UIRect, then hangs text, icons and click
 * handlers on them. The named makers and the child makers differ only in naming and parenting;
 * both end in Element, and both kinds of button are finished by Decorate. IconOf and Tint write
 * into the UIRect, so they take objects that already have one.
 */
#include "scenes/UiKit.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace game::ui {

using engine::GameObject;

// Searches the live root objects by name on each call and creates a full-size canvas if none
// matches. Nothing is cached, so no reference is left over from an earlier scene.
GameObject& Canvas() {
  for (auto& o : engine::W().Objects())
    if (!o->destroyed() && !o->parent() && o->name == "Canvas") return *o;
  GameObject& c = engine::W().CreateObject("Canvas");
  c.AddComponent<engine::UIRect>().rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
  return c;
}

GameObject& Element(std::string name, GameObject* parent, engine::Rect rect, engine::UIStyle style) {
  GameObject& o = engine::W().CreateObject(std::move(name), parent ? parent : &Canvas());
  auto& r = o.AddComponent<engine::UIRect>();
  r.rect = rect;
  r.style = style;
  return o;
}

// The index is the child count before the new one is added: under "Panel" with two children the
// name is "Panel/2". Names therefore follow creation order, and adding a child earlier shifts the
// later ones.
GameObject& Child(GameObject& parent, engine::Rect rect, engine::UIStyle style) {
  return Element(parent.name + "/" + std::to_string(parent.childCount()), &parent, rect, style);
}

engine::Text& AddText(GameObject& element, std::string text, float fontSize, engine::Color color,
                      engine::TextAlign align) {
  auto& t = element.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.align = align;
  return t;
}

engine::Text& Label(std::string name, GameObject* parent, engine::Rect rect, std::string text, float fontSize,
                    engine::Color color, engine::TextAlign align) {
  return AddText(Element(std::move(name), parent, rect, engine::UIStyle::Label), std::move(text), fontSize, color,
                 align);
}

engine::Text& ChildLabel(GameObject& parent, engine::Rect rect, std::string text, float fontSize, engine::Color color) {
  return AddText(Child(parent, rect, engine::UIStyle::Label), std::move(text), fontSize, color);
}

void IconOf(GameObject& element, std::string icon) { element.GetComponent<engine::UIRect>()->icon = std::move(icon); }
void Tint(GameObject& element, engine::Color color) { element.GetComponent<engine::UIRect>()->color = color; }
void IconOf(GameObject& element, std::string icon, engine::Color tint) {
  IconOf(element, std::move(icon));
  Tint(element, tint);
}

namespace {
engine::Button& Decorate(GameObject& o, std::string caption, std::string icon, std::function<void()> onClick,
                         engine::UIStyle style) {
  IconOf(o, std::move(icon));
  // Without a caption the button gets no Text component at all, so code that looks for one must
  // allow for that.
  if (!caption.empty()) {
    bool light = style == engine::UIStyle::Primary;
    AddText(o, std::move(caption), 52, light ? palette::kPaper : palette::kInk).bold = true;
  }
  auto& b = o.AddComponent<engine::Button>();
  // An empty handler is left out, since calling an empty std::function throws.
  if (onClick) b.onClick.push_back(std::move(onClick));
  return b;
}

}  // namespace

engine::Button& MakeButton(std::string name, GameObject* parent, engine::Rect rect, engine::UIStyle style,
                           std::string caption, std::string icon, std::function<void()> onClick) {
  return Decorate(Element(std::move(name), parent, rect, style), std::move(caption), std::move(icon),
                  std::move(onClick), style);
}

engine::Button& ChildButton(GameObject& parent, engine::Rect rect, engine::UIStyle style, std::string caption,
                            std::string icon, std::function<void()> onClick) {
  return Decorate(Child(parent, rect, style), std::move(caption), std::move(icon), std::move(onClick), style);
}

// Calls uses this in its catch block, so a std::exception from a bound operation ends as one log
// line and does not reach the code that ran the click.
void LogFailedCall(const engine::Component& target, const std::exception& e) {
  engine::Log("error: " + std::string(target.TypeName()) + ": " + e.what());
}

}  // namespace game::ui
