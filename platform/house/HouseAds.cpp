/*
 * Turns ad requests into loads and cards on a shared HouseStage and passes the outcome back as
 * events or listener calls. A full-screen ad goes from LoadAd, through the stage's answer, to
 * Show; a successful Show uses up the load, so LoadAd must run again before the next one. The
 * video network instead reloads its placements itself after each view. A load can answer after its
 * requester has gone, so load callbacks check for that first.
 */
#include "platform/house/HouseAds.h"

#include "engine/MainThread.h"
#include "engine/World.h"
#include "platform/house/HouseViews.h"

namespace platform::house {

namespace gs = game::services;

namespace {

// A full-screen ad: loads on the stage, shows its card once per load.
template <class Base>
class HouseFullScreen : public Base {
 public:
  HouseFullScreen(const std::string& unitId, std::shared_ptr<HouseStage> stage, CardKind kind)
      : Base(unitId), stage_(std::move(stage)), kind_(kind) {}
  // A load still waiting is withdrawn, as nobody is left to hear it.
  ~HouseFullScreen() override {
    if (auto stage = stage_.lock(); stage && load_) stage->Cancel(load_);
  }

  void LoadAd(const gs::AdRequest&) override {
    auto stage = stage_.lock();
    if (!stage || gone_ || loaded_ || load_) return;  // one load at a time, as a network's object does
    // The callback must not keep the ad alive, so it checks a weak pointer before touching `this`.
    // That needs an ad owned by a shared_ptr, as the Create methods arrange.
    std::weak_ptr<gs::AdObject> weak = this->weak_from_this();
    // The answer must come after Load has returned: it clears load_, which would otherwise be set
    // again here and block later loads.
    load_ = stage->Load([this, weak] {
      if (weak.expired()) return;
      load_ = 0;
      loaded_ = true;
      this->PostLoadedEvent();
    });
  }
  bool IsLoaded() const override { return loaded_ && !gone_; }
  void Show() override {
    if (gone_) return;
    if (!loaded_) {
      this->PostShowFailure("the ad is not loaded");
      return;
    }
    // The card holds this ad until it has told its last event.
    std::shared_ptr<gs::AdObject> self = this->shared_from_this();
    HouseStage::CardCalls calls;
    calls.earned = [this, self] {
      if (!gone_) this->PostEarnedEvent();
    };
    calls.closed = [this, self](bool) {
      if (!gone_) this->PostClosedEvent();
    };
    auto stage = stage_.lock();
    // A stage that is gone counts as a refusal. A refused card leaves loaded_ set, so the same
    // load can be shown later.
    if (!stage || !stage->ShowCard(kind_, std::move(calls))) {
      this->PostShowFailure("another ad is on screen");
      return;
    }
    loaded_ = false;
    this->PostOpeningEvent();
  }

 protected:
  // Final: afterwards LoadAd and Show do nothing, IsLoaded is false, and a card still on screen
  // closes without events.
  void Gone() {
    gone_ = true;
    loaded_ = false;
    if (auto stage = stage_.lock(); stage && load_) stage->Cancel(load_);
    load_ = 0;
  }

 private:
  // Weak: a card on the stage holds its ad, so a strong pointer back would
  // keep a stage and its ad alive for ever once the services are replaced.
  std::weak_ptr<HouseStage> stage_;
  CardKind kind_;
  std::uint64_t load_ = 0;
  bool loaded_ = false;
  bool gone_ = false;
};

// Gives HouseFullScreen one set of hook names over the rewarded ad's own events, so the template
// need not know which kind it drives.
class HouseRewardedBase : public gs::RewardedAd {
 public:
  using gs::RewardedAd::RewardedAd;

 protected:
  void PostLoadedEvent() { PostLoaded(); }
  void PostShowFailure(std::string why) { PostFailedToShow({std::move(why)}); }
  void PostOpeningEvent() { PostOpening(); }
  void PostEarnedEvent() { PostEarned({"reward", 1}); }
  void PostClosedEvent() { PostClosed(); }
};

class HouseInterstitialBase : public gs::InterstitialAd {
 public:
  using gs::InterstitialAd::InterstitialAd;

 protected:
  void PostLoadedEvent() { PostLoaded(); }
  // An interstitial has no failed-to-show event: a show that cannot happen
  // simply shows nothing.
  void PostShowFailure(std::string) {}
  void PostOpeningEvent() { PostOpening(); }
  // The template needs this hook for either kind; an interstitial has no reward to give.
  void PostEarnedEvent() {}
  void PostClosedEvent() { PostClosed(); }
};

class HouseRewardedAd : public HouseFullScreen<HouseRewardedBase> {
 public:
  HouseRewardedAd(const std::string& unitId, std::shared_ptr<HouseStage> stage)
      : HouseFullScreen(unitId, std::move(stage), CardKind::Rewarded) {}
};

class HouseInterstitialAd : public HouseFullScreen<HouseInterstitialBase> {
 public:
  HouseInterstitialAd(const std::string& unitId, std::shared_ptr<HouseStage> stage)
      : HouseFullScreen(unitId, std::move(stage), CardKind::Interstitial) {}
  void Destroy() override { Gone(); }
};

class HouseBannerView : public gs::BannerView {
 public:
  HouseBannerView(const std::string& unitId, gs::AdSize size, gs::AdPosition position, std::shared_ptr<HouseStage> stage)
      : gs::BannerView(unitId, size, position), stage_(std::move(stage)) {}
  ~HouseBannerView() override { Destroy(); }

  // Unlike a full-screen ad, a banner may load again after loading; the old strip stays until the
  // new load answers.
  void LoadAd(const gs::AdRequest&) override {
    if (gone_ || load_) return;
    std::weak_ptr<gs::AdObject> weak = weak_from_this();
    load_ = stage_->Load([this, weak] {
      if (weak.expired()) return;
      load_ = 0;
      // A banner shows itself once it has loaded; a new load replaces the strip.
      RemoveStrip();
      strip_ = &stage_->ShowBanner();
      PostLoaded();
    });
  }
  // Runs from the destructor too; a repeat finds load_ and strip_ already cleared.
  void Destroy() override {
    gone_ = true;
    if (load_) stage_->Cancel(load_);
    load_ = 0;
    RemoveStrip();
  }

 private:
  void RemoveStrip() {
    if (auto* o = strip_.get()) engine::W().Destroy(*o);
    strip_ = nullptr;
  }
  // Strong without a cycle, since the load callback holds the banner only weakly.
  std::shared_ptr<HouseStage> stage_;
  std::uint64_t load_ = 0;
  bool gone_ = false;
  engine::Handle<engine::GameObject> strip_;
};

}  // namespace

void HouseAdNetwork::Initialize(std::function<void()> done) {
  // Nothing to reach: ready at once, told in the next frame.
  if (done) engine::MainThread::Post(std::move(done));
}

std::shared_ptr<gs::RewardedAd> HouseAdNetwork::CreateRewardedAd(const std::string& unitId) {
  return std::make_shared<HouseRewardedAd>(unitId, stage_);
}

std::shared_ptr<gs::InterstitialAd> HouseAdNetwork::CreateInterstitialAd(const std::string& unitId) {
  return std::make_shared<HouseInterstitialAd>(unitId, stage_);
}

std::shared_ptr<gs::BannerView> HouseAdNetwork::CreateBannerView(const std::string& unitId, gs::AdSize size,
                                                                 gs::AdPosition position) {
  return std::make_shared<HouseBannerView>(unitId, size, position, stage_);
}

// --- the video network --------------------------------------------------------------------

HouseVideoNetwork::HouseVideoNetwork(std::shared_ptr<HouseStage> stage, std::vector<std::string> placements)
    : stage_(std::move(stage)), placements_(std::move(placements)) {}

HouseVideoNetwork::~HouseVideoNetwork() = default;

// Drops what was learned in an earlier run of the stage. Initialize and IsReady call it first, so
// placements of an old run do not count as ready; after a change nothing is prepared until
// Initialize is called again.
void HouseVideoNetwork::Sync() {
  if (std::uint64_t run = stage_->Run(); run != run_) {
    run_ = run;
    initialized_ = false;
    ready_.clear();
    preparing_.clear();
  }
}

void HouseVideoNetwork::Initialize(const std::string&, bool) {
  Sync();
  // Called again at every registration: the placements are made ready once,
  // and again by the network itself after each view.
  if (initialized_) return;
  initialized_ = true;
  for (const std::string& p : placements_) Prepare(p);
}

void HouseVideoNetwork::Prepare(const std::string& placementId) {
  if (ready_.count(placementId) || preparing_.count(placementId)) return;
  preparing_.insert(placementId);
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t run = run_;
  // The captured run must still match: a load asked for before Sync emptied the sets would
  // otherwise mark its placement ready in the new run.
  stage_->Load([this, alive, placementId, run] {
    if (alive.expired() || run != run_) return;
    preparing_.erase(placementId);
    ready_.insert(placementId);
    listeners_.PostReady(placementId);
  });
}

bool HouseVideoNetwork::IsReady(const std::string& placementId) {
  Sync();
  return ready_.count(placementId) != 0;
}

void HouseVideoNetwork::Show(const std::string& placementId) {
  if (!IsReady(placementId)) {
    listeners_.PostError("placement " + placementId + " is not ready");
    return;
  }
  std::weak_ptr<int> alive = alive_;
  HouseStage::CardCalls calls;
  const std::uint64_t run = run_;
  // The flag picks Finished or Skipped. Listeners hear the result before the next load is asked
  // for.
  calls.closed = [this, alive, placementId, run](bool watched) {
    if (alive.expired() || run != run_) return;
    listeners_.PostFinish(placementId, watched ? gs::ShowResult::Finished : gs::ShowResult::Skipped);
    Prepare(placementId);
  };
  // Comes before ready_ is touched: when the stage refuses, listeners get Failed and the placement
  // stays ready for another try.
  if (!stage_->ShowCard(CardKind::Rewarded, std::move(calls))) {
    listeners_.PostFinish(placementId, gs::ShowResult::Failed);
    return;
  }
  ready_.erase(placementId);
  listeners_.PostStart(placementId);
}

}  // namespace platform::house
