#pragma once
// Game controllers through SDL's game controller API, plugged in and out
// while the game runs: the d-pad, the left stick and the face buttons as the
// names the game's controls take (game::PressPadButton).

#include <SDL.h>

#include <map>

namespace platform::sdl {

class GamePads {
 public:
  GamePads() = default;
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // SDL_CONTROLLERDEVICEADDED (also sent for the pads present at start) and
  // SDL_CONTROLLERDEVICEREMOVED.
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID id);
  // Before SDL itself goes.
  void CloseAll();
  int count() const { return static_cast<int>(pads_.size()); }

  // The button a press is, or nullptr for one the game does not use.
  static const char* ButtonName(Uint8 button);
  // The direction the stick was pushed to, once per push: nullptr while it
  // stays out, until it has come back near the centre.
  const char* StickPush(const SDL_ControllerAxisEvent& e);

 private:
  struct Stick {
    const char* x = nullptr;  // the direction it is held in, if any
    const char* y = nullptr;
  };
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace platform::sdl
