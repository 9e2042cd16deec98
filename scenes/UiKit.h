#pragma once
// Building blocks for the scenes' user interface. Elements are named after
// the field that holds them ("GameManager.moveCountTxt"); a child made with
// Child() is named after its parent and its position ("GameManager.infoPanel/2").

#include <exception>
#include <functional>
#include <type_traits>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/UI.h"

namespace game::ui {

// Calm palette shared by every scene.
namespace palette {
inline constexpr engine::Color kInk{0.16f, 0.19f, 0.27f, 1};
inline constexpr engine::Color kMuted{0.45f, 0.50f, 0.60f, 1};
inline constexpr engine::Color kPaper{1, 1, 1, 1};
inline constexpr engine::Color kBackdrop{0.91f, 0.94f, 0.96f, 1};
inline constexpr engine::Color kAccent{0.26f, 0.55f, 0.80f, 1};
inline constexpr engine::Color kGood{0.30f, 0.69f, 0.49f, 1};
inline constexpr engine::Color kWarm{0.95f, 0.55f, 0.35f, 1};
inline constexpr engine::Color kHeart{0.90f, 0.33f, 0.40f, 1};
inline constexpr engine::Color kDiamond{0.30f, 0.70f, 0.90f, 1};
}  // namespace palette

// The scene's canvas root; every element hangs below it.
engine::GameObject& Canvas();

engine::GameObject& Element(std::string name, engine::GameObject* parent, engine::Rect rect,
                            engine::UIStyle style = engine::UIStyle::None);
// The next child of `parent`, named parent.name + "/" + its index.
engine::GameObject& Child(engine::GameObject& parent, engine::Rect rect, engine::UIStyle style = engine::UIStyle::None);

engine::Text& AddText(engine::GameObject& element, std::string text, float fontSize,
                      engine::Color color = palette::kInk, engine::TextAlign align = engine::TextAlign::Center);
engine::Text& Label(std::string name, engine::GameObject* parent, engine::Rect rect, std::string text, float fontSize,
                    engine::Color color = palette::kInk, engine::TextAlign align = engine::TextAlign::Center);
engine::Text& ChildLabel(engine::GameObject& parent, engine::Rect rect, std::string text, float fontSize,
                         engine::Color color = palette::kInk);

// Not a symbol: the ring drawn round a hinted or chosen button's box.
inline constexpr std::string_view kHintRingIcon = "hint-ring";

// The element's icon, and the colour it is drawn in.
void IconOf(engine::GameObject& element, std::string icon);
void Tint(engine::GameObject& element, engine::Color color);
void IconOf(engine::GameObject& element, std::string icon, engine::Color tint);

// A button with an optional caption and icon; `onClick` runs on a click.
engine::Button& MakeButton(std::string name, engine::GameObject* parent, engine::Rect rect, engine::UIStyle style,
                           std::string caption = {}, std::string icon = {}, std::function<void()> onClick = {});
engine::Button& ChildButton(engine::GameObject& parent, engine::Rect rect, engine::UIStyle style,
                            std::string caption = {}, std::string icon = {}, std::function<void()> onClick = {});

// Calls the operation `op` on the live controller `target`: controls are
// bound to operations through the member itself, so a binding to an
// operation that does not exist does not build. A controller gone since is
// passed over; an error thrown is logged, as the call by name logs it.
void LogFailedCall(const engine::Component& target, const std::exception& e);

template <class T, class... P>
std::function<void()> Calls(T& target, void (T::*op)(P...), std::type_identity_t<P>... args) {
  engine::Handle<T> h(&target);
  return [h, op, args...] {
    T* t = h.get();
    if (!t) return;
    try {
      (t->*op)(args...);
    } catch (const std::exception& e) {
      LogFailedCall(*t, e);
    }
  };
}

template <class T, class... P>
void BindClick(engine::Button& button, T& target, void (T::*op)(P...), std::type_identity_t<P>... args) {
  button.onClick.push_back(Calls(target, op, args...));
}
template <class T>
void BindPress(engine::Button& button, T& target, void (T::*op)()) {
  button.onPress.push_back(Calls(target, op));
}
template <class T>
void BindRelease(engine::Button& button, T& target, void (T::*op)()) {
  button.onRelease.push_back(Calls(target, op));
}

}  // namespace game::ui
