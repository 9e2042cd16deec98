// The desktop's own services in the driver (`--ads house` or `--ads none`):
// the house cards and the local leaderboard, to check and to take pictures
// of what a player of the windowed game sees.

#include "platform/headless/DriverCommands.h"
#include "platform/house/HouseServices.h"

namespace platform {

bool InstallHouseServices(const std::string& ads) {
  auto choice = house::ParseAdsChoice(ads);
  if (!choice) return false;
  // Every launch is a fresh start of the app, with networks that know nothing yet.
  game::services::Install(house::DesktopServices(*choice));
  return true;
}

}  // namespace platform
