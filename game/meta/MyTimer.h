#pragma once
// The heart refill countdown of a scene.

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/core/Economy.h"

namespace game {

class MyTimer : public engine::Component {
  QF_COMPONENT(MyTimer)
 public:
  float totalTime = 0;     // seconds left
  bool timerStart = false; // the countdown runs
  engine::Handle<engine::Text> timeText;
  bool startAd = true;     // cleared on the first frame the countdown runs
  // The heart ad that opens when one is ready (game/services/), which the
  // scene gives the countdown.
  void (*offerHeartAd)(const char* caller) = nullptr;

  void RegisterOperations() override;
  void Update() override;
  // Starts the countdown with `seconds` left (0: what totalTime holds).
  void Begin(float seconds);
  void Begin() { Begin(totalTime); }
  void StartAd();
  void DisplayTime(float timeToDisplay);
  void Wake();
};

}  // namespace game
