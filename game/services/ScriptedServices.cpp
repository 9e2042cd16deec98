/*
 * Plays the ad, video and games networks under the control of a script. The networks that Make
 * builds note the game's calls as text and work on one shared State, which the public methods of
 * ScriptedServices change from the other side. Loads and sign-ins wait until the script completes
 * them, while the callbacks of ad set-up and score or progress reports are posted to the main
 * thread unasked. A typical run lets the game request an ad, then calls CompleteLoads, Earn and
 * Close, and reads TakeCalls. Script methods that return a string answer empty on success and a
 * sentence on refusal.
 */
#include "game/services/ScriptedServices.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/MainThread.h"

namespace game::services {

namespace {

// Declared early because State holds weak pointers to them, and they in turn use State.
class ScriptedRewardedAd;
class ScriptedInterstitialAd;
class ScriptedBannerView;

std::string Bool(bool b) { return b ? "true" : "false"; }

// A number as the calls list shows it: whole numbers without a point.
std::string Number(double v) {
  std::ostringstream out;
  // The bound keeps the cast within the range of int64: 100.0 gives "100", while 0.5, infinity and
  // NaN go to the stream as they are.
  if (std::floor(v) == v && std::fabs(v) < 1e15) {
    out << static_cast<std::int64_t>(v);
  } else {
    out << v;
  }
  return out.str();
}

}  // namespace

// Owned jointly by ScriptedServices, the networks and the ads. The ad lists are weak, so an ad
// that the game lets go of disappears from them instead of being kept alive by the script.
struct ScriptedServices::State {
  std::vector<std::string> pending;  // calls not yet taken
  std::vector<std::weak_ptr<ScriptedRewardedAd>> rewarded;
  std::vector<std::weak_ptr<ScriptedInterstitialAd>> interstitials;
  std::vector<std::weak_ptr<ScriptedBannerView>> banners;
  // The full-screen ad on screen, kept alive until it has closed.
  std::shared_ptr<AdObject> onScreen;
  // A video sets this but leaves onScreen null; Close relies on that to tell a video from an ad.
  std::string screen;  // its name; empty: nothing
  // Belongs to the rewarded ad on screen: Show clears it and Earn sets it, so one showing pays at
  // most once.
  bool earned = false;

  VideoListeners listeners;
  std::vector<std::string> readyPlacements;

  bool signedIn = false;
  std::vector<GamesPlatform::Done> signIns;
  // Used up by the next InitializeInstance, which throws it.
  std::optional<std::string> setupFailure;

  void Note(std::string call) {
    pending.push_back(std::move(call));
  }
};

namespace {

using State = ScriptedServices::State;

// What every scripted ad does alike: its load waits until the script
// completes it, and what it is asked is noted under its name.
template <class Ad>
class Scripted : public Ad {
 public:
  template <class... A>
  explicit Scripted(std::shared_ptr<State> s, A&&... args) : Ad(std::forward<A>(args)...), s_(std::move(s)) {}
  virtual std::string Name() const = 0;

  // A load after Destroy is still noted but never starts to wait, so CompleteLoads passes it over.
  void LoadAd(const AdRequest&) override {
    s_->Note(Name() + " load");
    if (!destroyed_) waiting_ = true;
  }
  bool waiting() const { return waiting_; }
  // The flags change before the event is posted, so a handler that asks IsLoaded sees the outcome
  // of this load.
  void Complete(bool ok) {
    waiting_ = false;
    loaded_ = ok;
    if (ok) {
      this->PostLoaded();
    } else {
      this->PostFailedToLoad({"no fill"});
    }
  }

 protected:
  // The question is noted too, so a calls list shows each IsLoaded the game asked along with its
  // answer.
  bool NoteLoaded() const {
    s_->Note(Name() + " loaded? " + Bool(loaded_));
    return loaded_;
  }
  // Also gives up a load still waiting, so a destroyed ad gets no loaded or failed event from
  // CompleteLoads.
  void NoteDestroy() {
    s_->Note(Name() + " destroy");
    destroyed_ = true;
    waiting_ = false;
    loaded_ = false;
  }

  std::shared_ptr<State> s_;
  bool waiting_ = false;
  bool loaded_ = false;
  bool destroyed_ = false;
};

class ScriptedRewardedAd : public Scripted<RewardedAd> {
 public:
  using Scripted::Scripted;
  std::string Name() const override { return "rewarded " + UnitName(unitId()); }

  bool IsLoaded() const override { return NoteLoaded(); }
  void Show() override {
    s_->Note(Name() + " show");
    // A refused rewarded ad reports its reason to the listener; the interstitial below just
    // returns.
    if (!loaded_ || s_->onScreen) {
      PostFailedToShow({loaded_ ? "another ad is on screen" : "no ad loaded"});
      return;
    }
    loaded_ = false;  // an ad is shown once
    // The game may replace its own pointer right after Show, as a request for the next ad does;
    // this reference keeps the shown ad able to earn and close. It needs an ad made by
    // make_shared.
    s_->onScreen = shared_from_this();
    s_->screen = Name();
    s_->earned = false;
    PostOpening();
  }

  void Earn() { PostEarned({"reward", 1}); }
  void Close() { PostClosed(); }
};

class ScriptedInterstitialAd : public Scripted<InterstitialAd> {
 public:
  using Scripted::Scripted;
  std::string Name() const override { return UnitName(unitId()); }

  bool IsLoaded() const override { return NoteLoaded(); }
  void Show() override {
    s_->Note(Name() + " show");
    if (!loaded_ || s_->onScreen) return;
    loaded_ = false;
    s_->onScreen = shared_from_this();
    s_->screen = Name();
    PostOpening();
  }
  void Destroy() override { NoteDestroy(); }

  void Close() { PostClosed(); }
};

class ScriptedBannerView : public Scripted<BannerView> {
 public:
  using Scripted::Scripted;
  std::string Name() const override { return "banner"; }

  void Destroy() override { NoteDestroy(); }
  bool shown() const { return loaded_ && !destroyed_; }
};

// Drops the expired entries from `list` and returns strong pointers to the rest, so no ad can
// vanish while a caller walks the result.
template <class T>
std::vector<std::shared_ptr<T>> Live(std::vector<std::weak_ptr<T>>& list) {
  std::vector<std::shared_ptr<T>> out;
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& w) { return w.expired(); }),
             list.end());
  for (auto& w : list)
    if (auto p = w.lock()) out.push_back(std::move(p));
  return out;
}

// Completes the waiting loads of the live ads in `list` that `wanted`
// picks; answers how many.
template <class T, class Pick>
int CompleteWaiting(std::vector<std::weak_ptr<T>>& list, bool ok, Pick wanted) {
  int done = 0;
  // The walk is over a separate vector, so an ad added to `list` meanwhile neither disturbs it nor
  // completes in this pass.
  for (auto& ad : Live(list))
    if (ad->waiting() && wanted(*ad)) {
      ad->Complete(ok);
      ++done;
    }
  return done;
}

class ScriptedAdNetwork : public AdNetwork {
 public:
  explicit ScriptedAdNetwork(std::shared_ptr<State> s) : s_(std::move(s)) {}
  void Initialize(std::function<void()> done) override {
    s_->Note("ads init");
    // Posted rather than called here, so `done` does not run inside the caller's own Initialize.
    if (done) engine::MainThread::Post(std::move(done));
  }
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override {
    auto ad = std::make_shared<ScriptedRewardedAd>(s_, unitId);
    s_->Note(ad->Name() + " create");
    s_->rewarded.push_back(ad);
    return ad;
  }
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override {
    auto ad = std::make_shared<ScriptedInterstitialAd>(s_, unitId);
    s_->Note(ad->Name() + " create");
    s_->interstitials.push_back(ad);
    return ad;
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override {
    auto ad = std::make_shared<ScriptedBannerView>(s_, unitId, size, position);
    s_->Note(std::string("banner create ") + (position == AdPosition::Bottom ? "bottom" : "top"));
    s_->banners.push_back(ad);
    return ad;
  }

 private:
  std::shared_ptr<State> s_;
};

// Readiness comes from the script alone: VideoReady adds a placement and a successful Show takes
// it away. Show sends the listeners nothing; VideoStart and VideoFinish do.
class ScriptedVideoAdNetwork : public VideoAdNetwork {
 public:
  explicit ScriptedVideoAdNetwork(std::shared_ptr<State> s) : s_(std::move(s)) {}
  void AddListener(VideoAdListener* listener) override {
    s_->Note("video listen");
    s_->listeners.Add(listener);
  }
  void RemoveListener(VideoAdListener* listener) override {
    s_->Note("video unlisten");
    s_->listeners.Remove(listener);
  }
  void Initialize(const std::string& gameId, bool testMode) override {
    s_->Note("video init " + gameId + " test " + (testMode ? "on" : "off"));
  }
  bool IsReady(const std::string& placementId) override {
    bool ready = Ready(placementId);
    s_->Note("video ready? " + placementId + " " + Bool(ready));
    return ready;
  }
  void Show(const std::string& placementId) override {
    s_->Note("video show " + placementId);
    if (!Ready(placementId) || s_->onScreen) return;
    auto& r = s_->readyPlacements;
    // One view uses the placement up: after VideoReady and Show, IsReady answers false until the
    // next VideoReady.
    r.erase(std::remove(r.begin(), r.end(), placementId), r.end());
    s_->screen = "video " + placementId;
  }

 private:
  // Looks without noting, so the check inside Show does not appear in the calls list as a question
  // from the game.
  bool Ready(const std::string& p) const {
    auto& r = s_->readyPlacements;
    return std::find(r.begin(), r.end(), p) != r.end();
  }
  std::shared_ptr<State> s_;
};

class ScriptedGamesPlatform : public GamesPlatform {
 public:
  explicit ScriptedGamesPlatform(std::shared_ptr<State> s) : s_(std::move(s)) {}
  void InitializeInstance(const ClientConfiguration&) override {
    s_->Note("games init");
    if (s_->setupFailure) {
      // The message is moved out and the failure cleared before the throw, so only this set-up
      // fails and a retry goes through.
      std::string why = std::move(*s_->setupFailure);
      s_->setupFailure.reset();
      throw ServiceError(why);
    }
  }
  void SetDebugLog(bool on) override { s_->Note(std::string("games debug-log ") + (on ? "on" : "off")); }
  void Activate() override { s_->Note("games activate"); }
  void Authenticate(Done done) override {
    s_->Note("games signin");
    s_->signIns.push_back(std::move(done));
  }
  bool IsAuthenticated() override {
    s_->Note("games signed-in? " + Bool(s_->signedIn));
    return s_->signedIn;
  }
  void ReportScore(std::int64_t value, const std::string& leaderboardId, Done done) override {
    s_->Note("games score " + std::to_string(value) + " " + leaderboardId);
    Later(std::move(done), true);
  }
  void ReportProgress(const std::string& achievementId, double percent, Done done) override {
    // An empty id is noted as a pair of quotes, so the line still shows that an id was passed and
    // that it was empty.
    s_->Note("games progress " + (achievementId.empty() ? std::string("\"\"") : achievementId) + " " +
             Number(percent));
    Later(std::move(done), true);
  }
  void ShowLeaderboardUI() override { s_->Note("games show leaderboard"); }
  void ShowAchievementsUI() override { s_->Note("games show achievements"); }

 private:
  // Reports succeed without the script's help; an empty callback is dropped, since calling it
  // would throw.
  static void Later(Done done, bool ok) {
    if (done) engine::MainThread::Post([done = std::move(done), ok] { done(ok); });
  }
  std::shared_ptr<State> s_;
};

}  // namespace

ScriptedServices::ScriptedServices() : state_(std::make_shared<State>()) {}
// The ad on screen holds the state it notes its calls in; letting go of it
// here breaks that circle, so a script that ends mid-ad leaves nothing behind.
ScriptedServices::~ScriptedServices() {
  state_->onScreen.reset();
  state_->screen.clear();
}

// The networks share ownership of the state, so they stay usable after this object is gone. A
// second call gives new networks on the same state, and their calls land in the same list.
Services ScriptedServices::Make(ServiceIds ids) {
  Services s;
  s.ads = std::make_shared<ScriptedAdNetwork>(state_);
  s.video = std::make_shared<ScriptedVideoAdNetwork>(state_);
  s.games = std::make_shared<ScriptedGamesPlatform>(state_);
  s.ids = std::move(ids);
  return s;
}

// Takes the short unit name, not the ad unit id. Heart and diamond ads share one list and are told
// apart by UnitName; all waiting ads of the chosen unit complete together.
std::string ScriptedServices::CompleteLoads(const std::string& unit, bool ok) {
  int done = 0;
  auto any = [](const auto&) { return true; };
  if (unit == "heart" || unit == "diamond") {
    done = CompleteWaiting(state_->rewarded, ok, [&unit](const ScriptedRewardedAd& ad) {
      return UnitName(ad.unitId()) == unit;
    });
  } else if (unit == "interstitial") {
    done = CompleteWaiting(state_->interstitials, ok, any);
  } else if (unit == "banner") {
    done = CompleteWaiting(state_->banners, ok, any);
  } else {
    return "no ad unit " + unit + " (units: heart, diamond, interstitial, banner)";
  }
  if (done == 0) return "no " + unit + " ad is waiting for its load";
  return {};
}

std::string ScriptedServices::Earn() {
  // The cast gives null for an empty screen, an interstitial and a video alike; the screen name
  // then picks the answer.
  auto ad = std::dynamic_pointer_cast<ScriptedRewardedAd>(state_->onScreen);
  if (!ad) return state_->screen.empty() ? "no ad is on screen" : "the " + state_->screen + " ad grants no reward";
  if (state_->earned) return "the reward of this ad was granted already";
  state_->earned = true;
  ad->Earn();
  return {};
}

std::string ScriptedServices::Close() {
  if (!state_->onScreen) {
    // True only when the name starts with "video ".
    if (state_->screen.rfind("video ", 0) == 0)
      return "the " + state_->screen + " view ends with video finish, not ads close";
    return "no ad is on screen";
  }
  // The screen is freed before the close event goes out, so a handler that shows another ad is not
  // refused. The local pointer keeps the ad alive until then.
  std::shared_ptr<AdObject> ad = std::move(state_->onScreen);
  state_->onScreen.reset();
  state_->screen.clear();
  if (auto r = std::dynamic_pointer_cast<ScriptedRewardedAd>(ad)) r->Close();
  if (auto i = std::dynamic_pointer_cast<ScriptedInterstitialAd>(ad)) i->Close();
  return {};
}

std::string ScriptedServices::VideoReady(const std::string& placementId) {
  auto& r = state_->readyPlacements;
  // A placement is listed once, but the listeners are told on each call.
  if (std::find(r.begin(), r.end(), placementId) == r.end()) r.push_back(placementId);
  state_->listeners.PostReady(placementId);
  return {};
}

std::string ScriptedServices::VideoError(const std::string& message) {
  state_->listeners.PostError(message);
  return {};
}

std::string ScriptedServices::VideoStart(const std::string& placementId) {
  state_->listeners.PostStart(placementId);
  return {};
}

std::string ScriptedServices::VideoFinish(const std::string& placementId, ShowResult result) {
  // Only the view on screen is cleared; the listeners hear of the finish whichever placement it
  // names.
  if (state_->screen == "video " + placementId) state_->screen.clear();
  state_->listeners.PostFinish(placementId, result);
  return {};
}

std::string ScriptedServices::SignIn(bool ok) {
  if (state_->signIns.empty()) return "no sign-in is waiting";
  // Set before the callbacks are posted, so one that asks IsAuthenticated sees the new answer.
  // With no sign-in waiting, the state stays as it was.
  state_->signedIn = ok;
  auto waiting = std::move(state_->signIns);
  state_->signIns.clear();
  for (auto& done : waiting)
    if (done) engine::MainThread::Post([done = std::move(done), ok] { done(ok); });
  return {};
}

// A second message before the next set-up replaces the first.
void ScriptedServices::FailNextSetup(std::string message) { state_->setupFailure = std::move(message); }

std::vector<std::string> ScriptedServices::TakeCalls() {
  std::vector<std::string> out = std::move(state_->pending);
  // A moved-from vector has no promised content, so it is emptied explicitly; the next take then
  // returns only newer calls.
  state_->pending.clear();
  return out;
}

const std::vector<std::string>& ScriptedServices::Calls() const { return state_->pending; }

std::optional<std::string> ScriptedServices::Screen() const {
  if (state_->screen.empty()) return std::nullopt;
  return state_->screen;
}

bool ScriptedServices::BannerShown() const {
  // Live prunes the list even in this const method, since state_ is only a pointer to it.
  for (auto& ad : Live(state_->banners))
    if (ad->shown()) return true;
  return false;
}

bool ScriptedServices::SignedIn() const { return state_->signedIn; }

}  // namespace game::services
