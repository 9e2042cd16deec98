#pragma once
// The UI element model: rectangles on a 1080 x 1920 portrait canvas, with
// texts, buttons, an input field, panels and images. Every element is an
// object whose name tests and the driver address.

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ShapeName.h"

namespace engine {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top left
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// How an element looks; the front end turns a style into colours and shapes.
enum class UIStyle {
  None,       // invisible container
  Panel,      // rounded card
  Overlay,    // dimmed full-screen backdrop
  Primary,    // main action button
  Secondary,  // other buttons
  Icon,       // round icon button
  Badge,      // a counter's pill
  Label,      // plain text holder
};

// Where an element sits. Children lay out in canvas units like their parents.
class UIRect final : public Component {
  QF_COMPONENT(UIRect)
 public:
  Rect rect;
  UIStyle style = UIStyle::None;
  Color color{1, 1, 1, 1};
  ShapeName icon;  // a symbol drawn by the front end: "left", "heart", "lock", ...
  float cornerRadius = 28;
};

enum class TextAlign { Left, Center, Right };

class Text final : public Component {
  QF_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 48;  // canvas units
  Color color{0.15f, 0.18f, 0.25f, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

class Button final : public Component {
  QF_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  std::vector<std::function<void()>> onPress;    // pointer goes down on it
  std::vector<std::function<void()>> onRelease;  // pointer comes up
  bool pressed = false;                          // held down now (for the look)
  // A person pressed it while it was not usable. A handler that returns true
  // took the press (kept it for later); otherwise the press is refused and the
  // button shakes briefly (`refusedAt` is the game time of the refusal).
  std::vector<std::function<bool()>> onRefused;
  double refusedAt = -1;

  void Press();
  void Release();
  void Click();
  // A whole press, as a tap or a key gives it: down, click, up. A handler
  // that destroys the button (a scene load, a closing panel) ends it there.
  void Push();
  // A press on the button while it is not usable: true when a handler took it.
  bool Refuse();
  // The refusal shake still runs.
  bool Shaking() const;
};

// How long a refused press shakes its button.
inline constexpr double kShakeSeconds = 0.35;

class InputField final : public Component {
  QF_COMPONENT(InputField)
 public:
  std::string text;
  std::string placeholder;
  bool interactable = true;
  bool multiline = true;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  // Takes what the front end pasted in place of adding it to the text, so the
  // owner can refuse a paste and say why. `unreadable`: the clipboard said it
  // held text but handed over none (X does so for a text too large for one
  // transfer).
  std::function<void(const std::string& pasted, bool unreadable)> onPaste;

  // The edit is over: every listener hears the text as it stands. The
  // listeners and the text are copied first, as a listener may change the
  // field or load a scene that destroys it.
  void EndEdit();
};

namespace UI {
// Shown with all its parents shown.
bool Visible(const GameObject& element);
// Whether a person could press it now.
bool Pressable(const GameObject& element);
// The control selected last (the front end's focus), or none.
GameObject* Selected();
void SetSelected(GameObject* element);
// The topmost pressable button or input field under a canvas point.
GameObject* HitTest(Vec2 canvasPoint);
// The topmost shown button or input field under a canvas point, usable or
// not (nothing when a panel covers the point first).
GameObject* HitTestAny(Vec2 canvasPoint);
// Nothing covers the element's centre: it is the topmost button or input
// field there, usable or not.
bool OnTop(const GameObject& element);
// Shown, usable and not covered by a panel or another control at its centre.
bool Reachable(const GameObject& element);
// The focus ring: on once the keyboard moves the focus (Tab), off again at
// the next pointer press. It is drawn round the selected control.
bool FocusRingShown();
void ShowFocusRing(bool shown);
// Every named UI element, in creation order.
std::vector<GameObject*> Elements();
}  // namespace UI

}  // namespace engine
