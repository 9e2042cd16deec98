/*
 * Maps world points to canvas points and back, and finds the nearest box collider along a ray.
 * Projection() captures the camera's pose, lens and viewport for Project(), while
 * ScreenPointToRay() runs the same mapping backwards to make a ray that Physics::Raycast can take.
 * The two must agree on aspect and vertical flip, or a picked point would miss what is drawn
 * there.
 */
#include "engine/Camera.h"

#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

namespace {
float Aspect(const Camera& c) { return kCanvasWidth / (c.viewportHeight > 0 ? c.viewportHeight : kCanvasHeight); }
}  // namespace

ScreenProjection Camera::Projection() const {
  const GameObject& o = gameObject();
  return {o.position(), o.rotation().Inverse(), std::tan(fieldOfView * 0.5f * kDeg2Rad), Aspect(*this), viewportY,
          viewportHeight};
}

Vec3 ScreenProjection::Project(Vec3 world) const {
  Vec3 local = toLocal.Rotate(world - eye);
  const float t = tanHalf;
  // At or behind the eye the divide would blow up or mirror the point, so x and y are placeholders
  // here; check z before using them.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  float ndcX = local.x / (local.z * t * aspect);
  float ndcY = local.y / (local.z * t);
  // Canvas y grows downwards, hence the flip: ndcY 1 lands on viewportY, ndcY -1 on viewportY +
  // viewportHeight.
  return {(ndcX * 0.5f + 0.5f) * kCanvasWidth, viewportY + (0.5f - ndcY * 0.5f) * viewportHeight, local.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const GameObject& o = gameObject();
  float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  float ndcX = screen.x / kCanvasWidth * 2 - 1;
  float ndcY = 1 - (screen.y - viewportY) / viewportHeight * 2;
  Vec3 dir{ndcX * t * Aspect(*this), ndcY * t, 1};
  return {o.position(), Normalize(o.rotation().Rotate(dir))};
}

Camera* Camera::Main() { return World::Get().FindObjectOfType<Camera>(); }

namespace Physics {

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask) {
  std::optional<RaycastHit> best;
  for (auto* box : World::Get().FindObjectsOfType<BoxCollider>()) {
    GameObject& o = box->gameObject();
    if (((1 << (o.layer & 31)) & layerMask) == 0) continue;
    Vec3 c = o.position() + o.rotation().Rotate(box->center);
    Vec3 local{std::abs(box->size.x * o.localScale.x) * 0.5f, std::abs(box->size.y * o.localScale.y) * 0.5f,
               std::abs(box->size.z * o.localScale.z) * 0.5f};
    // The box turns with its object: its world extent along each axis gathers
    // the turned local axes. Exact for the quarter turns board objects make
    // (a turned door is long the other way), a bounding box otherwise.
    const Quat r = o.rotation();
    const Vec3 ax = r.Rotate({1, 0, 0}), ay = r.Rotate({0, 1, 0}), az = r.Rotate({0, 0, 1});
    // For example, half sizes (2, 1, 0.5) turned 90 degrees about y become (0.5, 1, 2).
    Vec3 half{std::abs(ax.x) * local.x + std::abs(ay.x) * local.y + std::abs(az.x) * local.z,
              std::abs(ax.y) * local.x + std::abs(ay.y) * local.y + std::abs(az.y) * local.z,
              std::abs(ax.z) * local.x + std::abs(ay.z) * local.y + std::abs(az.z) * local.z};
    // Slab test on the axis-aligned box.
    float tmin = 0, tmax = maxDistance;
    const float o3[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d3[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {c.x - half.x, c.y - half.y, c.z - half.z};
    const float hi[3] = {c.x + half.x, c.y + half.y, c.z + half.z};
    bool hit = true;
    for (int a = 0; a < 3 && hit; ++a) {
      // A ray parallel to this pair of faces never crosses them, so it misses only if it starts
      // outside them.
      if (std::abs(d3[a]) < 1e-9f) {
        if (o3[a] < lo[a] || o3[a] > hi[a]) hit = false;
        continue;
      }
      float t1 = (lo[a] - o3[a]) / d3[a];
      float t2 = (hi[a] - o3[a]) / d3[a];
      if (t1 > t2) std::swap(t1, t2);
      // Since tmin starts at 0, a ray starting inside a box hits at distance 0, and a box wholly
      // behind it leaves tmax negative and misses.
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) hit = false;
    }
    if (!hit) continue;
    // On equal distances the box found first stays.
    if (!best || tmin < best->distance) best = RaycastHit{&o, box, ray.At(tmin), tmin};
  }
  return best;
}

}  // namespace Physics

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing = true;
  started = Time::time;
}

}  // namespace engine
