#pragma once
// The primary ad network: rewarded ads, interstitials and a banner, each an
// object the controllers create for an ad unit, subscribe to and load. The
// controllers talk only to this; which network stands behind it is chosen
// where the app is put together (ServiceRegistry).
//
// What every implementation keeps:
// - Events reach the subscribers on the main thread, in a frame: an
//   implementation raises them through Post*, never from its own threads.
// - An ad on screen stays alive until it has delivered its last event
//   (earned reward, closed), even when its creator has let go of it.
// - Nothing blocks: Load and Show return at once; the answer is an event.

#include <memory>
#include <string>

#include "game/services/AdEvent.h"

namespace game::services {

struct AdError {
  std::string message;
};

// What the network says was earned; the game decides the grant itself.
struct Reward {
  std::string type;
  double amount = 0;
};

// A request with the network's default options.
struct AdRequest {};

enum class AdSize { Banner };  // the standard 320 x 50 strip
enum class AdPosition { Bottom };

// The one ad object's plumbing: posting its events keeps it alive until they
// have been delivered.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  explicit AdObject(std::string unitId) : unitId_(std::move(unitId)) {}
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;
  const std::string& unitId() const { return unitId_; }

 protected:
  // Runs `raise` on the main thread in the next frame, with this object alive.
  void Post(std::function<void()> raise);

 private:
  std::string unitId_;
};

class RewardedAd : public AdObject {
 public:
  using AdObject::AdObject;
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<const AdError&> OnAdFailedToShow;
  AdEvent<const Reward&> OnUserEarnedReward;
  AdEvent<> OnAdClosed;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

 protected:
  void PostLoaded();
  void PostFailedToLoad(AdError e);
  void PostOpening();
  void PostFailedToShow(AdError e);
  void PostEarned(Reward r);
  void PostClosed();
};

class InterstitialAd : public AdObject {
 public:
  using AdObject::AdObject;
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // Lets go of the network's resources; the object answers nothing after.
  virtual void Destroy() = 0;

 protected:
  void PostLoaded();
  void PostFailedToLoad(AdError e);
  void PostOpening();
  void PostClosed();
  void PostLeavingApplication();
};

class BannerView : public AdObject {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position)
      : AdObject(std::move(unitId)), size_(size), position_(position) {}
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Destroy() = 0;
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 protected:
  void PostLoaded();
  void PostFailedToLoad(AdError e);

 private:
  AdSize size_;
  AdPosition position_;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Starts the network; `done` runs on the main thread once it is ready (its
  // status is not the game's concern).
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
};

}  // namespace game::services
