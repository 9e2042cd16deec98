#pragma once
// The house network: the game's own cards in place of a network's ads. It
// needs no internet and tracks nobody. Both the primary network and the
// video network show their cards on one stage, one card at a time.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/services/AdNetwork.h"
#include "game/services/VideoAdNetwork.h"
#include "platform/house/HouseStage.h"

namespace platform::house {

class HouseAdNetwork : public game::services::AdNetwork {
 public:
  explicit HouseAdNetwork(std::shared_ptr<HouseStage> stage) : stage_(std::move(stage)) {}
  void Initialize(std::function<void()> done) override;
  std::shared_ptr<game::services::RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  std::shared_ptr<game::services::InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
  std::shared_ptr<game::services::BannerView> CreateBannerView(const std::string& unitId, game::services::AdSize size,
                                                               game::services::AdPosition position) override;

 private:
  std::shared_ptr<HouseStage> stage_;
};

// The placements it serves: those the game asks for.
inline const std::vector<std::string> kHousePlacements = {"rewardedHeart", "rewardedDiamond"};

class HouseVideoNetwork : public game::services::VideoAdNetwork {
 public:
  explicit HouseVideoNetwork(std::shared_ptr<HouseStage> stage, std::vector<std::string> placements = kHousePlacements);
  ~HouseVideoNetwork() override;
  void AddListener(game::services::VideoAdListener* listener) override { listeners_.Add(listener); }
  void RemoveListener(game::services::VideoAdListener* listener) override { listeners_.Remove(listener); }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) override;
  void Show(const std::string& placementId) override;

 private:
  void Prepare(const std::string& placementId);
  void Sync();

  std::shared_ptr<HouseStage> stage_;
  std::vector<std::string> placements_;
  std::uint64_t run_ = 0;
  bool initialized_ = false;
  std::set<std::string> ready_;
  std::set<std::string> preparing_;
  game::services::VideoListeners listeners_;
  // The stage's loads may answer after this network has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::house
