// The house network's clock and the local leaderboard's book: when loads
// answer, when a card may close and when a rewarded one has been watched,
// and what the book keeps and gives back.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/MainThread.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/house/HouseAds.h"
#include "platform/house/HouseClock.h"
#include "platform/house/LocalGames.h"
#include "platform/house/ScoreBook.h"
#include "TestFiles.h"

namespace {

using platform::house::CardClock;
using platform::house::CardKind;
using platform::house::HouseTiming;
using platform::house::LoadQueue;
using platform::house::ScoreBook;
using platform::house::ScoreEntry;
using platform::house::ScoreText;

// --- loads -----------------------------------------------------------------

TEST(HouseLoads, AnswerAfterTheDelayInTheOrderAsked) {
  // The delay is 1.5 s and the queue serves. Request 7, asked at 0.0, is due at 1.5; request 3,
  // asked at 0.5, is due at 2.0.
  LoadQueue q(1.5, true);
  q.Add(7, 0.0);
  q.Add(3, 0.5);
  EXPECT_TRUE(q.TakeDue(1.49).empty());
  EXPECT_EQ(q.TakeDue(1.5), std::vector<std::uint64_t>{7});
  // 7 has already been taken and 3 is not due for another 0.1 s.
  EXPECT_TRUE(q.TakeDue(1.9).empty());
  // Asked at 1.0, so due at 2.5, after 3.
  q.Add(9, 1.0);
  // Both due by now: the earlier request first, and each answers once.
  EXPECT_EQ(q.TakeDue(5.0), (std::vector<std::uint64_t>{3, 9}));
  EXPECT_TRUE(q.TakeDue(10.0).empty());
  EXPECT_TRUE(q.empty());
}

TEST(HouseLoads, FrameClockRoundingDoesNotCostAFrame) {
  // 90 steps of 1/60 s summed as floats fall a hair short of 1.5 s.
  LoadQueue q(1.5, true);
  q.Add(1, 0.0);
  // Kept as a float so that the sum gathers the same rounding as a frame clock. The queue has to
  // allow for it, since an exact comparison with 1.5 would need a 91st step.
  float t = 0;
  int frames = 0;
  // The limit of 200 ends the loop if the queue never answers, and the check on 90 then fails
  // instead of the test hanging.
  while (q.TakeDue(t).empty() && frames < 200) {
    t += 1.0f / 60.0f;
    ++frames;
  }
  EXPECT_EQ(frames, 90);
}

TEST(HouseLoads, CancelledAndNeverServedLoadsNeverAnswer) {
  LoadQueue q(1.0, true);
  q.Add(1, 0.0);
  q.Add(2, 0.0);
  // Both requests fall due at the same moment, so only the cancellation can explain why 1 is
  // missing from the answer.
  q.Cancel(1);
  EXPECT_EQ(q.TakeDue(2.0), std::vector<std::uint64_t>{2});

  // A queue that doesn't serve drops a request in Add, so it is empty at once rather than holding
  // something that never falls due.
  LoadQueue none(1.0, false);
  none.Add(1, 0.0);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.TakeDue(1e9).empty());
}

// --- the card on screen ------------------------------------------------------------

struct CardCase {
  // One moment in a card's life and what CardClock must say about it. The close and watched
  // answers are separate: a rewarded card can close from the start but counts as watched only at 5
  // s, while an interstitial can't close before 3 s and is never watched.
  const char* what;
  CardKind kind;
  double at;  // seconds after the card came up
  bool canClose;
  bool watched;
  // Whole seconds rounded up, so the count reaches 0 only when the time is over: at 2.99 of 3 s it
  // is 1, and at 2.5 of 5 s it is 3. It stays at 0 afterwards.
  int secondsLeft;
};

class HouseCard : public testing::TestWithParam<CardCase> {};

TEST_P(HouseCard, ClosesAndGrantsOnTime) {
  const CardCase& c = GetParam();
  // A start other than zero shows that the clock counts from when the card came up. 100.25 is
  // exact in binary, so adding 3.0 or 5.0 lands precisely on the limit.
  const double shown = 100.25;  // any moment of the frame clock
  CardClock card(c.kind, shown, HouseTiming{});
  EXPECT_EQ(card.CanClose(shown + c.at), c.canClose) << c.what;
  EXPECT_EQ(card.Watched(shown + c.at), c.watched) << c.what;
  EXPECT_EQ(card.SecondsLeft(shown + c.at), c.secondsLeft) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Timing, HouseCard,
    testing::Values(CardCase{"interstitial just up", CardKind::Interstitial, 0.0, false, false, 3},
                    CardCase{"interstitial before its 3 s", CardKind::Interstitial, 2.99, false, false, 1},
                    CardCase{"interstitial at 3 s", CardKind::Interstitial, 3.0, true, false, 0},
                    CardCase{"interstitial long after", CardKind::Interstitial, 60.0, true, false, 0},
                    CardCase{"rewarded just up: closes, grants nothing", CardKind::Rewarded, 0.0, true, false, 5},
                    CardCase{"rewarded mid-way", CardKind::Rewarded, 2.5, true, false, 3},
                    CardCase{"rewarded just short of 5 s", CardKind::Rewarded, 4.99, true, false, 1},
                    CardCase{"rewarded at 5 s", CardKind::Rewarded, 5.0, true, true, 0},
                    CardCase{"rewarded left open", CardKind::Rewarded, 30.0, true, true, 0}));

TEST(HouseCardProgress, RunsFromZeroToOneOverTheCountdown) {
  CardClock card(CardKind::Rewarded, 10.0, HouseTiming{});
  // A time before the card came up is held at 0, and one past the end at 1. In between it is the
  // elapsed share: 2.5 of 5 s gives 0.5.
  EXPECT_FLOAT_EQ(card.Progress(9.0), 0.0f);
  EXPECT_FLOAT_EQ(card.Progress(12.5), 0.5f);
  EXPECT_FLOAT_EQ(card.Progress(20.0), 1.0f);
}

// --- the networks in frames ------------------------------------------------------------

namespace gs = game::services;
using platform::house::HouseAdNetwork;
using platform::house::HouseStage;
using platform::house::HouseVideoNetwork;

// Notes every event and notification as a short string, in order.
struct Recorder : gs::VideoAdListener {
  // Holds what has arrived since the last Take, so an exact comparison also catches events that
  // are extra, repeated or out of order.
  std::vector<std::string> seen;
  void OnVideoAdReady(const std::string& p) override { seen.push_back("ready " + p); }
  void OnVideoAdError(const std::string& m) override { seen.push_back("error " + m); }
  void OnVideoAdStart(const std::string& p) override { seen.push_back("start " + p); }
  void OnVideoAdFinish(const std::string& p, gs::ShowResult r) override {
    seen.push_back("finish " + p + " " + gs::ShowResultName(r));
  }
  // The handlers capture this recorder, so it has to be alive whenever the ad raises an event.
  void Watch(gs::RewardedAd& ad) {
    ad.OnAdLoaded.Subscribe(this, [this] { seen.push_back("loaded"); });
    ad.OnAdFailedToShow.Subscribe(this, [this](const gs::AdError&) { seen.push_back("failed to show"); });
    ad.OnAdOpening.Subscribe(this, [this] { seen.push_back("opening"); });
    ad.OnUserEarnedReward.Subscribe(this, [this](const gs::Reward&) { seen.push_back("earned"); });
    ad.OnAdClosed.Subscribe(this, [this] { seen.push_back("closed"); });
  }
  void Watch(gs::InterstitialAd& ad) {
    ad.OnAdLoaded.Subscribe(this, [this] { seen.push_back("loaded"); });
    ad.OnAdOpening.Subscribe(this, [this] { seen.push_back("opening"); });
    ad.OnAdClosed.Subscribe(this, [this] { seen.push_back("closed"); });
  }
  // Hands over the list and leaves it empty, so each check covers only the time since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

class HouseInFrames : public testing::Test {
 protected:
  // Both kinds of network are built on a stage, and the stage is what they share. It is declared
  // before ads because ads is constructed from it.
  std::shared_ptr<HouseStage> stage = std::make_shared<HouseStage>(HouseTiming{}, true);
  HouseAdNetwork ads{stage};
  Recorder rec;

  // The world is shared by the whole process. Resetting it before and after keeps cards, banners
  // and pending loads from reaching the next test.
  void SetUp() override { engine::W().Reset(); }
  void TearDown() override { engine::W().Reset(); }

  // Runs the frames of that much time at 60 frames a second.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number doesn't lose
    // one: 1.4 s gives 84 frames and 0.05 s gives 3.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine::W().Frame(1.0f / 60.0f);
  }
  static engine::Button* CloseButton() {
    // Looked up anew on each call, because the button exists only while a card is up; null means
    // there is no card.
    engine::GameObject* o = engine::W().FindByName("HouseAdCard.closeBtn");
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  // A person's press on the card's close button; false when it cannot take one.
  static bool PressClose() {
    engine::Button* b = CloseButton();
    // The check comes first because Click() is a direct call that doesn't stand for a real press
    // on a button that can't take one.
    if (!b || !engine::UI::Pressable(b->gameObject())) return false;
    b->Click();
    return true;
  }
  static bool CardShown() { return engine::W().FindByName("HouseAdCard") != nullptr; }
};

TEST_F(HouseInFrames, RewardedWatchedToTheEndGrantsThenCloses) {
  auto ad = ads.CreateRewardedAd("heart-unit");
  rec.Watch(*ad);
  ad->LoadAd({});
  // 84 frames fall short of the 1.5 s load delay; the 12 frames of the next Run carry it past.
  Run(1.4);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(rec.Take().empty());
  Run(0.2);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"loaded"});

  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());  // one show per load
  // 4.9 s is just short of the 5 s a reward takes, so only the opening has been told. The next 0.2
  // s cross the limit, and the reward comes while the card is still up, before any press.
  Run(4.9);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"opening"});
  Run(0.2);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"earned"});
  ASSERT_TRUE(PressClose());
  // The closing is checked after a few frames rather than straight after the press.
  Run(0.1);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"closed"});
  EXPECT_FALSE(CardShown());
}

TEST_F(HouseInFrames, RewardedClosedEarlyGrantsNothing) {
  auto ad = ads.CreateRewardedAd("heart-unit");
  rec.Watch(*ad);
  ad->LoadAd({});
  Run(2);
  ad->Show();
  Run(4.5);
  ASSERT_TRUE(PressClose());  // a rewarded card may close at any time
  // Runs far past the moment when the reward would have been due, to show that closing early drops
  // it for good and doesn't just delay it.
  Run(10);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(HouseInFrames, InterstitialClosesOnlyAfterThreeSeconds) {
  auto ad = ads.CreateInterstitialAd("interstitial-unit");
  rec.Watch(*ad);
  ad->LoadAd({});
  Run(2);
  ad->Show();
  // 174 frames, just under the 3 s an interstitial must stay.
  Run(2.9);
  EXPECT_FALSE(PressClose());
  // The press the button refused does not close it through the back door either.
  CloseButton()->Click();
  // Three more frames bring the card to 2.95 s, still too early. If the refused click had been
  // remembered or acted on, the card would be gone here.
  Run(0.05);
  EXPECT_TRUE(CardShown());
  // Six more frames make 3.05 s, past the limit, and now the same button takes the press.
  Run(0.1);
  ASSERT_TRUE(PressClose());
  Run(0.1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_FALSE(CardShown());
}

TEST_F(HouseInFrames, OneCardAtATimeAndTheShownAdLivesUntilItHasClosed) {
  // Both ads come from the same network and so compete for one stage.
  auto first = ads.CreateRewardedAd("a");
  auto second = ads.CreateRewardedAd("b");
  Recorder other;
  rec.Watch(*first);
  other.Watch(*second);
  first->LoadAd({});
  second->LoadAd({});
  Run(2);
  first->Show();
  // The card of the first ad is up, so this show fails and tells only the second ad's listener. A
  // failed show doesn't use up the load, unlike one that succeeds.
  second->Show();
  // The test holds no other reference, so the ad has to be kept alive elsewhere until its card is
  // gone. The reward and the closing must still reach the recorder after this.
  first.reset();  // its creator lets go while it is on screen
  Run(5.1);
  ASSERT_TRUE(PressClose());
  Run(0.1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
  EXPECT_EQ(other.Take(), (std::vector<std::string>{"loaded", "failed to show"}));
  // Still loaded: it can show once the screen is free.
  EXPECT_TRUE(second->IsLoaded());
}

TEST_F(HouseInFrames, VideoPlacementsGetReadyByThemselvesAndReportSkippedOrFinished) {
  HouseVideoNetwork video(stage);
  video.AddListener(&rec);
  video.AddListener(&rec);  // told once all the same
  video.Initialize("game", false);
  // A second call in the same run starts no second round of loads: each placement reports ready
  // once below.
  video.Initialize("game", false);
  Run(1.6);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"ready rewardedHeart", "ready rewardedDiamond"}));
  EXPECT_TRUE(video.IsReady("rewardedHeart"));
  // A name that is not a placement is simply not ready.
  EXPECT_FALSE(video.IsReady("elsewhere"));

  video.Show("rewardedHeart");
  // Showing uses up the readiness at once, before any frame has run.
  EXPECT_FALSE(video.IsReady("rewardedHeart"));
  // Closed after 1 s, well short of the 5 s needed, so the finish is reported as skipped. The
  // second view below runs 5.1 s and is reported as finished.
  Run(1);
  ASSERT_TRUE(PressClose());
  Run(0.1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"start rewardedHeart", "finish rewardedHeart skipped"}));
  // Ready again after a view, without being asked.
  Run(1.6);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"ready rewardedHeart"});

  video.Show("rewardedHeart");
  Run(5.1);
  ASSERT_TRUE(PressClose());
  Run(0.1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"start rewardedHeart", "finish rewardedHeart finished"}));

  // One removal is enough although the listener was added twice. The 2 s that follow are longer
  // than a reload takes, so a leftover registration would have noted another "ready".
  video.RemoveListener(&rec);
  Run(2);
  EXPECT_TRUE(rec.Take().empty());
}

TEST_F(HouseInFrames, BannerShowsOnceLoadedAndGoesWithItsView) {
  auto banner = ads.CreateBannerView("banner-unit", gs::AdSize::Banner, gs::AdPosition::Bottom);
  // A list of its own, since Recorder has no Watch for banners.
  std::vector<std::string> seen;
  banner->OnAdLoaded.Subscribe(this, [&] { seen.push_back("loaded"); });
  banner->LoadAd({});
  // 1 s is less than the load delay, so there must be no strip yet; the next second passes it.
  Run(1);
  EXPECT_EQ(engine::W().FindByName("HouseBanner"), nullptr);
  Run(1);
  engine::GameObject* strip = engine::W().FindByName("HouseBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
  // At the bottom of the canvas, its full width.
  auto* r = strip->GetComponent<engine::UIRect>();
  // The y axis runs downwards, so the lower edge is y plus height and has to meet the canvas
  // height.
  EXPECT_EQ(r->rect.y + r->rect.h, engine::kCanvasHeight);
  EXPECT_EQ(r->rect.w, engine::kCanvasWidth);
  // The strip has to go with the view immediately: no frame runs before the next check.
  banner.reset();
  EXPECT_EQ(engine::W().FindByName("HouseBanner"), nullptr);
}

TEST_F(HouseInFrames, ANetworkThatDoesNotServeNeverLoads) {
  // The false makes a stage that accepts requests but never answers them. Both networks below are
  // built on it instead of the fixture's own.
  auto none = std::make_shared<HouseStage>(HouseTiming{}, false);
  HouseAdNetwork nothing(none);
  HouseVideoNetwork video(none);
  auto ad = nothing.CreateRewardedAd("heart-unit");
  auto banner = nothing.CreateBannerView("banner-unit", gs::AdSize::Banner, gs::AdPosition::Bottom);
  rec.Watch(*ad);
  video.AddListener(&rec);
  ad->LoadAd({});
  banner->LoadAd({});
  video.Initialize("game", false);
  // 7200 frames, far beyond any delay used here, so what is missing afterwards is not merely late.
  Run(120);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_FALSE(video.IsReady("rewardedHeart"));
  // Showing an ad that never loaded reports a failure and puts up no card.
  ad->Show();
  Run(0.1);
  // This is the only thing noted, so neither the unanswered load nor the video network's start
  // raised an error of its own.
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"failed to show"});
  EXPECT_EQ(engine::W().FindByName("HouseBanner"), nullptr);
  EXPECT_FALSE(CardShown());
  // And it keeps no frames busy: a still screen may sleep.
  EXPECT_FALSE(engine::W().HasTimedWork());
}

TEST_F(HouseInFrames, AFreshStartOfTheAppForgetsWhatWaited) {
  HouseVideoNetwork video(stage);
  auto ad = ads.CreateRewardedAd("heart-unit");
  rec.Watch(*ad);
  video.AddListener(&rec);
  ad->LoadAd({});
  video.Initialize("game", false);
  // The reset comes while the ad's load and both placements are still waiting. Those waits belong
  // to the old run and must not answer in the new one, even though the network objects live on.
  engine::W().Reset();  // a second launch sweeps every object away
  Run(3);
  EXPECT_TRUE(rec.Take().empty());
  // The new run initialises again and gets its placements.
  video.Initialize("game", false);
  Run(1.6);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"ready rewardedHeart", "ready rewardedDiamond"}));
}

// --- the local leaderboard's book ------------------------------------------------------

class ScoreBookTest : public testing::Test {
 protected:
  testfiles::TempDir dir{"qf-scores"};
  // Initialised from dir, so it must be declared after it. Nothing is created at this path yet;
  // each test decides what stands there.
  std::filesystem::path file = dir.path / "leaderboard.sqlite3";
  // Uses EXPECT because a fatal assertion can't be used in a function that returns a value. On
  // failure the caller gets the null book.
  std::unique_ptr<ScoreBook> Open() {
    std::string why;
    auto book = ScoreBook::Open(file, &why);
    EXPECT_TRUE(book) << why;
    return book;
  }
};

TEST_F(ScoreBookTest, KeepsEveryPostWithItsDateAcrossReopening) {
  {
    // The inner block closes this book, so what is read below has to come from the file and not
    // from memory.
    auto book = Open();
    ASSERT_TRUE(book->Post("board", 10'000'000'000, "2025-01-01T10:00:00"));
    ASSERT_TRUE(book->Post("board", 20'000'000'000, "2025-01-01T10:05:00"));
    ASSERT_TRUE(book->Post("other", 1, "2025-01-02T00:00:00"));
  }
  auto book = Open();
  EXPECT_EQ(book->Count("board"), 2);
  // The highest value comes first, here also the later post, and each keeps its own date. The post
  // to "other" doesn't appear.
  EXPECT_EQ(book->Best("board", 10),
            (std::vector<ScoreEntry>{{20'000'000'000, "2025-01-01T10:05:00"}, {10'000'000'000, "2025-01-01T10:00:00"}}));
  EXPECT_EQ(book->Latest("other"), (ScoreEntry{1, "2025-01-02T00:00:00"}));
  // A board without posts gives no entry rather than one with a zero score.
  EXPECT_EQ(book->Latest("nobody"), std::nullopt);
  EXPECT_TRUE(book->Best("nobody", 10).empty());
}

// A start that posts nothing leaves no file behind; the first post makes it.
// A book that cannot be made says why at that post.
TEST_F(ScoreBookTest, TheFileIsMadeByTheFirstPost) {
  auto book = Open();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(book->Count("board"), 0);
  EXPECT_TRUE(book->Best("board", 10).empty());
  EXPECT_EQ(book->Latest("board"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(book->Post("board", 3, "2025-01-01T00:00:00"));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(book->Count("board"), 1);

  std::string why;
  // Opening succeeds even though the folder is missing, because nothing is created before a post.
  // The Post below is the first step that can fail, and its reason has to name the path.
  auto nowhere = ScoreBook::Open(dir.path / "no such folder" / "leaderboard.sqlite3", &why);
  ASSERT_TRUE(nowhere) << why;
  EXPECT_FALSE(nowhere->Post("board", 3, "2025-01-01T00:00:00", &why));
  EXPECT_NE(why.find("no such folder"), std::string::npos) << why;
}

TEST_F(ScoreBookTest, BestTenHighestFirstAndLatestIsTheLastPosted) {
  auto book = Open();
  // Twelve posts, not in order, two of them equal; the last one is low.
  const std::int64_t values[] = {5, 90, 30, 70, 70, 10, 60, 80, 20, 40, 100, 1};
  // Post number i gets the second 10 + i, so each date tells which post it was: the two 70s at i =
  // 3 and 4 are :13 and :14, and the last post is :21.
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(book->Post("board", values[i] * 1'000'000, "2025-01-01T00:00:" + std::to_string(10 + i)));
  auto best = book->Best("board", 10);
  ASSERT_EQ(best.size(), 10u);
  std::vector<std::int64_t> got;
  for (auto& e : best) got.push_back(e.value / 1'000'000);
  // Twelve posts but room for ten, so the two lowest, 5 and 1, drop out. Equal values both stay.
  EXPECT_EQ(got, (std::vector<std::int64_t>{100, 90, 80, 70, 70, 60, 40, 30, 20, 10}));
  // Of the two 70s the earlier post comes first.
  EXPECT_EQ(best[3].date, "2025-01-01T00:00:13");
  EXPECT_EQ(best[4].date, "2025-01-01T00:00:14");
  // Latest goes by the order of posting, not by value: the last post is also the lowest of all.
  EXPECT_EQ(book->Latest("board"), (ScoreEntry{1'000'000, "2025-01-01T00:00:21"}));
}

TEST_F(ScoreBookTest, NamesAndDatesAreDataNotSql) {
  auto book = Open();
  // If the name were pasted into a statement, the quote would end the string and the rest would
  // run as SQL, dropping the table.
  const std::string nasty = "board'); DROP TABLE scores; --";
  const std::string quoted = "it's \"quoted\" \\ and ?1";
  ASSERT_TRUE(book->Post(nasty, 42, quoted));
  // A post to the plain name checks that the table is still there and that the two boards stay
  // apart.
  ASSERT_TRUE(book->Post("board", 7, "2025-01-01T00:00:00"));
  EXPECT_EQ(book->Latest(nasty), (ScoreEntry{42, quoted}));
  EXPECT_EQ(book->Count("board"), 1);
  // A name with LIKE wildcards matches only itself.
  EXPECT_EQ(book->Count("%"), 0);
  // The full name still finds its one post, so the name was stored whole and not cut at the quote.
  EXPECT_EQ(book->Count("board'); DROP TABLE scores; --"), 1);
}

TEST_F(ScoreBookTest, AFileThatIsNotOursIsRefusedAndLeftAsItWas) {
  const std::string notABook = "these are my notes, not a database\n";
  testfiles::WriteBytes(file, notABook);
  std::string why;
  // A missing file is fine for Open, but one with other contents is refused there and then, before
  // any post. The reason names the path, and the bytes stay as they were.
  EXPECT_FALSE(ScoreBook::Open(file, &why));
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  EXPECT_EQ(testfiles::ReadBytes(file), notABook);
}

TEST_F(ScoreBookTest, AnotherScoresTableIsRefusedAndKept) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The table has the name the book uses but other columns, so looking for the name alone would
    // not be enough to tell them apart.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('kept')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  std::string why;
  EXPECT_FALSE(ScoreBook::Open(file, &why));
  EXPECT_NE(why.find("another scores table"), std::string::npos) << why;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Read through SQLite directly, since the book refuses the file. The row must still be there, so
  // refusing means neither replacing the table nor adding to it.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM scores", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(ScoreBookTest, ADirectoryInTheWayIsAReasonNotACrash) {
  // The path exists but can't be opened as a database, and Open has to return null with a reason.
  std::filesystem::create_directory(file);
  std::string why;
  EXPECT_FALSE(ScoreBook::Open(file, &why));
  EXPECT_FALSE(why.empty());
}

// --- the local game-services platform ----------------------------------------------------

using platform::house::LocalGamesPlatform;

// Takes the temporary file and Open() from ScoreBookTest, so a test can post through the platform
// and then read the same file through a book.
class LocalGames : public ScoreBookTest {
 protected:
  std::vector<std::string> answers;
  // Makes a callback that adds its label and the outcome to answers. It captures the fixture, and
  // the order in answers is the order in which the callbacks ran.
  gs::GamesPlatform::Done Note(std::string what) {
    return [this, what](bool ok) { answers.push_back(what + (ok ? " ok" : " failed")); };
  }
  // Answers are delivered by the world's frames, so each test starts and ends with nothing
  // pending.
  void SetUp() override { engine::W().Reset(); }
  void TearDown() override { engine::W().Reset(); }
  static void Frame() { engine::W().Frame(1.0f / 60.0f); }
};

TEST_F(LocalGames, SignedInTheLocalProfilePostsAreKeptWithTheirDate) {
  LocalGamesPlatform games(file, "board");
  games.ReportScore(5, "board", Note("early"));  // before the set-up: not signed in
  games.InitializeInstance({});
  games.SetDebugLog(true);
  games.Activate();
  games.Authenticate(Note("signin"));
  // Answers come in a frame, never inside the call.
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(games.IsAuthenticated());
  // With the offset at 0 and the clock held at a set time, the stored date can be compared
  // exactly. The clock is let go only after the frame has run.
  engine::LocalClock::FixUtcOffset(0);
  engine::LocalClock::Set(engine::TicksFromCivil({2025, 3, 14, 18, 30, 5}));
  games.ReportScore(10'000'000'000, "board", Note("score"));
  games.ReportProgress("first-win", 100.0, Note("progress"));  // no achievement exists
  // One frame delivers all four answers in the order of the calls, including the failure of the
  // report made before the set-up.
  Frame();
  EXPECT_EQ(answers, (std::vector<std::string>{"early failed", "signin ok", "score ok", "progress failed"}));
  // The clock is shared by the whole process, so it goes back to the system's time and offset for
  // later tests.
  engine::LocalClock::FollowSystem();
  engine::LocalClock::FixUtcOffset(std::nullopt);
  // A second book on the same file while the platform is still alive, so the score must already
  // have been written and not wait for the platform to end.
  auto book = Open();
  EXPECT_EQ(book->Count("board"), 1);
  EXPECT_EQ(book->Latest("board"), (ScoreEntry{10'000'000'000, "2025-03-14T18:30:05"}));
}

TEST_F(LocalGames, ABookThatCannotBeUsedFailsTheSetUpAndStaysAsItWas) {
  const std::string notABook = "not a database at all";
  testfiles::WriteBytes(file, notABook);
  LocalGamesPlatform games(file, "board");
  // A try block rather than EXPECT_THROW, because the message is checked too: it has to name the
  // file.
  try {
    games.InitializeInstance({});
    FAIL() << "the set-up went through";
  } catch (const gs::ServiceError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  // After a failed set-up Activate throws, while the calls that take a callback don't: they answer
  // with a failure in the next frame.
  EXPECT_THROW(games.Activate(), gs::ServiceError);
  games.Authenticate(Note("signin"));
  games.ReportScore(1, "board", Note("score"));
  Frame();
  EXPECT_EQ(answers, (std::vector<std::string>{"signin failed", "score failed"}));
  EXPECT_FALSE(games.IsAuthenticated());
  // Its screen says why there is nothing, instead of showing nothing.
  games.ShowLeaderboardUI();
  // The text object is looked up straight after the call, with no frame in between.
  engine::GameObject* says = engine::W().FindByName("GamesScreen.emptyTxt");
  ASSERT_NE(says, nullptr);
  EXPECT_EQ(says->GetComponent<engine::Text>()->text, "Sign in to see the leaderboard.");
  EXPECT_EQ(testfiles::ReadBytes(file), notABook);
}

// The value counts millionths of a dollar. The whole part is grouped in thousands, and the
// fraction drops its trailing zeros and vanishes when it is zero: 500,000 gives "$0.5" and
// 1,000,001 gives "$1.000001". The minus sign goes before the dollar sign. INT64_MIN is included
// because its magnitude doesn't fit in a signed 64-bit integer, so simply negating the value would
// overflow.
TEST(ScoreTextTest, ShowsTheValueAsTheScore) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {10'000'000'000, "$10,000"},  // a Score of 10000 as posted, as the game shows it
      {0, "$0"},
      {1'000'000, "$1"},
      {-3'000'000, "-$3"},
      {500'000, "$0.5"},
      {-500'000, "-$0.5"},
      {1'000'001, "$1.000001"},
      {999'000'000, "$999"},
      {1'000'000'000, "$1,000"},
      {2'147'483'647LL * 1'000'000, "$2,147,483,647"},
      {INT64_MIN, "-$9,223,372,036,854.775808"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(ScoreText(value), text) << value;
}

}  // namespace
