// Rays against box colliders with a layer mask, and the camera's mapping
// between the world and canvas points (the path of a tap on the board).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {

using engine::BoxCollider;
using engine::Camera;
using engine::GameObject;
using engine::Quat;
using engine::Ray;
using engine::Vec2;
using engine::Vec3;
using engine::W;
namespace Physics = engine::Physics;

// Builds boxes and cameras in the global world, then checks what a ray hits and where a point
// lands on the canvas. Box places the colliders and HitName reduces a cast to a name and a
// distance, so most cases are table rows. The camera tests project a world point to the canvas and
// turn the result back into a ray, and the last test joins both halves as a tap does. The world is
// shared state, so it is reset around each test and again inside loops that rebuild the scene.
// Boxes are cast at straight after being built, with no frame run first.
class EngineRaycastTest : public ::testing::Test {
 protected:
  void SetUp() override { W().Reset(); }
  void TearDown() override { W().Reset(); }

  // The position is local when a parent is given and in world space otherwise. The size is the
  // full edge length, so a unit box at z = 3 has its near face at 2.5.
  static GameObject& Box(const std::string& name, Vec3 at, int layer, Vec3 size = {1, 1, 1},
                         GameObject* parent = nullptr) {
    GameObject& o = W().CreateObject(name, parent);
    o.layer = layer;
    if (parent) o.localPosition = at;
    else o.SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  // Gives "none" on a miss and leaves the distance untouched, so a caller can preset a marker such
  // as -1. On a hit it also checks that collider, object, point and distance agree with one
  // another.
  static std::string HitName(const Ray& ray, float maxDistance, int mask, float* distance = nullptr) {
    auto hit = Physics::Raycast(ray, maxDistance, mask);
    if (!hit) return "none";
    if (distance) *distance = hit->distance;
    EXPECT_EQ(hit->collider, hit->object->GetComponent<BoxCollider>());
    Vec3 expected = ray.At(hit->distance);
    EXPECT_NEAR(hit->point.x, expected.x, 1e-4);
    EXPECT_NEAR(hit->point.z, expected.z, 1e-4);
    return hit->object->name;
  }
};

TEST_F(EngineRaycastTest, RayHitsTheNearestBoxOnTheMask) {
  // Made far to near, so "nearest" cannot be "first made" or "last made".
  Box("L31", {0, 0, 10}, 31);
  Box("far-L0", {0, 0, 8}, 0);
  Box("mid-L0", {0, 0, 5}, 0);
  Box("side-L0", {3, 0, 5}, 0);
  Box("near-L1", {0, 0, 3}, 1);

  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    int mask;
    const char* expected;
    float distance;  // -1: not checked
  };
  const Vec3 fwd{0, 0, 1};
  // Expected distances run to the face the ray enters: the box at z = 5 gives 4.5, and L31 met
  // from z = 20 gives 20 - 10.5 = 9.5. A start inside a box counts as a hit at 0, and a length of
  // exactly 2.5 still reaches the face at 2.5. At x = 1.6 the ray passes between the middle boxes,
  // which end at 0.5, and the side box, which begins at 2.5. Layer 31 uses the sign bit of the int
  // mask, so the mask must be treated as bits and not as a number.
  const Case cases[] = {
      {"all layers", {0, 0, 0}, fwd, 100, Physics::kAllLayers, "near-L1", 2.5f},
      {"layer 0 only", {0, 0, 0}, fwd, 100, 1 << 0, "mid-L0", 4.5f},
      {"layer 1 only", {0, 0, 0}, fwd, 100, 1 << 1, "near-L1", 2.5f},
      {"layers 0 and 31", {0, 0, 0}, fwd, 100, (1 << 0) | (1 << 31), "mid-L0", 4.5f},
      {"layer 31 only", {0, 0, 0}, fwd, 100, 1 << 31, "L31", 9.5f},
      {"a layer with no boxes", {0, 0, 0}, fwd, 100, 1 << 2, "none", -1},
      {"empty mask", {0, 0, 0}, fwd, 100, 0, "none", -1},
      {"too short", {0, 0, 0}, fwd, 2.0f, Physics::kAllLayers, "none", -1},
      {"just long enough", {0, 0, 0}, fwd, 2.5f, Physics::kAllLayers, "near-L1", 2.5f},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, Physics::kAllLayers, "none", -1},
      {"beside every box", {1.6f, 0, 0}, fwd, 100, Physics::kAllLayers, "none", -1},
      {"through the side box", {3, 0, 0}, fwd, 100, Physics::kAllLayers, "side-L0", 4.5f},
      {"from inside a box", {0, 0, 5}, fwd, 100, 1 << 0, "mid-L0", 0},
      {"from behind, backwards", {0, 0, 20}, {0, 0, -1}, 100, Physics::kAllLayers, "L31", 9.5f},
      {"slanted", {0, 0, 0}, engine::Normalize({3, 0, 5}), 100, 1 << 0, "side-L0", -1},
      {"straight down", {0, 10, 8}, {0, -1, 0}, 100, Physics::kAllLayers, "far-L0", 9.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float d = -1;
    EXPECT_EQ(HitName({c.origin, c.direction}, c.maxDistance, c.mask, &d), c.expected);
    // Zero is a real expectation, for the ray that starts inside a box, so only negative values
    // skip the check.
    if (c.distance >= 0) {
      EXPECT_NEAR(d, c.distance, 1e-4);
    }
  }
}

TEST_F(EngineRaycastTest, HiddenAndDestroyedBoxesAreNotHit) {
  struct Case {
    const char* name;
    std::function<void(GameObject& near)> act;
  };
  const Case cases[] = {
      {"hidden", [](GameObject& n) { n.SetActive(false); }},
      {"parent hidden", [](GameObject& n) { n.parent()->SetActive(false); }},
      {"destroyed", [](GameObject& n) { W().Destroy(n); }},
      {"destroyed and released",
       [](GameObject& n) {
         W().Destroy(n);
         // The plain "destroyed" case casts in the same moment as the Destroy; this one lets a
         // frame pass first. The object must not be touched after that, and the cast below looks
         // only for "far".
         W().Frame(0.1f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    GameObject& holder = W().CreateObject("holder");
    // Hung under a holder so that one case can hide the parent alone and leave the box's own state
    // as it was.
    GameObject& near = Box("near", {0, 0, 3}, 0, {1, 1, 1}, &holder);
    Box("far", {0, 0, 6}, 0);
    // Proves that the near box blocks the far one to begin with; without this, "far" below could
    // come from a box that was never in the way.
    ASSERT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}, 100, Physics::kAllLayers), "near");
    c.act(near);
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}, 100, Physics::kAllLayers), "far");
  }
}

TEST_F(EngineRaycastTest, BoxesFollowTheirObjectsTurnsParentsAndScale) {
  struct Case {
    const char* name;
    std::function<void()> build;
    Vec3 origin;
    const char* expected;
    float distance;
  };
  // A quarter turn about y carries +z to +x. The child one unit ahead of a parent at (2, 0, 10)
  // therefore stands at (3, 0, 10), and the 2 wide slab reaches from z = 4 to 6 but only 0.1 to
  // either side in x.
  const Quat quarter = Quat::AngleAxis(90, {0, 1, 0});
  const Case cases[] = {
      // A door-like slab, wide across x, turned a quarter: now wide along z.
      {"turned slab, near face moves",
       [&] { Box("slab", {0, 0, 5}, 0, {2, 1, 0.2f}).localRotation = quarter; }, {0, 0, 0}, "slab", 4.0f},
      {"turned slab, no longer wide",
       [&] { Box("slab", {0, 0, 5}, 0, {2, 1, 0.2f}).localRotation = quarter; }, {0.5f, 0, 0}, "none", -1},
      {"unturned slab", [&] { Box("slab", {0, 0, 5}, 0, {2, 1, 0.2f}); }, {0.5f, 0, 0}, "slab", 4.9f},
      {"child of a turned parent",
       [&] {
         GameObject& p = W().CreateObject("parent");
         p.localPosition = {2, 0, 10};
         p.localRotation = quarter;
         Box("child", {0, 0, 1}, 0, {1, 1, 1}, &p);
       },
       {3, 0, 0}, "child", 9.5f},
      {"offset centre turns with the object",
       [&] {
         GameObject& o = Box("offset", {0, 0, 10}, 0);
         o.GetComponent<BoxCollider>()->center = {0, 0, 2};
         o.localRotation = quarter;  // the centre moves to +x
       },
       {2, 0, 0}, "offset", 9.5f},
      {"scaled box",
       [&] { Box("wide", {0, 0, 5}, 0).localScale = {2, 1, 1}; }, {0.8f, 0, 0}, "wide", 4.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    // Built here and not in the table, because the reset just before would clear away anything
    // made earlier.
    c.build();
    float d = -1;
    EXPECT_EQ(HitName({c.origin, {0, 0, 1}}, 100, Physics::kAllLayers, &d), c.expected);
    if (c.distance >= 0) {
      EXPECT_NEAR(d, c.distance, 1e-4);
    }
  }
}

// --- Camera --------------------------------------------------------------------

struct CameraSetup {
  const char* name;
  Vec3 position;
  Quat rotation;
  float fieldOfView;
  // In canvas units with y counted down from the top: 200 and 1200 cover 200 to 1400, with the
  // centre at 800.
  float viewportY, viewportHeight;
};

Camera& MakeCamera(const CameraSetup& s) {
  GameObject& o = W().CreateObject("Main Camera");
  o.localPosition = s.position;
  o.localRotation = s.rotation;
  Camera& cam = o.AddComponent<Camera>();
  cam.fieldOfView = s.fieldOfView;
  cam.viewportY = s.viewportY;
  cam.viewportHeight = s.viewportHeight;
  return cam;
}

// The length of the cross product is the distance only while the ray's direction has length 1. It
// measures to the whole line, so a point behind the origin can also give 0.
float DistanceToRay(Vec3 p, const Ray& r) { return engine::Length(engine::Cross(p - r.origin, r.direction)); }

TEST_F(EngineRaycastTest, CameraMapsKnownPointsToTheCanvas) {
  // Half of the 60 degree vertical field of view. At depth 10 the view reaches 10 * tan(30°),
  // about 5.77, up and down, and that times the aspect to the sides: about 3.25 for 1080 / 1920.
  const float t30 = std::tan(30 * engine::kDeg2Rad);
  struct Case {
    const char* name;
    CameraSetup cam;
    Vec3 world;
    Vec3 screen;  // canvas x, y and depth
  };
  const CameraSetup plain{"plain", {0, 0, 0}, {}, 60, 0, 1920};
  const CameraSetup upper{"upper part", {0, 0, 0}, {}, 60, 200, 1200};
  const float aspectPlain = 1080.0f / 1920, aspectUpper = 1080.0f / 1200;
  const Case cases[] = {
      {"centre", plain, {0, 0, 10}, {540, 960, 10}},
      {"top edge", plain, {0, 10 * t30, 10}, {540, 0, 10}},
      {"bottom edge", plain, {0, -10 * t30, 10}, {540, 1920, 10}},
      {"right edge", plain, {10 * t30 * aspectPlain, 0, 10}, {1080, 960, 10}},
      {"left edge", plain, {-10 * t30 * aspectPlain, 0, 10}, {0, 960, 10}},
      {"viewport centre", upper, {0, 0, 4}, {540, 800, 4}},
      {"viewport top right", upper, {4 * t30 * aspectUpper, 4 * t30, 4}, {1080, 200, 4}},
      {"moved camera", {"moved", {1, 2, 3}, {}, 60, 0, 1920}, {1, 2, 13}, {540, 960, 10}},
      {"turned camera", {"turned", {0, 0, 0}, Quat::AngleAxis(90, {0, 1, 0}), 60, 0, 1920}, {7, 0, 0},
       {540, 960, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    W().Reset();
    Camera& cam = MakeCamera(c.cam);
    Vec3 s = cam.WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05);
    EXPECT_NEAR(s.y, c.screen.y, 0.05);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
  }
}

// A round trip from world to canvas to ray, with turned, tilted and rolled cameras, so a wrong
// sign or axis order in either direction shows up.
TEST_F(EngineRaycastTest, ScreenPointToRayPassesThroughTheWorldPoint) {
  const CameraSetup cameras[] = {
      {"plain", {0, 0, 0}, {}, 60, 0, 1920},
      {"board camera", {2.5f, 11, -4}, Quat::Euler(62, 0, 0), 45, 0, 1500},
      {"turned and tilted", {-3, 6, 8}, Quat::Euler(35, 150, 0), 50, 120, 1400},
      {"rolled", {0, 0, -5}, Quat::Euler(10, -20, 15), 70, 0, 1920},
  };
  const Vec3 points[] = {{0, 0, 0}, {2, 0, 3}, {5, 0, 5}, {-1, 0.5f, 2}, {0.3f, -0.2f, 1.7f}};
  for (const auto& setup : cameras) {
    W().Reset();
    Camera& cam = MakeCamera(setup);
    for (Vec3 p : points) {
      SCOPED_TRACE(std::string(setup.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                   std::to_string(p.z));
      Vec3 s = cam.WorldToScreenPoint(p);
      if (s.z <= 0) continue;  // behind this camera
      Ray r = cam.ScreenPointToRay({s.x, s.y});
      // DistanceToRay below relies on this unit length.
      EXPECT_NEAR(engine::Length(r.direction), 1, 1e-5);
      EXPECT_NEAR(DistanceToRay(p, r), 0, 1e-3);
      // Needed beside the distance check, which would also accept a ray pointing the opposite way.
      EXPECT_GT(engine::Dot(p - r.origin, r.direction), 0) << "the ray goes forward to the point";
      // Any other point along the ray must land on the same canvas spot, not just the one it was
      // made from.
      Vec3 back = cam.WorldToScreenPoint(r.At(3));
      EXPECT_NEAR(back.x, s.x, 0.05);
      EXPECT_NEAR(back.y, s.y, 0.05);
    }
  }
}

TEST_F(EngineRaycastTest, PointsBehindTheCameraHaveNoDepth) {
  Camera& cam = MakeCamera({"plain", {0, 0, 0}, {}, 60, 0, 1920});
  EXPECT_LE(cam.WorldToScreenPoint({0, 0, -3}).z, 0);
  // A point in the camera's own plane has zero depth and counts as not in front, just like one
  // behind. Callers test z before they use x and y, as the round trip above does.
  EXPECT_LE(cam.WorldToScreenPoint({1, 1, 0}).z, 0);
}

TEST_F(EngineRaycastTest, TapOnABoxOnScreenHitsThatBox) {
  MakeCamera({"board camera", {2.5f, 11, -4}, Quat::Euler(62, 0, 0), 45, 0, 1500});
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // Tiles are 0.2 high and centred on y = 0, so their tops lie at 0.1, the height aimed at below.
  for (int x = 0; x < 5; ++x)
    for (int z = 0; z < 5; ++z) Box("tile " + std::to_string(x) + "," + std::to_string(z), {float(x), 0, float(z)}, 8,
                                    {1, 0.2f, 1});
  // One unit high and centred at 0.6, so its foot rests on the tile's top at 0.1. It has a layer
  // of its own, which lets the mask tell it from the floor.
  Box("figure", {1, 0.6f, 3}, 9, {0.8f, 1, 0.8f});
  for (int x = 0; x < 5; ++x)
    for (int z = 0; z < 5; ++z) {
      std::string name = "tile " + std::to_string(x) + "," + std::to_string(z);
      Vec3 s = cam->WorldToScreenPoint({float(x), 0.1f, float(z)});
      // The mask admits tiles only; otherwise the figure would take the hit meant for tile 1,3.
      EXPECT_EQ(HitName(cam->ScreenPointToRay({s.x, s.y}), 100, 1 << 8), name);
    }
  // The figure stands on tile 1,3 and hides its centre from the camera.
  Vec3 s = cam->WorldToScreenPoint({1, 0.1f, 3});
  EXPECT_EQ(HitName(cam->ScreenPointToRay({s.x, s.y}), 100, Physics::kAllLayers), "figure");
  EXPECT_EQ(HitName(cam->ScreenPointToRay({s.x, s.y}), 100, 1 << 8), "tile 1,3") << "the mask looks past it";
}

}  // namespace
