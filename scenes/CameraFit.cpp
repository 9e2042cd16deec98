#include "scenes/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"

namespace game {

namespace {

// Whether every corner of the board's box shows inside the camera's part of
// the canvas, `inset` canvas units clear of its edges.
bool Fits(const engine::Camera& cam, float x0, float x1, float z0, float z1, float inset) {
  for (float x : {x0, x1})
    for (float z : {z0, z1})
      for (float y : {0.0f, 1.0f}) {
        engine::Vec3 p = cam.WorldToScreenPoint({x, y, z});
        if (p.z <= 0 || p.x < inset || p.x > engine::kCanvasWidth - inset || p.y < cam.viewportY + inset ||
            p.y > cam.viewportY + cam.viewportHeight - inset)
          return false;
      }
  return true;
}

}  // namespace

void CameraFit::Start() {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  auto* loader = engine::W().FindObjectOfType<LevelLoad>();
  if (!cam || !loader || loader->width <= 0 || loader->height <= 0) return;
  // Small boards are framed as if they had minimumSide cells a side.
  const float w = static_cast<float>(std::max(loader->width, minimumSide));
  const float h = static_cast<float>(std::max(loader->height, minimumSide));
  const float cx = (static_cast<float>(loader->width) - 1) * 0.5f;
  const float cz = (static_cast<float>(loader->height) - 1) * 0.5f;
  const float x0 = cx - w * 0.5f - margin, x1 = cx + w * 0.5f + margin;
  const float z0 = cz - h * 0.5f - margin, z1 = cz + h * 0.5f + margin;
  const engine::Vec3 forward = gameObject().rotation().Rotate({0, 0, 1});
  const engine::Vec3 centre{cx, 0, cz};
  // The nearest stand along the view from which the whole board shows.
  float nearD = 1, farD = 200;
  for (int i = 0; i < 40; ++i) {
    float mid = (nearD + farD) * 0.5f;
    gameObject().SetPosition(centre - forward * mid);
    (Fits(*cam, x0, x1, z0, z1, 8) ? farD : nearD) = mid;
  }
  gameObject().SetPosition(centre - forward * farD);
}

}  // namespace game
