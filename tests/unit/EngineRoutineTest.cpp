// Routines and delayed calls against the frame clock: when a wait resumes at
// different frame rates, what "later frame" and "end of frame" mean, how a
// routine ends with its owner, and delayed calls by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

using engine::Args;
using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using engine::W;

// Shared by every test here. Note appends to it, and SetUp or the test itself clears it, so a
// comparison with a full list checks both the order of the steps and that nothing else was noted
// since the last clear.
std::vector<std::string> g_trace;

// The stamp is the frame count at the moment of the call. Before the first frame it is 0, so a
// note made straight from a test body on a fresh world ends in "@0".
void Note(const std::string& what) { g_trace.push_back(what + "@" + std::to_string(Time::frameCount)); }

// A component whose lifecycle steps run whatever the test gives it.
class Probe : public Component {
  QF_COMPONENT(Probe)
 public:
  // Each handler may stay empty, so a test sets just the steps it needs. Handlers often capture
  // locals of the test by reference, so frames may run only while those locals are in scope.
  std::function<void(Probe&)> onStart, onUpdate, onDestroy;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
  // Registers f under the name that Invoke later looks up. The wrapper drops the Args, since the
  // tests need only the fact and the moment of the call.
  void Op(std::string name, std::function<void()> f) {
    RegisterOperation(std::move(name), [f = std::move(f)](Args) { f(); });
  }
};

// Placed as a local in a coroutine, it reports when the coroutine's frame is destroyed, whether
// the body ran to its end or was dropped while suspended. The bool it points to must outlive that
// frame.
struct FreedFlag {
  bool* freed;
  ~FreedFlag() { *freed = true; }
};

// The wait is taken by value so that the coroutine's frame owns it while suspended; callers pass
// temporaries. The target is written only after the resume, so a caller's initial -1 keeps meaning
// "not resumed yet".
template <class Wait>
Routine WaitOnce(Wait wait, std::int64_t* resumedFrame) {
  co_await wait;
  *resumedFrame = Time::frameCount;
}

// The first note needs no frame to pass, the second needs one: started before frame 1 it gives
// "begin@0" and "after@1". The tag is a value for the same reason as the wait in WaitOnce.
Routine Steps(std::string tag) {
  Note(tag + ":begin");
  co_await engine::WaitNextFrame{};
  Note(tag + ":after");
}

class EngineRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world is shared by all tests, and the frame numbers they expect count from 0, so both
    // the objects and the clock have to start over.
    W().Reset();
    // The returned messages are dropped, so that text logged before this test cannot satisfy one
    // of its LogHas checks.
    engine::TakeLog();
    g_trace.clear();
  }
  // Handlers and routines may still point at locals of the test body that has just returned, so
  // they must go before anything runs another frame.
  void TearDown() override { W().Reset(); }

  Probe& MakeProbe(const std::string& name = "host") { return W().CreateObject(name).AddComponent<Probe>(); }
  // Each step advances Time::frameCount by one, so on a fresh world Frames(3) returns with the
  // count at 3 and that frame complete.
  static void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) W().Frame(dt);
  }
  // Looks for a part of a message, so a test depends on the telling words and not on the full
  // wording around them.
  static bool LogHas(const std::vector<std::string>& log, const std::string& part) {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// --- Waiting on the clock ------------------------------------------------------

struct SecondsCase {
  const char* name;
  // Frame k uses entry k-1. With a start in frame 2, the first duration that counts towards the
  // wait is the third entry, because the start frame's own duration has already passed.
  std::vector<float> dts;  // frame durations, the last one repeating
  float wait;
  int startFrame;      // frame in whose Update the routine starts
  // The wait divided by the frame time, rounded up, and at least 1. At 30 fps 0.25 s is 7.5
  // frames, hence 8; at 7 fps it is 1.75 frames, hence 2.
  int expectedFrames;  // frames after the start frame at which it resumes
};

TEST_F(EngineRoutineTest, SecondsWaitResumesOnFirstFrameAtOrPastTheWait) {
  const SecondsCase cases[] = {
      {"60 fps", {1.0f / 60}, 0.25f, 1, 15},
      {"30 fps, 7.5 frames", {1.0f / 30}, 0.25f, 1, 8},
      {"20 fps", {1.0f / 20}, 0.25f, 1, 5},
      {"24 fps", {1.0f / 24}, 0.25f, 1, 6},
      {"50 fps, 12.5 frames", {1.0f / 50}, 0.25f, 1, 13},
      // 25 steps of 0.01f add up to a hair under 0.25.
      {"100 fps", {1.0f / 100}, 0.25f, 1, 25},
      {"144 fps", {1.0f / 144}, 0.25f, 1, 36},
      {"7 fps", {1.0f / 7}, 0.25f, 1, 2},
      {"one frame of exactly the wait", {0.25f}, 0.25f, 1, 1},
      {"frame longer than the wait", {1.0f}, 0.25f, 1, 1},
      {"uneven frames landing exactly", {0.1f, 0.1f, 0.1f, 0.1f, 0.05f}, 0.25f, 2, 3},
      {"uneven frames passing it", {0.1f, 0.1f, 0.1f, 0.04f, 0.3f}, 0.25f, 2, 3},
      {"long stall then small frames", {0.01f, 0.5f, 0.01f}, 0.25f, 1, 1},
      {"a minute into the run", {1.0f / 60}, 0.25f, 3600, 15},
      {"zero seconds", {1.0f / 60}, 0.0f, 1, 1},
      {"0.1 s at 30 fps", {1.0f / 30}, 0.1f, 1, 3},
      {"1.5 s at 60 fps", {1.0f / 60}, 1.5f, 1, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    std::int64_t resumed = -1;
    Probe& p = MakeProbe();
    p.onUpdate = [&](Probe& self) {
      // The count equals startFrame in one frame only, so the routine is started once although the
      // handler runs in every frame.
      if (Time::frameCount == c.startFrame) self.StartCoroutine(WaitOnce(engine::WaitForSeconds{c.wait}, &resumed));
    };
    // Stops as soon as the routine has resumed. The limit of 1000 frames past the start keeps a
    // wait that never ends from hanging the test; resumed then stays -1 and the comparison below
    // fails.
    for (int f = 0; f < c.startFrame + 1000 && resumed < 0; ++f)
      W().Frame(c.dts[std::min<std::size_t>(static_cast<std::size_t>(f), c.dts.size() - 1)]);
    EXPECT_EQ(resumed - c.startFrame, c.expectedFrames);
  }
}

TEST_F(EngineRoutineTest, RoutineRunsAtOnceUpToItsFirstWait) {
  Probe& p = MakeProbe();
  p.StartCoroutine(Steps("a"));
  // No frame has run yet, so the part before the first wait must have run inside StartCoroutine
  // itself.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:begin@0"}));
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:begin@0", "a:after@1"}));

  // Started inside a frame, the first part runs inside the caller's call.
  g_trace.clear();
  // Frame 1 is already over, so the handler stays idle in frame 2 and acts in frame 3. The notes
  // on both sides of the call show that the routine's first part is nested in it.
  p.onUpdate = [](Probe& self) {
    if (Time::frameCount == 3) {
      Note("update:before");
      self.StartCoroutine(Steps("b"));
      Note("update:after");
    }
  };
  // Runs frames 2 to 4: the start falls in 3 and the resume in 4.
  Frames(3);
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"update:before@3", "b:begin@3", "update:after@3", "b:after@4"}));
}

// The co_return is what makes this a coroutine, as the body has no wait in it.
Routine NoWait(bool* freed) {
  FreedFlag f{freed};
  Note("ran");
  co_return;
}

TEST_F(EngineRoutineTest, RoutineWithoutWaitsFinishesInsideStartCoroutine) {
  bool freed = false;
  Probe& p = MakeProbe();
  Frames(1);
  p.StartCoroutine(NoWait(&freed));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"ran@1"}));
  // Already true with no further frame run: a routine that finishes at once is released before
  // StartCoroutine returns, not at some later cleanup.
  EXPECT_TRUE(freed);
  EXPECT_FALSE(W().HasTimedWork());
}

// The second wait begins in the end-of-frame step. Started in the update of frame 3 with s = 0, it
// passes the first wait at the end of frame 3 and the second in frame 4.
Routine EndThenSeconds(float s, std::int64_t* resumed) {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{s};
  *resumed = Time::frameCount;
}

// The inner routine is started while the world is busy resuming routines. Begun in frame 3, the
// outer one resumes in 4 and starts the inner one there, which may then resume in 5 at the
// earliest.
Routine StartsAnother(Component* owner, std::int64_t* resumed) {
  co_await engine::WaitNextFrame{};
  owner->StartCoroutine(WaitOnce(engine::WaitForSeconds{0}, resumed));
}

TEST_F(EngineRoutineTest, EveryWaitResumesInALaterFrame) {
  struct Case {
    const char* name;
    // A factory and not a finished Routine, because each routine must be made after the Reset and
    // with the address of that round's result. The component is passed for the case that starts a
    // second routine on it.
    std::function<Routine(Component&, std::int64_t*)> make;
    int expectedFrame;
  };
  const Case cases[] = {
      {"zero seconds", [](Component&, std::int64_t* r) { return WaitOnce(engine::WaitForSeconds{0}, r); }, 4},
      {"negative seconds", [](Component&, std::int64_t* r) { return WaitOnce(engine::WaitForSeconds{-1}, r); }, 4},
      {"next frame", [](Component&, std::int64_t* r) { return WaitOnce(engine::WaitNextFrame{}, r); }, 4},
      {"condition already true",
       [](Component&, std::int64_t* r) { return WaitOnce(engine::WaitUntil{[] { return true; }}, r); }, 4},
      // Waits begun at the end of a frame count from that frame.
      {"zero seconds after end of frame", [](Component&, std::int64_t* r) { return EndThenSeconds(0, r); }, 4},
      // A routine started by a routine waits like any other.
      {"started from a routine", [](Component& c, std::int64_t* r) { return StartsAnother(&c, r); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    std::int64_t resumed = -1;
    Probe& p = MakeProbe();
    p.onUpdate = [&](Probe& self) {
      if (Time::frameCount == 3) self.StartCoroutine(c.make(self, &resumed));
    };
    // Ends with frame 3 complete, including its routine and end-of-frame steps, so a wait that was
    // served too early would already show.
    Frames(3);
    EXPECT_EQ(resumed, -1) << "resumed within the frame it began waiting in";
    // Runs frames 4 to 6, enough for the latest expected resume in frame 5.
    Frames(3);
    EXPECT_EQ(resumed, c.expectedFrame);
  }
}

// Never ends by itself and is released with its owner or by a Reset. It waits again while the
// end-of-frame step is still running; if that step also served waits begun during it, the loop
// would never let the frame finish.
Routine EndOfFrameLoop(std::string tag) {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    Note(tag);
  }
}

TEST_F(EngineRoutineTest, EndOfFrameResumesAfterDrawingOncePerFrame) {
  Probe& p = MakeProbe();
  p.onUpdate = [](Probe& self) {
    Note("update");
    if (Time::frameCount == 1) {
      // Started in the update of frame 1, this loop is first resumed at the end of that same
      // frame. The two loops keep the order in which they were started in every later frame.
      self.StartCoroutine(EndOfFrameLoop("a"));
      self.StartCoroutine(EndOfFrameLoop("b"));
    }
  };
  for (int i = 0; i < 3; ++i) W().Frame(1.0f / 60, [] { Note("draw"); });
  EXPECT_EQ(g_trace, (std::vector<std::string>{"update@1", "draw@1", "a@1", "b@1",  //
                                               "update@2", "draw@2", "a@2", "b@2",  //
                                               "update@3", "draw@3", "a@3", "b@3"}));
}

TEST_F(EngineRoutineTest, WaitUntilResumesInTheFrameTheConditionFirstHolds) {
  bool open = false;
  std::int64_t resumed = -1;
  int checks = 0;
  Probe& p = MakeProbe();
  p.onUpdate = [&](Probe&) {
    if (Time::frameCount == 5) open = true;  // updates run before routines
  };
  // Started before the first frame. The four checks counted after four frames show that the
  // condition is not tried when the wait begins, only once in each frame after that.
  p.StartCoroutine(WaitOnce(engine::WaitUntil{[&] {
                              ++checks;
                              return open;
                            }},
                            &resumed));
  Frames(4);
  EXPECT_EQ(resumed, -1);
  EXPECT_EQ(checks, 4) << "checked once per frame";
  // Runs frames 5 to 7. The condition holds in frame 5, and the count staying at 5 shows that
  // frames 6 and 7 no longer ask.
  Frames(3);
  EXPECT_EQ(resumed, 5);
  EXPECT_EQ(checks, 5) << "not checked after it held";
}

TEST_F(EngineRoutineTest, FailingConditionIsLoggedAndTheFrameGoesOn) {
  std::int64_t resumed = -1;
  int updates = 0;
  Probe& p = MakeProbe();
  p.onUpdate = [&](Probe&) { ++updates; };
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // WaitUntil could not use as a condition.
  p.StartCoroutine(WaitOnce(engine::WaitUntil{[]() -> bool { throw std::runtime_error("boom"); }}, &resumed));
  Frames(3);
  // All three updates ran, so the exception did not escape from Frame and did not hold up later
  // frames.
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(LogHas(engine::TakeLog(), "condition failed"));
}

// The wait comes first so that the exception is thrown while the world resumes the routine within
// a frame, not inside the test's own StartCoroutine call.
Routine ThrowsAfterAWait() {
  co_await engine::WaitNextFrame{};
  throw std::runtime_error("routine broke");
}

TEST_F(EngineRoutineTest, FailingRoutineIsLoggedAndDropped) {
  int updates = 0;
  Probe& p = MakeProbe();
  p.onUpdate = [&](Probe&) { ++updates; };
  p.StartCoroutine(ThrowsAfterAWait());
  Frames(3);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(LogHas(engine::TakeLog(), "routine broke"));
  // After the failure nothing may stay queued, or the world would go on counting a dead routine as
  // work.
  EXPECT_FALSE(W().HasTimedWork());
}

// --- A routine ends with its owner ---------------------------------------------

Routine GuardedWait(bool* freed, std::int64_t* resumed) {
  FreedFlag f{freed};
  co_await engine::WaitForSeconds{0.5f};
  *resumed = Time::frameCount;
}

// Destroy is called while this coroutine is itself running, so its frame cannot be released before
// it suspends again at the second wait. The store after that wait must never happen.
Routine DestroysItsOwner(GameObject* self, bool* freed, std::int64_t* resumed) {
  FreedFlag f{freed};
  co_await engine::WaitNextFrame{};
  W().Destroy(*self);
  co_await engine::WaitNextFrame{};
  *resumed = Time::frameCount;
}

TEST_F(EngineRoutineTest, RoutineEndsWithItsOwner) {
  struct Case {
    const char* name;
    // Starts the routine and brings about its end. It gets both objects, so a case can destroy the
    // owner directly or through its parent.
    std::function<void(GameObject& parent, GameObject& owner, Probe& p, bool*, std::int64_t*)> run;
  };
  const Case cases[] = {
      {"owner destroyed",
       [](GameObject&, GameObject& owner, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(GuardedWait(freed, r));
         W().Frame(0.1f);
         W().Destroy(owner);
       }},
      {"owner's parent destroyed",
       [](GameObject& parent, GameObject&, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(GuardedWait(freed, r));
         W().Frame(0.1f);
         W().Destroy(parent);
       }},
      {"owner destroyed after a delay",
       [](GameObject&, GameObject& owner, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(GuardedWait(freed, r));
         // The 0.3 s delay runs out before the 0.5 s wait, so the owner dies while the routine is
         // still suspended.
         W().Destroy(owner, 0.3f);
       }},
      {"stopped",
       [](GameObject&, GameObject&, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(GuardedWait(freed, r));
         W().Frame(0.1f);
         p.StopAllCoroutines();
       }},
      {"destroyed from inside the routine",
       [](GameObject&, GameObject& owner, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(DestroysItsOwner(&owner, freed, r));
       }},
      {"owner destroyed in an update of the frame it would resume",
       [](GameObject&, GameObject& owner, Probe& p, bool* freed, std::int64_t* r) {
         p.StartCoroutine(GuardedWait(freed, r));
         p.onUpdate = [&owner](Probe&) {
           // Both the destruction and the resume fall due in frame 5. Updates run before routines,
           // so the owner must be gone first. The small tolerance keeps rounding in the summed
           // 0.1f steps from moving this to frame 6.
           if (Time::time >= 0.5 - 1e-6) W().Destroy(owner);
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    bool freed = false;
    std::int64_t resumed = -1;
    GameObject& parent = W().CreateObject("parent");
    GameObject& owner = W().CreateObject("owner", &parent);
    Probe& p = owner.AddComponent<Probe>();
    c.run(parent, owner, p, &freed, &resumed);
    // Two seconds in all, four times the longest wait, so a routine that wrongly survived would
    // have time to resume and set the result.
    for (int i = 0; i < 20; ++i) W().Frame(0.1f);
    EXPECT_EQ(resumed, -1);
    EXPECT_TRUE(freed) << "the routine's frame is released";
    EXPECT_FALSE(W().HasTimedWork());
  }
}

TEST_F(EngineRoutineTest, StartingOnADestroyedComponentDoesNothing) {
  Probe& p = MakeProbe();
  W().Destroy(p.gameObject());
  // Calling Steps alone notes nothing; its body begins only once a component starts it. The empty
  // trace therefore shows that even the part before the first wait was refused.
  p.StartCoroutine(Steps("dead"));
  Frames(3);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_FALSE(W().HasTimedWork());
}

TEST_F(EngineRoutineTest, StoppingOneComponentLeavesOthersRunning) {
  std::int64_t a = -1, b = -1;
  bool fa = false, fb = false;
  GameObject& o = W().CreateObject("two");
  Probe& pa = o.AddComponent<Probe>();
  // Both components sit on one object, so the test tells stopping by component from stopping by
  // object.
  Probe& pb = o.AddComponent<Probe>();
  pa.StartCoroutine(GuardedWait(&fa, &a));
  pb.StartCoroutine(GuardedWait(&fb, &b));
  pa.StopAllCoroutines();
  for (int i = 0; i < 6; ++i) W().Frame(0.1f);
  EXPECT_EQ(a, -1);
  // 0.5 s at 0.1 s per frame, started before frame 1, gives frame 5.
  EXPECT_EQ(b, 5);
}

// --- Delayed calls by name -----------------------------------------------------

struct InvokeCase {
  const char* name;
  float dt;
  float delay;
  int madeInFrame;  // 0: before the first frame
  // An absolute frame number, unlike SecondsCase::expectedFrames. For example 0.25 s at 60 fps is
  // 15 frames, and made in frame 3 that gives 18.
  int expectedFrame;
};

TEST_F(EngineRoutineTest, InvokeRunsOnTheFirstLaterFrameAtOrPastItsDelay) {
  const InvokeCase cases[] = {
      {"0 s before the first frame", 1.0f / 60, 0, 0, 1},
      {"0 s from an update: next frame", 1.0f / 60, 0, 3, 4},
      {"0.25 s at 60 fps", 1.0f / 60, 0.25f, 3, 18},
      {"0.25 s at 30 fps", 1.0f / 30, 0.25f, 3, 11},
      {"1 s at 10 fps", 0.1f, 1.0f, 2, 12},
      {"delay shorter than a frame", 0.5f, 0.1f, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    std::int64_t ran = -1;
    int calls = 0;
    Probe& p = MakeProbe();
    p.Op("Ping", [&] {
      ran = Time::frameCount;
      ++calls;
    });
    // The first frame is number 1, so the handler below never matches 0, and such a case makes its
    // call here, outside any frame.
    if (c.madeInFrame == 0) p.Invoke("Ping", c.delay);
    p.onUpdate = [&](Probe& self) {
      if (Time::frameCount == c.madeInFrame) self.Invoke("Ping", c.delay);
    };
    // Runs far past each expected frame, so a call that repeated itself would show up in the
    // count.
    for (int i = 0; i < 200; ++i) W().Frame(c.dt);
    EXPECT_EQ(ran, c.expectedFrame);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(EngineRoutineTest, InvokesDueTogetherRunEarliestFirstThenInTheOrderMade) {
  Probe& p = MakeProbe();
  // The pointer n is captured by value. It points to a string literal, so the operation may use it
  // after the loop is over.
  for (const char* n : {"A", "B", "C", "D"}) p.Op(n, [n] { Note(n); });
  p.Invoke("A", 0.3f);
  p.Invoke("B", 0.1f);
  p.Invoke("C", 0.1f);
  p.Invoke("D", 0.0f);
  // A single 0.5 s frame makes all four due at once. They then run by due time, D at 0, B and C at
  // 0.1, A at 0.3, and the tie between B and C keeps the order in which they were made.
  W().Frame(0.5f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"D@1", "B@1", "C@1", "A@1"}));
}

TEST_F(EngineRoutineTest, InvokeMadeWhileInvokesRunWaitsForALaterFrame) {
  Probe& p = MakeProbe();
  p.Op("Again", [&p] {
    Note("again");
    // Were the new call served in the same pass, the count would stay at 1 and the pass would
    // never end. The limit stops the chain after frame 3, and Frames(5) shows that nothing
    // follows.
    if (Time::frameCount < 3) p.Invoke("Again", 0);
  });
  p.Invoke("Again", 0);
  Frames(5);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"again@1", "again@2", "again@3"}));
}

TEST_F(EngineRoutineTest, InvokeOfAMissingOperationIsLoggedAndOthersStillRun) {
  Probe& p = MakeProbe();
  p.Op("Real", [] { Note("real"); });
  p.Op("Throws", [] { throw std::runtime_error("op broke"); });
  // The two failing calls are made before the good one and have the same delay, so they are dealt
  // with first and "Real" runs only if neither failure stops the pass.
  p.Invoke("Missing", 0);
  p.Invoke("Throws", 0);
  p.Invoke("Real", 0);
  Frames(2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"real@1"}));
  // Taken once and kept, because taking the log empties it and both messages are looked for.
  auto log = engine::TakeLog();
  EXPECT_TRUE(LogHas(log, "no operation Missing"));
  EXPECT_TRUE(LogHas(log, "op broke"));
  EXPECT_FALSE(p.IsInvoking("Missing"));
}

TEST_F(EngineRoutineTest, InvokeIsCancelledWithItsOwner) {
  struct Case {
    const char* name;
    std::function<void(Probe&)> cancel;
  };
  const Case cases[] = {
      {"CancelInvoke", [](Probe& p) { p.CancelInvoke(); }},
      {"owner destroyed", [](Probe& p) { W().Destroy(p.gameObject()); }},
      {"parent destroyed", [](Probe& p) { W().Destroy(*p.gameObject().parent()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    g_trace.clear();
    GameObject& parent = W().CreateObject("parent");
    Probe& p = W().CreateObject("owner", &parent).AddComponent<Probe>();
    Probe& other = MakeProbe("other");
    p.Op("Ping", [] { Note("ping"); });
    // The same operation name on a second component outside the parent's tree: its call must still
    // arrive in frame 2, which shows that cancelling goes by component and not by name.
    other.Op("Ping", [] { Note("other"); });
    p.Invoke("Ping", 0.2f);
    other.Invoke("Ping", 0.2f);
    EXPECT_TRUE(p.IsInvoking("Ping"));
    W().Frame(0.1f);
    c.cancel(p);
    // Asked before another frame runs, so cancelling has to take effect at once and not when the
    // call falls due.
    EXPECT_FALSE(p.IsInvoking("Ping"));
    for (int i = 0; i < 5; ++i) W().Frame(0.1f);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"other@2"}));
  }
}

TEST_F(EngineRoutineTest, InvokeOnADestroyedComponentIsNotKept) {
  // OnDestroy handlers commonly schedule follow-ups; on a dead component they
  // must neither run nor linger as "invoking".
  Probe& p = MakeProbe();
  p.Op("Later", [] { Note("later"); });
  p.onDestroy = [](Probe& self) { self.Invoke("Later", 0); };
  W().Destroy(p.gameObject());
  // Also asked before any frame. The call must not be held at all; skipping it when it falls due
  // would be too late for this check.
  EXPECT_FALSE(p.IsInvoking("Later"));
  EXPECT_FALSE(W().HasTimedWork());
  Frames(3);
  EXPECT_TRUE(g_trace.empty());
}

// --- One frame, in order -------------------------------------------------------

Routine EveryStep(std::string tag) {
  // The counterpart of EndOfFrameLoop for the ordinary routine step, with the same reliance on its
  // owner or a Reset to end it.
  for (;;) {
    co_await engine::WaitNextFrame{};
    Note(tag);
  }
}

TEST_F(EngineRoutineTest, FrameRunsStartsUpdatesInvokesRoutinesDrawThenEndOfFrame) {
  Probe& p = MakeProbe();
  p.onStart = [](Probe&) { Note("start"); };
  p.onUpdate = [](Probe& self) {
    Note("update");
    // Invokes run after updates in the same frame, yet this call with no delay first appears in
    // frame 2, because a delayed call waits for a later frame.
    if (Time::frameCount == 1) self.Invoke("Call", 0);
  };
  p.Op("Call", [] { Note("invoke"); });
  p.StartCoroutine(EveryStep("routine"));
  p.StartCoroutine(EndOfFrameLoop("endOfFrame"));
  W().AddFrameHook([] { Note("hook"); });
  for (int i = 0; i < 2; ++i) W().Frame(1.0f / 60, [] { Note("draw"); });
  // The start is noted in frame 1 only, while the hook runs in each frame between starts and
  // updates. Both routines were started before frame 1 and so take part from the first frame on.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"start@1", "hook@1", "update@1", "routine@1", "draw@1",
                                               "endOfFrame@1", "hook@2", "update@2", "invoke@2", "routine@2",
                                               "draw@2", "endOfFrame@2"}));
}

}  // namespace
