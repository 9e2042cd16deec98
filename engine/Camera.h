#pragma once
// A perspective camera over the canvas, screen points to rays, box colliders
// and a ray cast with a layer mask.

#include <optional>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ShapeName.h"

namespace engine {

// A camera's world to screen mapping as it stands, taken once for many
// points: what WorldToScreenPoint gives, without walking the camera's
// parents for every point.
struct ScreenProjection {
  Vec3 eye;
  Quat toLocal;
  float tanHalf = 1;
  float aspect = 1;
  float viewportY = 0, viewportHeight = 1920;
  Vec3 Project(Vec3 world) const;
};

// Looks along its object's local +z with +y up. Screen points are canvas
// units (1080 x 1920, origin top left).
class Camera final : public Component {
  QF_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 100;
  Color background{0.93f, 0.95f, 0.97f, 1};
  // The part of the canvas the view fills (the play area above the controls).
  float viewportY = 0, viewportHeight = 1920;

  // Canvas point and depth along the view axis; depth <= 0 is behind.
  Vec3 WorldToScreenPoint(Vec3 world) const { return Projection().Project(world); }
  ScreenProjection Projection() const;
  Ray ScreenPointToRay(Vec2 screen) const;
  static Camera* Main();  // the first live camera
};

class BoxCollider final : public Component {
  QF_COMPONENT(BoxCollider)
 public:
  Vec3 center{0, 0, 0};  // local to the object
  Vec3 size{1, 1, 1};
};

struct RaycastHit {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
  Vec3 point;
  float distance = 0;
};

namespace Physics {
inline constexpr int kAllLayers = ~0;
// The nearest collider hit on an object whose layer is in the mask.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask = kAllLayers);
}  // namespace Physics

// How the front end draws an object: a named shape with a material.
class MeshRenderer final : public Component {
  QF_COMPONENT(MeshRenderer)
 public:
  ShapeName mesh;  // "tile", "marker", "block", "door", "figure", "enemy", "spark", ...
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  Vec2 textureOffset;
  bool visible = true;
};

// A burst of sparks the front end draws while playing.
class ParticleSystem final : public Component {
  QF_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = true;
  bool playing = false;
  double started = 0;
  float duration = 1.0f;
  Color color{1, 0.85f, 0.3f, 1};
  void Awake() override;
  void Play();
  void Stop() { playing = false; }
};

}  // namespace engine
