#pragma once
// Building blocks for the scenes' user interface. Elements are named after
// the field that holds them ("GameManager.moveCountTxt"); a child made with
// Child() is named after its parent and its position ("GameManager.infoPanel/2").

#include <functional>
#include <string>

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

// The element's icon, and the colour it is drawn in.
void IconOf(engine::GameObject& element, std::string icon);
void Tint(engine::GameObject& element, engine::Color color);
void IconOf(engine::GameObject& element, std::string icon, engine::Color tint);

// A button with an optional caption and icon; `onClick` runs on a click.
engine::Button& MakeButton(std::string name, engine::GameObject* parent, engine::Rect rect, engine::UIStyle style,
                           std::string caption = {}, std::string icon = {}, std::function<void()> onClick = {});
engine::Button& ChildButton(engine::GameObject& parent, engine::Rect rect, engine::UIStyle style,
                            std::string caption = {}, std::string icon = {}, std::function<void()> onClick = {});

// Calls `operation` on the live component `target` when clicked: controls are
// bound to operations by name, as a scene file would bind them.
void BindClick(engine::Button& button, engine::Component& target, std::string operation,
               std::vector<engine::Value> args = {});
void BindPress(engine::Button& button, engine::Component& target, std::string operation);
void BindRelease(engine::Button& button, engine::Component& target, std::string operation);

}  // namespace game::ui
