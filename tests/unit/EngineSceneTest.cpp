// Scenes, survivors, handles and copies of templates: what lives and what dies
// when a scene loads at the end of a frame, and how copies wake and start.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

using engine::Args;
using engine::Component;
using engine::GameObject;
using engine::Handle;
using engine::ObjectRef;
using engine::Routine;
using engine::Time;
using engine::Vec3;
using engine::W;

// The unnamed namespace gives this file its own trace and its own Probe, apart from those of other
// tests in the same program. SetUp clears the trace, and tests clear it again where a new stretch
// of events begins.
std::vector<std::string> g_trace;

// A scene loaded before the first frame wakes at count 0, so its notes end in "@0".
void Note(const std::string& what) { g_trace.push_back(what + "@" + std::to_string(Time::frameCount)); }

// Records its own life in counters and in the trace. Copying a template copies these fields too,
// handlers and counters included, so a copy starts from the template's values and not from zero.
class Probe : public Component {
  QF_COMPONENT(Probe)
 public:
  std::string label = "probe";
  int value = 0;
  int awakes = 0, starts = 0, updates = 0;
  // Off by default, so that the trace holds the rarer events and a test can compare it whole.
  bool noteUpdates = false;
  std::function<void(Probe&)> onAwake, onUpdate;
  // The operation captures this component's own address, so each copy has to register its own;
  // otherwise a message to a copy would answer as the template. The label is read when the call
  // runs, so later changes to it show.
  void RegisterOperations() override {
    RegisterOperation("Mark", [this](Args) { Note(label + ":mark"); });
  }
  void Awake() override {
    ++awakes;
    // Counted and noted before the handler runs, so whatever the handler notes comes after this
    // entry.
    Note(label + ":awake");
    if (onAwake) onAwake(*this);
  }
  void Start() override {
    ++starts;
    Note(label + ":start");
  }
  void Update() override {
    ++updates;
    if (noteUpdates) Note(label + ":update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override { Note(label + ":destroy"); }
};

Routine WaitSeconds(float s, std::string tag) {
  co_await engine::WaitForSeconds{s};
  Note(tag);
}
Routine WaitFrame(std::string tag) {
  co_await engine::WaitNextFrame{};
  Note(tag);
}
// The condition holds from the start, yet the wait still resumes only in a later frame. A scene
// load at the end of the current frame can therefore overtake it.
Routine WaitAlways(std::string tag) {
  co_await engine::WaitUntil{[] { return true; }};
  Note(tag);
}
// Without an end of its own: it runs at the end of each frame until its owner dies or the world is
// reset.
Routine EndOfFrames(std::string tag) {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    Note(tag);
  }
}

bool LaterThan(const std::vector<std::string>& trace, std::int64_t frame, const std::string& prefix) {
  for (auto& t : trace) {
    auto at = t.rfind('@');
    // Searching backwards from position 0 matches the prefix at the very start only. The digits
    // after the last '@' are the frame, so with frame 2 and prefix "old:" the entry
    // "old:routine@3" counts and "old:destroy@2" does not.
    if (t.rfind(prefix, 0) == 0 && std::stoll(t.substr(at + 1)) > frame) return true;
  }
  return false;
}

class EngineSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    W().Reset();
    engine::TakeLog();
    g_trace.clear();
  }
  void TearDown() override { W().Reset(); }
  // A tenth of a second by default, so ten frames make about one second in the tests below.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) W().Frame(dt);
  }
  // The label is set after the component has been added. In a scene's build function that is early
  // enough, since Awake waits until the whole scene is built and so notes the right label.
  static Probe& Add(GameObject& o, const std::string& label) {
    Probe& p = o.AddComponent<Probe>();
    p.label = label;
    return p;
  }
};

// --- Loading a scene -----------------------------------------------------------

TEST_F(EngineSceneTest, LoadSceneTakesEffectAtTheEndOfTheFrame) {
  W().RegisterScene("A", 0, [] { Add(W().CreateObject("a-root"), "a"); });
  W().RegisterScene("B", 1, [] { Add(W().CreateObject("b-root"), "b"); });
  // Loads at once, outside any frame, which is why the old scene's Awake is noted at frame 0.
  ASSERT_TRUE(W().LoadSceneNow("A"));
  EXPECT_EQ(W().ActiveSceneName(), "A");
  EXPECT_EQ(W().ActiveSceneIndex(), 0);

  Probe* a = W().FindByName("a-root")->GetComponent<Probe>();
  a->onUpdate = [](Probe& self) {
    if (Time::frameCount != 2) return;
    EXPECT_TRUE(W().LoadScene("B"));
    // Started after the load was asked for, and still expected to run once: the end-of-frame step
    // comes before the change of scene.
    self.StartCoroutine(EndOfFrames("a:endOfFrame"));
  };
  Frames(1);
  bool drewOldScene = false;
  // The callback runs in the drawing step of frame 2, between the request and the change, so it
  // can see that the old scene is still whole and active while the load is pending.
  W().Frame(0.1f, [&] {
    drewOldScene = W().FindByName("a-root") != nullptr && W().ActiveSceneName() == "A";
    EXPECT_TRUE(W().SceneLoadPending());
  });
  EXPECT_TRUE(drewOldScene) << "the old scene is drawn in the frame that asks for the load";
  EXPECT_EQ(W().ActiveSceneName(), "B");
  EXPECT_EQ(W().ActiveSceneIndex(), 1);
  EXPECT_FALSE(W().SceneLoadPending());
  EXPECT_EQ(W().FindByName("a-root"), nullptr);
  ASSERT_NE(W().FindByName("b-root"), nullptr);

  Frames(1);
  // End-of-frame routines of the old scene still see its last frame; the new
  // scene wakes in the loading frame and starts before the next one updates.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:awake@0", "a:start@1", "a:endOfFrame@2", "a:destroy@2",
                                               "b:awake@2", "b:start@3"}));
  Probe* b = W().FindByName("b-root")->GetComponent<Probe>();
  // Built at the end of frame 2, the new scene has missed that frame's updates, so its only update
  // is the one in frame 3.
  EXPECT_EQ(b->updates, 1);
  // Lists both kinds of load in the order they took effect, the immediate one and the one at the
  // end of a frame.
  EXPECT_EQ(W().TakeLoads(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(EngineSceneTest, LoadingDestroysOldObjectsWithTheirRoutinesAndDelayedCalls) {
  struct Case {
    const char* name;
    // Runs just before LoadScene in the same update, so each piece of work is already waiting when
    // the old scene is taken down at the end of frame 2.
    std::function<void(Probe&)> pending;  // made in the frame that asks for the load
  };
  const Case cases[] = {
      {"seconds wait", [](Probe& p) { p.StartCoroutine(WaitSeconds(0.5f, "old:routine")); }},
      {"next-frame wait", [](Probe& p) { p.StartCoroutine(WaitFrame("old:routine")); }},
      {"condition wait", [](Probe& p) { p.StartCoroutine(WaitAlways("old:routine")); }},
      {"end of frame loop", [](Probe& p) { p.StartCoroutine(EndOfFrames("old:routine")); }},
      {"invoke after 0 s", [](Probe& p) { p.Invoke("Mark", 0); }},
      {"invoke after 1 s", [](Probe& p) { p.Invoke("Mark", 1); }},
      {"routine on a child",
       [](Probe& p) { Add(W().CreateObject("kid", &p.gameObject()), "old").StartCoroutine(WaitFrame("old:routine")); }},
      {"invoke on a child", [](Probe& p) { Add(W().CreateObject("kid", &p.gameObject()), "old").Invoke("Mark", 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    g_trace.clear();
    W().RegisterScene("Old", 0, [] { Add(W().CreateObject("old-root"), "old"); });
    W().RegisterScene("New", 1, [] { Add(W().CreateObject("new-root"), "new"); });
    ASSERT_TRUE(W().LoadSceneNow("Old"));
    W().FindByName("old-root")->GetComponent<Probe>()->onUpdate = [&c](Probe& self) {
      if (Time::frameCount != 2) return;
      c.pending(self);
      W().LoadScene("New");
    };
    // Three seconds in all, past the longest delay of 1 s, so anything left over from the old
    // scene would have had its turn.
    Frames(30);
    EXPECT_EQ(W().ActiveSceneName(), "New");
    // Entries from frame 2 itself are allowed, because the old scene still finishes that frame:
    // its end-of-frame loop and its destruction are both noted there. Children carry the "old"
    // label too, so that this prefix catches them.
    EXPECT_FALSE(LaterThan(g_trace, 2, "old:")) << ::testing::PrintToString(g_trace);
    EXPECT_EQ(W().FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_FALSE(W().HasTimedWork()) << "nothing of the old scene is left waiting";
  }
}

TEST_F(EngineSceneTest, SurvivorsKeepTheirStateRoutinesAndDelayedCallsAcrossLoads) {
  // The scene makes its keeper only once, the way single instances do.
  auto build = [](const char* label) {
    // The label is a pointer to a string literal, captured by value, so the build function may run
    // long after this call has returned.
    return [label] {
      Add(W().CreateObject(std::string(label) + "-root"), label);
      // When a later scene is built the survivor already exists and can be found by name, so no
      // second keeper is made.
      if (W().FindByName("keeper")) return;
      GameObject& keeper = W().CreateObject("keeper");
      Add(keeper, "keeper").value = 41;
      W().CreateObject("keeper-child", &keeper);
      W().DontDestroyOnLoad(keeper);
    };
  };
  W().RegisterScene("A", 0, build("a"));
  W().RegisterScene("B", 1, build("b"));
  ASSERT_TRUE(W().LoadSceneNow("A"));
  // Handles and not plain pointers, because the loads below destroy some of these objects and the
  // checks still have to ask about them.
  ObjectRef keeper = W().FindByName("keeper");
  ObjectRef child = W().FindByName("keeper-child");
  Handle<Probe> probe = keeper->GetComponent<Probe>();
  ObjectRef oldRoot = W().FindByName("a-root");

  Frames(1);
  probe->value += 1;
  // Started after frame 1, this resumes in frame 6, and the call made next falls due in frame 5,
  // four frames being the first to reach 0.35 s. The loads happen at the end of frames 2 and 3, so
  // both have to survive two of them.
  probe->StartCoroutine(WaitSeconds(0.5f, "keeper:routine"));
  probe->Invoke("Mark", 0.35f);
  ASSERT_TRUE(W().LoadScene("B"));
  Frames(1);
  ASSERT_TRUE(W().LoadScene("A"));
  Frames(8);

  ASSERT_TRUE(keeper.alive());
  EXPECT_TRUE(child.alive());
  EXPECT_EQ(child->parent(), keeper.get());
  // The second load of "A" has made a new object with the same name, yet the handle stays dead: it
  // stands for the one object and not for the name.
  EXPECT_FALSE(oldRoot.alive());
  EXPECT_EQ(probe->value, 42);
  EXPECT_EQ(probe->starts, 1) << "a survivor does not start again";
  EXPECT_EQ(probe->awakes, 1);
  // One frame before the first request, one between the two and eight after: the survivor missed
  // no update during the loads.
  EXPECT_EQ(probe->updates, 10);
  EXPECT_EQ(W().FindObjectsOfType<Probe>().size(), 2u) << "one keeper and the scene's own root";
  int marks = 0, routines = 0;
  for (auto& t : g_trace) {
    // Each comparison adds 0 or 1. A total of exactly 1 rules out both a lost call and one made
    // twice.
    marks += t.rfind("keeper:mark", 0) == 0;
    routines += t.rfind("keeper:routine", 0) == 0;
  }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(routines, 1);
}

TEST_F(EngineSceneTest, MarkingAChildKeepsItsWholeTree) {
  W().RegisterScene("A", 0, [] {
    GameObject& root = W().CreateObject("root");
    GameObject& kid = W().CreateObject("kid", &root);
    // Only the child is marked, but a child cannot stay without its parents, so the mark has to
    // reach the root and through it the whole tree.
    W().DontDestroyOnLoad(kid);
    W().CreateObject("plain");
  });
  ASSERT_TRUE(W().LoadSceneNow("A"));
  ObjectRef root = W().FindByName("root");
  ObjectRef plain = W().FindByName("plain");
  // Builds the same names a second time. The handles still mean the first set, so the checks show
  // that the marked tree lived through the load while the first "plain" did not.
  ASSERT_TRUE(W().LoadSceneNow("A"));
  EXPECT_TRUE(root.alive());
  EXPECT_EQ(root->childCount(), 1);
  EXPECT_FALSE(plain.alive());
}

// What is kept on top stays after the rest, by its layer, whatever is made
// later: a whole scene built under it, and children where their root is.
TEST_F(EngineSceneTest, ObjectsKeptOnTopStayAfterTheRestByLayer) {
  // Destroyed objects can stay in the list until they are freed, so they are left out here.
  auto order = [] {
    std::vector<std::string> names;
    for (auto& o : W().Objects())
      if (!o->destroyed()) names.push_back(o->name);
    return names;
  };
  W().RegisterScene("next", 1, [] { W().CreateObject("scene"); });
  GameObject& card = W().CreateObject("card");
  W().DontDestroyOnLoad(card);
  GameObject& menu = W().CreateObject("menu");
  W().CreateObject("board");
  // The higher layer comes later in the list, whatever the order of creation: card was made first
  // and ends up last.
  W().KeepOnTop(card, 2);
  W().KeepOnTop(menu, 1);
  EXPECT_EQ(order(), (std::vector<std::string>{"board", "menu", "card"}));
  // A child joins the layer of its root, so "entry" lands behind "menu" but ahead of "card",
  // although it is newer than both.
  W().CreateObject("entry", &menu);
  W().CreateObject("button");
  W().CreateObject("close", &card);
  EXPECT_EQ(order(), (std::vector<std::string>{"board", "button", "menu", "entry", "card", "close"}));
  W().LoadScene("next");
  Frames(1);
  // Being kept on top does not carry an object through a load. "menu" goes with its child, while
  // "card", marked with DontDestroyOnLoad as well, stays behind the new scene's objects.
  EXPECT_EQ(order(), (std::vector<std::string>{"scene", "card", "close"}));
  W().Destroy(card);
  Frames(1);
  W().CreateObject("after");
  // Destroying "card" took its child along. With nothing left on top, a new object simply goes to
  // the end.
  EXPECT_EQ(order(), (std::vector<std::string>{"scene", "after"}));
}

TEST_F(EngineSceneTest, UnknownSceneIsLoggedAndNothingChanges) {
  W().RegisterScene("A", 0, [] { W().CreateObject("a-root"); });
  // The index leaves a gap after 0 on purpose: LoadScene(3) below must find the scene by its
  // registered number, not by its place among the registered scenes.
  W().RegisterScene("B", 3, [] { W().CreateObject("b-root"); });
  ASSERT_TRUE(W().LoadSceneNow("A"));
  EXPECT_FALSE(W().LoadScene("Nope"));
  EXPECT_FALSE(W().LoadScene(7));
  EXPECT_FALSE(W().LoadSceneNow("Nope"));
  // A refused request must leave nothing pending, or the next frame would end with a change of
  // scene.
  EXPECT_FALSE(W().SceneLoadPending());
  Frames(1);
  EXPECT_EQ(W().ActiveSceneName(), "A");
  EXPECT_NE(W().FindByName("a-root"), nullptr);
  auto log = engine::TakeLog();
  // Stops the test here if the log is empty, as front() below needs at least one message.
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.front().find("Nope"), std::string::npos);

  EXPECT_TRUE(W().LoadScene(3));
  Frames(1);
  EXPECT_EQ(W().ActiveSceneName(), "B");
  EXPECT_EQ(W().ActiveSceneIndex(), 3);
}

TEST_F(EngineSceneTest, SceneWakesWhenWholeAndStartsInItsStartOrder) {
  // Made camera first, loader last; the loader must still start first.
  W().RegisterScene("Game", 1, [] {
    GameObject& cam = W().CreateObject("camera");
    Probe& c = Add(cam, "camera");
    c.startOrder = 2;
    // The camera is made first, so if Awake ran while the scene was still being built, the loader
    // would not exist yet and the lookup would fail.
    c.onAwake = [](Probe&) { EXPECT_NE(W().FindByName("loader"), nullptr) << "Awake sees the whole scene"; };
    Add(W().CreateObject("mover"), "mover").startOrder = 1;
    Add(W().CreateObject("loader"), "loader").startOrder = 0;
  });
  ASSERT_TRUE(W().LoadSceneNow("Game"));
  // Waking follows the order of creation and ignores startOrder, which applies to Start alone.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"camera:awake@0", "mover:awake@0", "loader:awake@0"}));
  g_trace.clear();
  // The second frame adds nothing to the trace, which shows that no component starts twice.
  Frames(2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"loader:start@1", "mover:start@1", "camera:start@1"}));
}

// --- Handles -------------------------------------------------------------------

TEST_F(EngineSceneTest, HandlesKnowWhetherTheirTargetLives) {
  struct Alive {
    bool root, kid, probe;
  };
  struct Case {
    const char* name;
    std::function<void(GameObject& root, GameObject& kid)> act;
    // Expected states right after the action, after one frame and after eleven frames, about 1.1
    // s. A destruction delayed by 0.5 s thus shows only in the last, and a scene load from the
    // second on.
    Alive atOnce, afterAFrame, afterASecond;
  };
  // Destroy ends a handle at once, though the object is freed later, and it reaches down to
  // children but not up to the parent. The row that destroys the root repeatedly, once with a
  // delay, shows that further calls on a dead object change nothing.
  const Case cases[] = {
      {"nothing happens", [](GameObject&, GameObject&) {}, {true, true, true}, {true, true, true}, {true, true, true}},
      {"child destroyed", [](GameObject&, GameObject& k) { W().Destroy(k); }, {true, false, false},
       {true, false, false}, {true, false, false}},
      {"parent destroyed", [](GameObject& r, GameObject&) { W().Destroy(r); }, {false, false, false},
       {false, false, false}, {false, false, false}},
      {"child destroyed after 0.5 s", [](GameObject&, GameObject& k) { W().Destroy(k, 0.5f); }, {true, true, true},
       {true, true, true}, {true, false, false}},
      {"destroyed twice", [](GameObject& r, GameObject&) { W().Destroy(r), W().Destroy(r), W().Destroy(r, 0.2f); },
       {false, false, false}, {false, false, false}, {false, false, false}},
      {"scene load", [](GameObject&, GameObject&) { W().LoadScene("Next"); }, {true, true, true},
       {false, false, false}, {false, false, false}},
      {"scene load with the root kept",
       [](GameObject& r, GameObject&) {
         W().DontDestroyOnLoad(r);
         W().LoadScene("Next");
       },
       {true, true, true}, {true, true, true}, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    // An empty scene, so that after the load only survivors are left and no new object can be
    // taken for an old one.
    W().RegisterScene("Next", 1, [] {});
    GameObject& root = W().CreateObject("root");
    GameObject& kid = W().CreateObject("kid", &root);
    ObjectRef hr = &root, hk = &kid;
    Handle<Probe> hp = &Add(kid, "kid");
    auto check = [&](Alive want, const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(hr.alive(), want.root);
      EXPECT_EQ(hk.alive(), want.kid);
      EXPECT_EQ(hp.alive(), want.probe);
      // The pointer is null exactly when the target is dead, so asking get() and asking alive()
      // must give the same answer.
      EXPECT_EQ(hk.get() == nullptr, !want.kid);
      EXPECT_EQ(static_cast<bool>(hp), want.probe);
    };
    c.act(root, kid);
    check(c.atOnce, "at once");
    Frames(1);  // released objects are freed here; the handles must not touch them
    check(c.afterAFrame, "after a frame");
    Frames(10);
    check(c.afterASecond, "after a second");
  }
  // A handle that was never set counts as dead and equals one made from null.
  ObjectRef none;
  EXPECT_FALSE(none.alive());
  EXPECT_EQ(none, ObjectRef(nullptr));
}

// --- Copies of templates ---------------------------------------------------------

TEST_F(EngineSceneTest, InstantiateCopiesTheTreeWithItsComponents) {
  GameObject& board = W().CreateObject("Board");
  GameObject& templ = W().CreateObject("Enemy");
  templ.tag = "Foe";
  templ.layer = 3;
  templ.localPosition = {1, 0, 2};
  Probe& tp = Add(templ, "templ");
  tp.value = 7;
  templ.AddComponent<engine::BoxCollider>().size = {1, 2, 1};
  GameObject& body = W().CreateObject("Body", &templ);
  body.localPosition = {0, 1, 0.5f};
  body.AddComponent<engine::MeshRenderer>().mesh = "enemy";
  W().CreateObject("Eye", &body);
  // Destroyed before the copy is made, so the copy must end up with "Body" as its only child.
  W().Destroy(W().CreateObject("Gone", &templ));
  Frames(1);

  // The copy wakes once its whole tree exists.
  bool sawChild = false;
  // Set on the template after it woke, so it runs only when the copied component wakes, with the
  // copy as self. Comparing with &body makes sure that the child seen belongs to the copy and not
  // to the template.
  tp.onAwake = [&](Probe& self) {
    GameObject* b = self.gameObject().child(0);
    sawChild = b && b != &body && b->GetComponent<engine::MeshRenderer>();
  };
  // The copy takes over the label the template has at this moment. It is put back after the call,
  // so that notes from the two can be told apart.
  tp.label = "copy";
  g_trace.clear();
  engine::Quat yaw = engine::Quat::AngleAxis(90, {0, 1, 0});
  // The given position is a world position and replaces the template's own (1, 0, 2); the last
  // argument is the parent the copy is placed under.
  GameObject& copy = W().Instantiate(templ, {5, 0, 5}, yaw, &board);
  tp.label = "templ";

  EXPECT_NE(&copy, &templ);
  EXPECT_EQ(copy.name, "Enemy");
  EXPECT_EQ(copy.tag, "Foe");
  EXPECT_EQ(copy.layer, 3);
  EXPECT_EQ(copy.parent(), &board);
  EXPECT_EQ(board.childCount(), 1);
  EXPECT_NEAR(copy.position().x, 5, 1e-5);
  EXPECT_NEAR(copy.position().z, 5, 1e-5);
  ASSERT_EQ(copy.childCount(), 1) << "destroyed children are not copied";
  GameObject& copyBody = *copy.child(0);
  EXPECT_EQ(copyBody.name, "Body");
  // Children keep their local position unchanged. Only their world position follows the copy's new
  // place and turn, as checked next.
  EXPECT_EQ(copyBody.localPosition, (Vec3{0, 1, 0.5f}));
  // A quarter turn about y carries the body's +z offset to +x.
  EXPECT_NEAR(copyBody.position().x, 5.5f, 1e-5);
  // The height is the copy's 0 plus the body's 1, and z stays at the copy's 5, because the turn
  // has moved the whole 0.5 offset into x.
  EXPECT_NEAR(copyBody.position().y, 1, 1e-5);
  EXPECT_NEAR(copyBody.position().z, 5, 1e-5);
  ASSERT_EQ(copyBody.childCount(), 1);
  EXPECT_EQ(copyBody.child(0)->name, "Eye");

  Probe* cp = copy.GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, &tp);
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->awakes, tp.awakes + 1) << "the count was copied, then Awake ran once on the copy only";
  ASSERT_NE(copy.GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(copy.GetComponent<engine::BoxCollider>()->size, (Vec3{1, 2, 1}));
  ASSERT_NE(copyBody.GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(copyBody.GetComponent<engine::MeshRenderer>()->mesh, "enemy");
  EXPECT_TRUE(sawChild);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"copy:awake@1"}));

  // Separate objects from now on; the copy answers to its own operations.
  cp->value = 99;
  // The copy holds its own value, and the template's parent, position and children are likewise
  // untouched by the copying.
  EXPECT_EQ(tp.value, 7);
  EXPECT_EQ(templ.parent(), nullptr);
  EXPECT_EQ(templ.position(), (Vec3{1, 0, 2}));
  EXPECT_EQ(templ.childCount(), 1);
  g_trace.clear();
  // Goes through the operation registered by the copied component. Had the template's closure been
  // copied along, the trace would read "templ:mark@1".
  EXPECT_TRUE(copy.SendMessage("Mark"));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"copy:mark@1"}));
}

TEST_F(EngineSceneTest, CopiesStartBeforeTheNextFrameInStartOrder) {
  GameObject& a = W().CreateObject("A");
  Add(a, "A").startOrder = 5;
  Add(W().CreateObject("A-child", &a), "A-child").startOrder = -1;
  GameObject& b = W().CreateObject("B");
  Add(b, "B").startOrder = 0;
  // Lets the originals wake and start first, so the later trace contains starts of copies only.
  Frames(1);
  for (auto* p : W().FindObjectsOfType<Probe>()) {
    p->noteUpdates = true;
    p->onUpdate = [&a, &b](Probe& self) {
      // The copies inherit this handler and the label "B". Tying it to frame 2 keeps the copy of B
      // from making more copies when it first updates in frame 3.
      if (Time::frameCount == 2 && self.label == "B") {
        W().Instantiate(a, {}, {}, nullptr);
        W().Instantiate(b, {}, {}, nullptr);
      }
    };
  }
  g_trace.clear();
  Frames(1);
  // Copies wake inside Instantiate, during B's update, parent before child. They do not update in
  // frame 2, although they were made while its updates were running.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A:update@2", "A-child:update@2", "B:update@2", "A:awake@2",
                                               "A-child:awake@2", "B:awake@2"}));
  g_trace.clear();
  // Starts are sorted across both copied trees and not tree by tree: A-child has -1, B has 0 and A
  // has 5. The copies' updates are noted because noteUpdates was copied as well.
  Frames(1);
  // The copies start first, then everything updates in creation order.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A-child:start@3", "B:start@3", "A:start@3", "A:update@3",
                                               "A-child:update@3", "B:update@3", "A:update@3",
                                               "A-child:update@3", "B:update@3"}));
}

}  // namespace
