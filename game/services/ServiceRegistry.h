#pragma once
// Which implementation of each outside service a run uses, and the
// configuration values a deployment supplies. The app is put together in
// platform/ (the desktop, the driver, a phone build); rules only ever ask
// for the installed service. With nothing installed, every service is the
// null one: ads never load, nobody signs in.

#include <memory>
#include <string>

#include "game/services/AdNetwork.h"
#include "game/services/GamesPlatform.h"
#include "game/services/VideoAdNetwork.h"

namespace game::services {

// The deployment's identifiers. The defaults name the house values; a
// phone build sets its networks' ids here when it puts the app together.
struct ServiceIds {
  std::string heartRewardUnit = "quillfen-heart-reward";
  std::string diamondRewardUnit = "quillfen-diamond-reward";
  std::string interstitialUnit = "quillfen-interstitial";
  std::string bannerUnit = "quillfen-banner";
  std::string videoGameId = "quillfen-video";
};

struct Services {
  std::shared_ptr<AdNetwork> ads;
  std::shared_ptr<VideoAdNetwork> video;
  std::shared_ptr<GamesPlatform> games;
  ServiceIds ids;
};

// Installs the run's services; a missing one is replaced by the null one.
void Install(Services services);
// Back to the null services (tests, the end of a run).
void Uninstall();

AdNetwork& Ads();
VideoAdNetwork& Video();
GamesPlatform& Games();
const ServiceIds& Ids();

// The short name of an ad unit of this deployment ("heart", "diamond",
// "interstitial", "banner"), or the unit id itself when it is none of them.
std::string UnitName(const std::string& unitId);

// The services that never answer: nothing loads, no placement gets ready,
// sign-in fails. The game must work in full with them.
Services NullServices();

}  // namespace game::services
