/*
 * Presses gather here until EndFrame, so within a frame the queries give the same answer however
 * often they are asked.
 */
#include "engine/Input.h"

namespace engine::Input {
namespace {
bool g_pressed = false;
Vec2 g_point;
std::vector<std::string> g_keys;
}  // namespace

void PressPointer(Vec2 p) {
  g_pressed = true;
  g_point = p;
}
bool PointerPressedThisFrame() { return g_pressed; }
Vec2 PointerPosition() { return g_point; }
void PressKey(std::string name) { g_keys.push_back(std::move(name)); }
bool KeyPressedThisFrame(std::string_view name) {
  for (auto& k : g_keys)
    if (k == name) return true;
  return false;
}
// g_point is kept, so PointerPosition still returns the last press afterwards.
void EndFrame() {
  g_pressed = false;
  g_keys.clear();
}

}  // namespace engine::Input
