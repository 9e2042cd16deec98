#include "platform/sdl/GamePads.h"

namespace platform::sdl {

namespace {

// A push counts past about half the way; it ends nearer the centre than
// that, so a stick resting on the edge does not chatter.
constexpr Sint16 kPushed = 16000;
constexpr Sint16 kReleased = 8000;

}  // namespace

GamePads::~GamePads() { CloseAll(); }

void GamePads::CloseAll() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  sticks_.clear();
}

void GamePads::Added(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads_.count(id) != 0) {
    SDL_GameControllerClose(pad);  // already open: SDL counts its openings
    return;
  }
  pads_[id] = pad;
}

void GamePads::Removed(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  sticks_.erase(id);
}

const char* GamePads::ButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    default: return nullptr;
  }
}

const char* GamePads::StickPush(const SDL_ControllerAxisEvent& e) {
  const bool horizontal = e.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!horizontal && e.axis != SDL_CONTROLLER_AXIS_LEFTY) return nullptr;
  const char*& held = horizontal ? sticks_[e.which].x : sticks_[e.which].y;
  const int v = e.value;
  if (held) {
    if (v > -kReleased && v < kReleased) held = nullptr;
    return nullptr;
  }
  if (v <= -kPushed) held = horizontal ? "Left" : "Up";  // SDL's y grows downwards
  else if (v >= kPushed) held = horizontal ? "Right" : "Down";
  return held;
}

}  // namespace platform::sdl
