#pragma once
// Pieces more than one scene carries.

#include "engine/Object.h"

namespace game {

class EnvironmentDesing;

// The scene's copy of the sound service (it removes itself when one lives).
void MakeSoundService();

// The board templates under a hidden holder, and the board parent with its
// builder.
EnvironmentDesing& MakeBoardBuilder();

// A camera looking down on the board from the front.
engine::GameObject& MakeBoardCamera(float viewportY, float viewportHeight);

// Start order: the play rules' set-up, then the loader, then the move
// controller and the camera.
namespace start_order {
inline constexpr int kSound = -100;
inline constexpr int kRules = -50;
inline constexpr int kTimer = -45;
inline constexpr int kLoader = -40;
inline constexpr int kMoves = -30;
inline constexpr int kCamera = -20;
}  // namespace start_order

}  // namespace game
