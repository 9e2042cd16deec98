#pragma once
// The desktop's outside services: the house ad networks (or none at all) and
// the local game-services platform.

#include <optional>
#include <string>
#include <string_view>

#include "game/services/ServiceRegistry.h"
#include "platform/house/HouseClock.h"

namespace platform::house {

enum class AdsChoice {
  House,  // the game's own cards, after a short load
  None,   // networks that never load: every reward button stays greyed out
};

// "house" or "none".
std::optional<AdsChoice> ParseAdsChoice(std::string_view text);
// What the windowed game uses unless told otherwise (the QF_ADS build option).
AdsChoice DefaultAds();

// The services of a desktop run; the local platform keeps its book in the
// data directory, which must be set already, and shows the game's leaderboard.
game::services::Services DesktopServices(AdsChoice ads, const HouseTiming& timing = {});

}  // namespace platform::house
