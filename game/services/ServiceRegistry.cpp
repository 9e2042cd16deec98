/*
 * Keeps the one set of outside services that the game reaches through the accessors, and carries
 * the ad objects' events to the main thread. The set starts as the null services, so the accessors
 * work before anything is installed. Install and Uninstall replace the whole set, ids included,
 * and both leave the three service pointers set, which the accessors rely on when they dereference
 * them unchecked.
 */
#include "game/services/ServiceRegistry.h"

#include <utility>

#include "engine/MainThread.h"

namespace game::services {

// --- the event plumbing of the ad objects ------------------------------------

void AdObject::Post(std::function<void()> raise) {
  // Holding self keeps the ad alive until the event has been raised; the closures passed in
  // capture only a bare this and would dangle without it. shared_from_this needs an ad already
  // owned by a shared_ptr, so an ad cannot post from its constructor.
  engine::MainThread::Post([self = shared_from_this(), raise = std::move(raise)] { raise(); });
}

void RewardedAd::PostLoaded() { Post([this] { OnAdLoaded.Raise(); }); }
void RewardedAd::PostFailedToLoad(AdError e) { Post([this, e = std::move(e)] { OnAdFailedToLoad.Raise(e); }); }
void RewardedAd::PostOpening() { Post([this] { OnAdOpening.Raise(); }); }
void RewardedAd::PostFailedToShow(AdError e) { Post([this, e = std::move(e)] { OnAdFailedToShow.Raise(e); }); }
void RewardedAd::PostEarned(Reward r) { Post([this, r = std::move(r)] { OnUserEarnedReward.Raise(r); }); }
void RewardedAd::PostClosed() { Post([this] { OnAdClosed.Raise(); }); }

void InterstitialAd::PostLoaded() { Post([this] { OnAdLoaded.Raise(); }); }
void InterstitialAd::PostFailedToLoad(AdError e) { Post([this, e = std::move(e)] { OnAdFailedToLoad.Raise(e); }); }
void InterstitialAd::PostOpening() { Post([this] { OnAdOpening.Raise(); }); }
void InterstitialAd::PostClosed() { Post([this] { OnAdClosed.Raise(); }); }
void InterstitialAd::PostLeavingApplication() { Post([this] { OnAdLeavingApplication.Raise(); }); }

void BannerView::PostLoaded() { Post([this] { OnAdLoaded.Raise(); }); }
void BannerView::PostFailedToLoad(AdError e) { Post([this, e = std::move(e)] { OnAdFailedToLoad.Raise(e); }); }

const char* ShowResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer; it then
  // reads as a failure, never as an earned view.
  return "failed";
}

// --- the null services -----------------------------------------------------------

namespace {

class NullRewardedAd : public RewardedAd {
 public:
  using RewardedAd::RewardedAd;
  // The request is dropped without posting loaded or failed, so a caller must not wait for either
  // event.
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class NullInterstitialAd : public InterstitialAd {
 public:
  using InterstitialAd::InterstitialAd;
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
};

class NullBannerView : public BannerView {
 public:
  using BannerView::BannerView;
  void LoadAd(const AdRequest&) override {}
  void Destroy() override {}
};

class NullAdNetwork : public AdNetwork {
 public:
  void Initialize(std::function<void()> done) override {
    // Set-up still reports that it is done, though no ad will ever load, so work chained to it
    // goes on. An empty callback is skipped, since calling an empty std::function throws.
    if (done) engine::MainThread::Post(std::move(done));
  }
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override {
    return std::make_shared<NullRewardedAd>(unitId);
  }
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override {
    return std::make_shared<NullInterstitialAd>(unitId);
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override {
    return std::make_shared<NullBannerView>(unitId, size, position);
  }
};

class NullVideoAdNetwork : public VideoAdNetwork {
 public:
  void AddListener(VideoAdListener*) override {}
  void RemoveListener(VideoAdListener*) override {}
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) override { return false; }
  void Show(const std::string&) override {}
};

// Requests that take a callback are answered with false, so callers go through their ordinary
// failure path instead of waiting. The rest do nothing.
class NullGamesPlatform : public GamesPlatform {
 public:
  void InitializeInstance(const ClientConfiguration&) override {}
  void SetDebugLog(bool) override {}
  void Activate() override {}
  void Authenticate(Done done) override { Later(std::move(done), false); }
  bool IsAuthenticated() override { return false; }
  void ReportScore(std::int64_t, const std::string&, Done done) override { Later(std::move(done), false); }
  void ReportProgress(const std::string&, double, Done done) override { Later(std::move(done), false); }
  void ShowLeaderboardUI() override {}
  void ShowAchievementsUI() override {}

 private:
  // The answer is posted, not given inside the request, so the caller's own code need not cope
  // with being re-entered. The callback is moved into the closure because the parameter is gone by
  // then.
  static void Later(Done done, bool ok) {
    if (done) engine::MainThread::Post([done = std::move(done), ok] { done(ok); });
  }
};

Services& Current() {
  // Built on the first call, which avoids depending on the order in which statics of different
  // source files are initialised.
  static Services s = NullServices();
  return s;
}

}  // namespace

Services NullServices() {
  Services s;
  s.ads = std::make_shared<NullAdNetwork>();
  s.video = std::make_shared<NullVideoAdNetwork>();
  s.games = std::make_shared<NullGamesPlatform>();
  return s;
}

void Install(Services services) {
  // Gaps are filled before the set goes live. With only ads supplied, for example, video and games
  // become null services, while ads and the ids are kept as given.
  Services nulls = NullServices();
  if (!services.ads) services.ads = nulls.ads;
  if (!services.video) services.video = nulls.video;
  if (!services.games) services.games = nulls.games;
  Current() = std::move(services);
}

void Uninstall() { Current() = NullServices(); }

// Fetch these references afresh instead of storing them: Install and Uninstall drop the registry's
// hold on the old services, which may destroy them. The reference from Ids stays valid, but its
// contents change.
AdNetwork& Ads() { return *Current().ads; }
VideoAdNetwork& Video() { return *Current().video; }
GamesPlatform& Games() { return *Current().games; }
const ServiceIds& Ids() { return Current().ids; }

std::string UnitName(const std::string& unitId) {
  // Compared with the ids installed now, in this order; if the heart and diamond units shared one
  // id, the answer would be "heart".
  const ServiceIds& ids = Ids();
  if (unitId == ids.heartRewardUnit) return "heart";
  if (unitId == ids.diamondRewardUnit) return "diamond";
  if (unitId == ids.interstitialUnit) return "interstitial";
  if (unitId == ids.bannerUnit) return "banner";
  return unitId;
}

}  // namespace game::services
