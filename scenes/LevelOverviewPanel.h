#pragma once
// The menu's level overview: its button beside the selector's arrows and
// its panel over the menu.

#include "engine/Object.h"

namespace game {

class Levels;
class LevelOverview;

// The overview's object and its button in the selector card, bound to the
// selector it sets.
LevelOverview& BuildLevelOverviewButton(Levels& levels, engine::GameObject& selectorCard);
// Its panel: built after the rest of the menu, so that it lies over it.
void BuildLevelOverviewPanel(LevelOverview& overview);

}  // namespace game
