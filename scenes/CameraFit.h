#pragma once
// Scene layout: moves the play camera in or out along its view so the board
// fills the play area, whatever its size. The rules only centre it over the
// columns; how high and far it stands is the scene's to choose.

#include "engine/Object.h"

namespace game {

class CameraFit : public engine::Component {
  QF_COMPONENT(CameraFit)
 public:
  float margin = 0.6f;  // cells of room around the board
  int minimumSide = 4;  // small boards are not blown up past this size
  void Start() override;
};

}  // namespace game
