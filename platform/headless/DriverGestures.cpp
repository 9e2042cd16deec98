// The driver's gestures: `swipe X1 Z1 X2 Z2`, a drag from the screen point of
// board cell (X1, Z1) to that of (X2, Z2) through the same pointer path as the
// mouse; and the dump members that show what the keyboard and refused presses
// do: `focus` (the control the focus ring is on) and `shaking` (buttons whose
// refused-press shake runs now).

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/headless/DriverCommands.h"
#include "platform/headless/Tap.h"
#include "scenes/Scenes.h"

namespace platform {

namespace {

std::string Swipe(Driver& d, LineReader& r) {
  std::string why;
  int cells[4] = {0, 0, 0, 0};
  for (int& c : cells) {
    auto t = r.Next(&why);
    if (!t || t->quoted || !ParseWhole(t->text, c))
      return why.empty() ? "swipe needs four whole numbers: X1 Z1 X2 Z2, the cells it starts and ends on" : why;
  }
  if (!r.AtEnd()) return "swipe takes four numbers";
  return d.RunAction([cells]() -> std::string {
    std::string error;
    auto from = CellScreenPoint(cells[0], cells[1], &error);
    if (!from) return error;
    auto to = CellScreenPoint(cells[2], cells[3], &error);
    if (!to) return error;
    // Down and up in one frame, as a quick flick arrives.
    game::PointerDown(*from);
    game::PointerUp(*to);
    return {};
  });
}

void AddFocusAndShakes(Driver& d, Json& dump) {
  if (!d.launched()) {
    dump.Add("focus", Json());
    dump.Add("shaking", Json(Json::Array{}));
    return;
  }
  engine::GameObject* focused = engine::UI::FocusRingShown() ? engine::UI::Selected() : nullptr;
  Json focus;
  Json::Array shaking;
  for (auto& [name, o] : NamedElements()) {
    if (o == focused) focus = Json(name);
    if (auto* b = o->GetComponent<engine::Button>(); b && b->Shaking()) shaking.emplace_back(name);
  }
  dump.Add("focus", std::move(focus));
  dump.Add("shaking", Json(std::move(shaking)));
}

}  // namespace

void AddGestureCommands(DriverFamilies& f) {
  f.Add("swipe", Swipe);
  f.AddSection(AddFocusAndShakes);
}

}  // namespace platform
