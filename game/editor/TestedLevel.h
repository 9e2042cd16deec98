#pragma once
// The test scene's writes of the level being tried, which belong to the
// editor: a win rewrites the working level's budget to the moves it used,
// and the save appends the level to the user's levels with the moves of the
// winning play as its hint, then goes back to the editor. The board of the
// working level is kept as it stands, items this version does not know
// included.

#include <string_view>

namespace game {

void RewriteTestedBudget(int movesLeft);
void SaveTestedLevel(std::string_view moves);

}  // namespace game
