// Animator clips: a parameter turning true calls the clip's event on the same
// object a set time later, once per rise, and never after it turned false.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

using engine::Animator;
using engine::Args;
using engine::Component;
using engine::GameObject;
using engine::Time;
using engine::W;

std::vector<std::string> g_events;

class Receiver : public Component {
  QF_COMPONENT(Receiver)
 public:
  std::string who = "receiver";
  void RegisterOperations() override {
    for (const char* name : {"Pulse", "Open", "Close"})
      RegisterOperation(name, [this, name](Args) {
        g_events.push_back(who + ":" + name + "@" + std::to_string(Time::frameCount));
      });
  }
};

class EngineAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    W().Reset();
    engine::TakeLog();
    g_events.clear();
    GameObject& o = W().CreateObject("counter");
    o.AddComponent<Receiver>();
    anim = &o.AddComponent<Animator>();
    anim->clips = {{"pulse", 0.25f, "Pulse"}, {"menu", 0.1f, "Open"}, {"menu", 0.4f, "Close"}, {"idle", 0, ""}};
    // Another object with the same operation must not hear this animator.
    W().CreateObject("bystander").AddComponent<Receiver>().who = "bystander";
    W().Frame(0.1f);  // start everything
    g_events.clear();
  }
  void TearDown() override { W().Reset(); }
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) W().Frame(dt);
  }
  Animator* anim = nullptr;
};

TEST_F(EngineAnimatorTest, EventFiresOnTheFirstFrameAtOrPastItsTime) {
  struct Case {
    const char* name;
    float dt;
    float eventTime;
    int expectedFrames;  // after the frame in which the parameter turned true
  };
  const Case cases[] = {
      {"0.25 s at 60 fps", 1.0f / 60, 0.25f, 15},
      {"0.25 s at 30 fps", 1.0f / 30, 0.25f, 8},
      {"0.25 s at 100 fps", 1.0f / 100, 0.25f, 25},
      {"0.25 s at 10 fps", 0.1f, 0.25f, 3},
      {"at once", 1.0f / 60, 0.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    anim->SetBool("pulse", false);
    anim->clips[0].eventTime = c.eventTime;
    std::int64_t setAt = Time::frameCount;
    anim->SetBool("pulse", true);
    for (int i = 0; i < 100 && g_events.empty(); ++i) W().Frame(c.dt);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0], "receiver:Pulse@" + std::to_string(setAt + c.expectedFrames));
    Frames(30, c.dt);
    EXPECT_EQ(g_events.size(), 1u) << "once per rise";
  }
}

TEST_F(EngineAnimatorTest, ClipsOfOneParameterFireInTimeOrder) {
  anim->SetBool("menu", true);
  Frames(6);
  EXPECT_EQ(g_events, (std::vector<std::string>{"receiver:Open@2", "receiver:Close@5"}));
  EXPECT_NEAR(anim->TimeInState("menu"), 0.6f, 1e-4);
}

TEST_F(EngineAnimatorTest, RiseCountsOnlyWhenTheValueChanges) {
  struct Case {
    const char* name;
    std::vector<bool> values;  // set one after another in the same moment
    bool fires;
  };
  const Case cases[] = {
      {"set true", {true}, true},
      {"set true twice", {true, true}, true},
      {"true then false", {true, false}, false},
      // Turned off and on again at once: still one event.
      {"true, false, true", {true, false, true}, true},
      {"false only", {false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anim->SetBool("pulse", false);
    Frames(1);
    g_events.clear();
    std::int64_t setAt = Time::frameCount;
    for (bool v : c.values) anim->SetBool("pulse", v);
    Frames(6);
    std::vector<std::string> expected;
    if (c.fires) expected.push_back("receiver:Pulse@" + std::to_string(setAt + 3));
    EXPECT_EQ(g_events, expected);
  }
}

TEST_F(EngineAnimatorTest, RestartBeforeTheEventTimesItFromTheNewRise) {
  anim->SetBool("pulse", true);
  Frames(2);  // 0.2 s in
  anim->SetBool("pulse", false);
  anim->SetBool("pulse", true);
  Frames(6);
  EXPECT_EQ(g_events, (std::vector<std::string>{"receiver:Pulse@6"}));
}

TEST_F(EngineAnimatorTest, TurningFalseBeforeTheEventCancelsIt) {
  anim->SetBool("pulse", true);
  Frames(2);
  anim->SetBool("pulse", false);
  EXPECT_LT(anim->TimeInState("pulse"), 0);
  Frames(6);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(EngineAnimatorTest, EventWithoutReceiverIsLogged) {
  anim->clips.push_back({"oops", 0, "NoSuchOperation"});
  anim->SetBool("oops", true);
  Frames(2);
  auto log = engine::TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("NoSuchOperation"), std::string::npos);
}

TEST_F(EngineAnimatorTest, DestroyedAnimatorFiresNothing) {
  anim->SetBool("pulse", true);
  Frames(1);
  W().Destroy(anim->gameObject());
  Frames(6);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(EngineAnimatorTest, PendingEventKeepsTheClockBusy) {
  // Idle screens sleep while nothing waits on the clock; a pending clip event
  // (the back menu's, the counter pulses) must keep them awake until it fires.
  EXPECT_FALSE(W().HasTimedWork());
  anim->SetBool("pulse", true);
  EXPECT_TRUE(W().HasTimedWork());
  Frames(3);
  EXPECT_EQ(g_events.size(), 1u);
  EXPECT_FALSE(W().HasTimedWork());
  anim->SetBool("idle", true);  // a clip with no event waits for nothing
  EXPECT_FALSE(W().HasTimedWork());
}

TEST_F(EngineAnimatorTest, ComponentWaitingToStartKeepsTheClockBusy) {
  W().CreateObject("late").AddComponent<Receiver>();
  EXPECT_TRUE(W().HasTimedWork()) << "its Start is due on the next frame";
  Frames(1);
  EXPECT_FALSE(W().HasTimedWork());
  // A hidden object's components start only once it is shown.
  GameObject& hidden = W().CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Receiver>();
  EXPECT_FALSE(W().HasTimedWork());
  hidden.SetActive(true);
  EXPECT_TRUE(W().HasTimedWork());
}

}  // namespace
