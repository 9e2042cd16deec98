#pragma once
// The builder of each scene.

namespace game {

void BuildMenuScene();    // "01Menu"
void BuildGameScene();    // "02Game"
void BuildCreateScene();  // "03Create"
void BuildTestScene();    // "04Test"

}  // namespace game
