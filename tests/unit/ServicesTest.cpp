// The contract every outside-service adapter keeps (events on the main
// thread, one telling per listener, an ad on screen kept alive until it has
// closed) and the rules of the service controllers that the driver's
// scenarios cannot reach: the single instances, the score scale, the banner's
// frame rate.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/TestFiles.h"

#include <functional>
#include <memory>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/BannerAdHost.h"
#include "game/services/InterstitialAdHost_demo.h"
#include "game/services/RankingServices.h"
#include "game/services/RewardedAdDiamond_demo.h"
#include "game/services/RewardedAdHeart.h"
#include "game/services/RewardedAdHeart_demo.h"
#include "game/services/ScriptedServices.h"
#include "game/services/VideoAdRewardDiamond.h"
#include "game/services/VideoAdRewardHeart.h"
#include "scenes/Scenes.h"

namespace {

using namespace game::services;
using engine::W;

// Every test runs on an emptied world, in-memory preferences and its own scripted network,
// installed as the services the game code reaches through Video(), Ads() and Games(). Tests act as
// the network through the scripted member and read back what the game asked of it with
// TakeCalls(), which also clears the record.
class ServicesTest : public ::testing::Test {
 protected:
  // The log is emptied after the reset, so a test reads no lines left over from an earlier one.
  void SetUp() override {
    W().Reset();
    engine::TakeLog();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    Install(scripted.Make());
  }
  // The world goes first, while the services are still installed, so no component is left to call
  // a network that has been taken away.
  void TearDown() override {
    W().Reset();
    Uninstall();
  }
  // One step at 60 frames a second. New components run their Start in it and events posted to the
  // main thread are delivered, so most tests need a Frame between a cause and its effect.
  void Frame() { W().Frame(1.0f / 60); }
  ScriptedServices scripted;
};

// --- the adapters' contract -------------------------------------------------------

struct Counter : VideoAdListener {
  // One entry per callback in order of arrival, the event's word first, so a single comparison
  // checks order, arguments and duplicates.
  std::vector<std::string> heard;
  // Set by the ready callback alone; the other callbacks leave it as it was.
  std::thread::id thread;
  void OnVideoAdReady(const std::string& p) override {
    heard.push_back("ready " + p);
    thread = std::this_thread::get_id();
  }
  void OnVideoAdError(const std::string& m) override { heard.push_back("error " + m); }
  void OnVideoAdStart(const std::string& p) override { heard.push_back("start " + p); }
  // Placement and result share the entry, as in "finish rewardedHeart finished".
  void OnVideoAdFinish(const std::string& p, ShowResult r) override {
    heard.push_back("finish " + p + " " + ShowResultName(r));
  }
};

TEST_F(ServicesTest, AListenerAddedTwiceIsToldOnceAndARemovedOneNothing) {
  Counter twice, removed;
  Video().AddListener(&twice);
  Video().AddListener(&twice);
  Video().AddListener(&removed);
  scripted.VideoReady("rewardedHeart");
  scripted.VideoFinish("rewardedHeart", ShowResult::Finished);
  // Removed after the notifications went out but before they arrive.
  Video().RemoveListener(&removed);
  EXPECT_TRUE(twice.heard.empty()) << "told inside the call, not in a frame";
  // Delivers the posted notifications without running a world frame.
  engine::MainThread::Drain();
  EXPECT_EQ(twice.heard, (std::vector<std::string>{"ready rewardedHeart", "finish rewardedHeart finished"}));
  EXPECT_TRUE(removed.heard.empty());
  // The listener is a local while the network belongs to the fixture, so it is taken off before it
  // goes out of scope.
  Video().RemoveListener(&twice);
}

// A fresh start of the game clears the world without its objects' OnDestroy,
// so the video objects never remove themselves; the network carries on and
// must tell the listeners that are gone nothing, and the live ones as before.
TEST_F(ServicesTest, AVideoListenerGoneWithoutRemovingItselfIsToldNothing) {
  // Held on the heap so that it can be destroyed in the middle of the test, while still
  // registered.
  auto gone = std::make_unique<Counter>();
  Video().AddListener(gone.get());
  W().CreateObject("heart video").AddComponent<game::VideoAdRewardHeart>();
  W().CreateObject("diamond video").AddComponent<game::VideoAdRewardDiamond>();
  Frame();  // both register in their Start
  ASSERT_EQ(scripted.TakeCalls().front(), "video listen");
  // No RemoveListener comes first: delivery has to notice that the listener is gone instead of
  // following its old pointer.
  gone.reset();
  W().Reset();

  Counter live;
  Video().AddListener(&live);
  scripted.VideoReady("rewardedHeart");
  scripted.VideoError("no fill");
  scripted.VideoStart("rewardedDiamond");
  scripted.VideoFinish("rewardedHeart", ShowResult::Finished);
  Frame();
  EXPECT_EQ(live.heard, (std::vector<std::string>{"ready rewardedHeart", "error no fill", "start rewardedDiamond",
                                                  "finish rewardedHeart finished"}));
  Video().RemoveListener(&live);
}

TEST_F(ServicesTest, EventsRaisedOnAnotherThreadReachTheMainThreadInTheNextFrame) {
  // A listener list of the test's own, so that the post can be made straight from the second
  // thread.
  VideoListeners listeners;
  Counter c;
  listeners.Add(&c);
  // Atomic because the wake hook may run on the thread that posts.
  std::atomic<int> wakes{0};
  engine::MainThread::SetWake([&] { ++wakes; });
  std::thread network([&] { listeners.PostReady("rewardedDiamond"); });
  // Joining first means the post is complete, so an empty list below shows that delivery waits for
  // the frame and not that the thread was slow.
  network.join();
  // The hook refers to a local counter, so it is cleared before the test ends.
  engine::MainThread::SetWake({});
  EXPECT_EQ(wakes.load(), 1) << "a sleeping loop is woken";
  EXPECT_TRUE(c.heard.empty());
  Frame();
  ASSERT_EQ(c.heard, std::vector<std::string>{"ready rewardedDiamond"});
  EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST_F(ServicesTest, ASubscriberIsToldOnceAndOneUnsubscribedMeanwhileNotAtAll) {
  AdEvent<> loaded;
  int first = 0, second = 0;
  // The address is only a key naming the subscriber. Subscribing again under the same key replaces
  // the handler but keeps its place: of the three given for first, only the last runs, and it runs
  // ahead of second's. That is why first ends at 1 and second at 0.
  loaded.Subscribe(&first, [&] { ++first; });
  loaded.Subscribe(&first, [&] { ++first; });
  loaded.Subscribe(&second, [&] { ++second; });
  // The first handler takes the second off while the event is raised.
  loaded.Subscribe(&first, [&] {
    ++first;
    loaded.Unsubscribe(&second);
  });
  loaded.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(ServicesTest, AnAdOnScreenOutlivesItsCreatorUntilItHasClosed) {
  auto ad = Ads().CreateRewardedAd(Ids().heartRewardUnit);
  std::vector<std::string> events;
  // The events are collected in one list, so the final comparison also proves that the reward
  // arrives before the close.
  ad->OnUserEarnedReward.Subscribe(this, [&](const Reward&) { events.push_back("earned"); });
  ad->OnAdClosed.Subscribe(this, [&] { events.push_back("closed"); });
  ad->LoadAd({});
  // The scripted network answers with an empty string when the step was possible and with a reason
  // when it was not.
  ASSERT_EQ(scripted.CompleteLoads("heart", true), "");
  engine::MainThread::Drain();
  ad->Show();
  ad.reset();  // the creator asked for its next ad and let this one go
  EXPECT_EQ(scripted.Earn(), "");
  EXPECT_EQ(scripted.Close(), "");
  engine::MainThread::Drain();
  EXPECT_EQ(events, (std::vector<std::string>{"earned", "closed"}));
}

// Nothing has been created, shown or signed in, so each step is refused. The answers are gathered
// while the table is built, and only part of each text is compared.
TEST_F(ServicesTest, TheScriptedNetworkRefusesWhatDidNotHappen) {
  struct Case {
    const char* what;
    std::string answer;
    const char* expected;
  };
  const Case cases[] = {
      {"a load nobody asked for", scripted.CompleteLoads("heart", true), "no heart ad is waiting for its load"},
      {"an unknown unit", scripted.CompleteLoads("popup", true), "no ad unit popup"},
      {"a reward with nothing on screen", scripted.Earn(), "no ad is on screen"},
      {"a close with nothing on screen", scripted.Close(), "no ad is on screen"},
      {"a sign-in nobody started", scripted.SignIn(true), "no sign-in is waiting"},
  };
  for (const Case& c : cases) EXPECT_NE(c.answer.find(c.expected), std::string::npos) << c.what << ": " << c.answer;
}

TEST_F(ServicesTest, TheNullServicesNeverLoadAndNeverSignIn) {
  Install(NullServices());
  auto ad = Ads().CreateRewardedAd("any");
  bool loaded = false;
  ad->OnAdLoaded.Subscribe(this, [&] { loaded = true; });
  ad->LoadAd({});
  // Starts as true so that the check below fails if the callback is never called; only an answer
  // of false can clear it.
  bool signedIn = true;
  Games().Authenticate([&](bool ok) { signedIn = ok; });
  // Several frames, so that a load or sign-in answered late would show up too.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(Video().IsReady("rewardedHeart"));
}

// --- the controllers ----------------------------------------------------------------

template <class T>
T& Make(const char* name) {
  // The component's Start has not run when this returns; a Frame must follow before its
  // registration or its requests can be relied on.
  return W().CreateObject(name).AddComponent<T>();
}

TEST_F(ServicesTest, ASecondPersistentInstanceRemovesItselfAndTheFirstKeepsItsState) {
  auto& heart = Make<game::RewardedAdHeart_demo>("first heart");
  auto& diamond = Make<game::RewardedAdDiamond_demo>("first diamond");
  auto& host = Make<game::InterstitialAdHost_demo>("first host");
  auto& ranking = Make<game::RankingServices>("first ranking");
  // The first ones take their place as Instance before any copy exists.
  Frame();
  scripted.CompleteLoads("heart", true);
  scripted.CompleteLoads("interstitial", true);
  Frame();
  ASSERT_TRUE(heart.isAdLoad);
  ASSERT_TRUE(host.isAdLoad);
  // Set by hand, as state that a copy taking over would lose.
  host.isSaveBtn = true;
  // Drops the requests made by the first instances, so the last check sees only what the copies
  // ask for.
  scripted.TakeCalls();

  // Handles: the copies are released once they are gone.
  engine::Handle<game::RewardedAdHeart_demo> heart2 = &Make<game::RewardedAdHeart_demo>("second heart");
  engine::Handle<game::RewardedAdDiamond_demo> diamond2 = &Make<game::RewardedAdDiamond_demo>("second diamond");
  engine::Handle<game::InterstitialAdHost_demo> host2 = &Make<game::InterstitialAdHost_demo>("second host");
  engine::Handle<game::RankingServices> ranking2 = &Make<game::RankingServices>("second ranking");
  Frame();
  EXPECT_FALSE(heart2.alive());
  EXPECT_FALSE(diamond2.alive());
  EXPECT_FALSE(host2.alive());
  EXPECT_FALSE(ranking2.alive());
  EXPECT_EQ(game::RewardedAdHeart_demo::Instance.get(), &heart);
  EXPECT_EQ(game::RewardedAdDiamond_demo::Instance.get(), &diamond);
  EXPECT_EQ(game::InterstitialAdHost_demo::Instance.get(), &host);
  EXPECT_EQ(game::RankingServices::Instance.get(), &ranking);
  EXPECT_TRUE(heart.isAdLoad);
  EXPECT_TRUE(host.isAdLoad);
  EXPECT_TRUE(host.isSaveBtn);
  // The copies asked the networks for nothing.
  EXPECT_EQ(scripted.TakeCalls(), std::vector<std::string>{});
}

// The menu holds the only per-scene heart pair today; in any other scene the
// pair chooses by the scene's index and grants through the play rules, from
// either network, and greys its button when the other has nothing ready.
TEST_F(ServicesTest, AHeartPairInAPlaySceneGrantsThroughThePlayRules) {
  testfiles::TempDir dir("qf-services");
  engine::Files::SetDataDirectory(dir.path);
  game::SetLevelListOverride("RU#4#3#2#P|0,0#D|2,1#\n");
  struct Case {
    const char* network;
    // Plays one ad through to its reward on the named network. An ASSERT that fails in here leaves
    // only the lambda, so the checks after the call still run.
    std::function<void(ScriptedServices&, game::RewardedAdHeart&)> watch;
  };
  const Case cases[] = {
      {"primary",
       [](ScriptedServices& s, game::RewardedAdHeart& pair) {
         ASSERT_EQ(s.CompleteLoads("heart", true), "");
         // The ready notice has to reach the pair before it is asked to show an ad.
         W().Frame(1.0f / 60);
         pair.RewardedAdShow();
         ASSERT_EQ(s.Screen(), "rewarded heart");
         ASSERT_EQ(s.Earn(), "");
       }},
      {"video",
       [](ScriptedServices& s, game::RewardedAdHeart& pair) {
         ASSERT_EQ(s.VideoReady("rewardedHeart"), "");
         W().Frame(1.0f / 60);
         pair.RewardedAdShow();
         ASSERT_EQ(s.Screen(), "video rewardedHeart");
         ASSERT_EQ(s.VideoFinish("rewardedHeart", ShowResult::Finished), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    // A fresh start of the app, with networks that know nothing of the last.
    W().Reset();
    ScriptedServices fresh;
    Install(fresh.Make());
    engine::Prefs().SetInt("TempLevel", 1);
    engine::Prefs().SetInt("Level", 10);
    engine::Prefs().SetInt("Heart", 2);
    game::Launch("02Game");
    Frame();
    // The pair chooses by this index, so the test first makes sure that it stands in a play scene,
    // and then that no WinManager is present.
    ASSERT_EQ(W().ActiveSceneIndex(), 1);
    ASSERT_EQ(W().FindObjectOfType<game::WinManager>(), nullptr);
    engine::GameObject& o = W().CreateObject("heart pair");
    auto& button = W().CreateObject("heart button").AddComponent<engine::Button>();
    auto& pair = o.AddComponent<game::RewardedAdHeart>();
    // Both halves of the pair drive the same button, so its state at the end depends on both
    // networks.
    pair.myButton = &button;
    o.AddComponent<game::VideoAdRewardHeart>().myButton = &button;
    Frame();

    c.watch(fresh, pair);
    // Half a second of frames for the grant and the heart label to settle.
    for (int i = 0; i < 30; ++i) Frame();
    // The reward is five hearts on top of the two set above: 2 + 5 = 7.
    EXPECT_EQ(engine::Prefs().GetInt("Heart"), 7);
    auto* gm = W().FindObjectOfType<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->heartCountTxt->text, "7");
    // The only ad has been used and the other network never had one ready.
    EXPECT_FALSE(button.interactable);
  }
  // The override is global, so it is lifted for the tests that follow.
  game::SetLevelListOverride(std::nullopt);
}

TEST_F(ServicesTest, ScoresGoOutTimesAMillionWithoutOverflow) {
  auto& ranking = Make<game::RankingServices>("ranking");
  Frame();
  ASSERT_EQ(scripted.SignIn(true), "");
  Frame();
  scripted.TakeCalls();
  // 10000 times a million is already beyond 32 bits, and the largest 32-bit score gives about
  // 2.1e15, well inside 64 bits. The negative score shows that the sign survives.
  const std::pair<std::int64_t, const char*> cases[] = {
      {10000, "games score 10000000000 quillfen_leaderboard"},
      {2147483647, "games score 2147483647000000 quillfen_leaderboard"},
      {-262, "games score -262000000 quillfen_leaderboard"},
  };
  for (auto [score, call] : cases) {
    ranking.AddScoreToLeaderboard(score);
    auto calls = scripted.TakeCalls();
    // Each score makes two calls; the one that carries the scaled value is the second.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], call);
  }
}

TEST_F(ServicesTest, TheBannerAsksForThirtyFramesASecondAndAFreshStartForgetsIt) {
  EXPECT_EQ(engine::Application::targetFrameRate, 0);
  Make<game::BannerAdHost>("banner");
  Frame();
  EXPECT_EQ(engine::Application::targetFrameRate, 30);
  // The frame rate is a global setting and not part of any object, so removing the banner would
  // not undo it; the reset has to.
  W().Reset();
  EXPECT_EQ(engine::Application::targetFrameRate, 0);
}

TEST_F(ServicesTest, AManagerWithoutThePersistentServicesDoesNothingAndSaysSo) {
  auto& manager = Make<game::AdsAndShopBtnManager>("manager");
  Frame();
  // Lines logged while the manager started are dropped, so the messages found below come from the
  // six calls.
  engine::TakeLog();
  manager.HeartAdShow();
  manager.DiamondAdShow();
  manager.MenuBackBtnAd();
  manager.ReloadBtnAd();
  manager.ScoreBoardShow();
  manager.MenuBackButtonOpen();
  // Gives anything the calls put off until a frame the chance to reach the network or the log.
  Frame();
  auto log = engine::TakeLog();
  for (const char* service : {"persistent heart ad", "persistent diamond ad", "persistent interstitial host",
                              "game services"}) {
    bool said = false;
    // Looks for "no persistent heart ad" and the like anywhere in a line. Six calls share four
    // services, so a message may come more than once.
    for (auto& line : log) said = said || line.find(std::string("no ") + service) != std::string::npos;
    EXPECT_TRUE(said) << service;
  }
  EXPECT_EQ(scripted.TakeCalls(), std::vector<std::string>{});
}

}  // namespace
