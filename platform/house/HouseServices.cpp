/*
 * Fills in the services of a desktop run over the null set, so with None the ad slots keep their
 * null versions. The two ad networks own one stage together, which is what lets a card of one keep
 * the other's off the screen.
 */
#include "platform/house/HouseServices.h"

#include "engine/Files.h"
#include "game/services/RankingIds.h"
#include "platform/house/HouseAds.h"
#include "platform/house/LocalGames.h"

#ifndef QF_ADS_DEFAULT
#define QF_ADS_DEFAULT "house"
#endif

namespace platform::house {

std::optional<AdsChoice> ParseAdsChoice(std::string_view text) {
  if (text == "house") return AdsChoice::House;
  if (text == "none") return AdsChoice::None;
  return std::nullopt;
}

// Text in the build option that is neither choice also gives House.
AdsChoice DefaultAds() { return ParseAdsChoice(QF_ADS_DEFAULT).value_or(AdsChoice::House); }

game::services::Services DesktopServices(AdsChoice ads, const HouseTiming& timing) {
  game::services::Services s = game::services::NullServices();
  if (ads == AdsChoice::House) {
    auto stage = std::make_shared<HouseStage>(timing, true);
    s.ads = std::make_shared<HouseAdNetwork>(stage);
    s.video = std::make_shared<HouseVideoNetwork>(stage);
  }
  s.games = std::make_shared<LocalGamesPlatform>(engine::Files::DataDirectory() / kScoreBookFileName,
                                                 std::string(game::RankingIds::leaderboard_quillfen___leaderboard));
  return s;
}

}  // namespace platform::house
