#pragma once
// What the house network and the local game services put on screen, as
// elements of the UI model: the full-screen card, the banner strip and the
// platform's leaderboard and achievement screens. The desktop draws them
// like any other element and the driver names and clicks them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UI.h"
#include "platform/house/HouseClock.h"
#include "platform/house/HouseStage.h"

namespace platform::house {

// The card's parts that its clock changes.
class HouseAdCard : public engine::Component {
  QF_COMPONENT(HouseAdCard)
 public:
  engine::Handle<engine::Text> statusTxt;
  engine::Handle<engine::Text> closeTxt;
  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::UIRect> progressFill;
  float progressWidth = 0;
  CardKind kind = CardKind::Interstitial;
};

// A card over everything, surviving scene loads until it is closed.
HouseAdCard& BuildCard(CardKind kind, const CardContent& content, std::function<void()> onClose);
// Brings the card's countdown, status and close button up to `now`.
void ShowClock(HouseAdCard& card, const CardClock& clock, double now);

// The strip at the bottom of the current scene.
engine::GameObject& BuildBanner(const CardContent& content);

// A row of the leaderboard screen.
struct BoardRow {
  std::string score;
  std::string date;
};
struct BoardView {
  std::vector<BoardRow> best;  // at most ten, highest first
  std::optional<BoardRow> latest;
  std::string problem;         // why there is nothing to show, when there is not
};
// The platform's screens, over the current scene until closed or the scene
// ends; a screen already up is replaced.
void ShowLeaderboardScreen(const BoardView& view);
void ShowAchievementsScreen(const std::vector<std::string>& achievements);

}  // namespace platform::house
