#pragma once
// The back button's steps, shared by the scene's interstitial host and the
// button manager: each runs them on its own button and interstitial.

#include "engine/Animator.h"
#include "engine/Object.h"

namespace game::services {

// Child positions of the back button's entries that lead through an
// interstitial.
inline constexpr int kAdEntries[] = {2, 4};

// The test scene goes back to the editor; after the first move the back menu
// opens or closes; before it the menu scene loads. Then, with no interstitial
// loaded, the entries that need one are hidden for the rest of the scene.
// `animator` is the back button's, with its "BackButtonOpen".
void BackButtonPress(engine::GameObject* backButton, engine::Animator* animator, bool interstitialLoaded);

// Leaves the level as lost (a heart in the game scene unless it is decided
// already) and goes to the menu.
void LeaveAsLost();

}  // namespace game::services
