#pragma once
// The banner at the bottom of the scene. Its start is also where the
// primary ad network is started and the frame rate is set.

#include <memory>

#include "engine/Object.h"
#include "game/services/AdNetwork.h"

namespace game {

class BannerAdHost : public engine::Component {
  QF_COMPONENT(BannerAdHost)
 public:
  std::shared_ptr<services::BannerView> bannerView;

  static constexpr int kTargetFrameRate = 30;
  static constexpr float kRetrySeconds = 30;

  void RegisterOperations() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBanner();
  void HandleOnAdFailedToLoad(const services::AdError& error);

 private:
  void Release();
};

}  // namespace game
