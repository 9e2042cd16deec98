#include "game/meta/MyTimer.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Time.h"

namespace game {

void MyTimer::RegisterOperations() {
  Expose("StartAd", &MyTimer::StartAd);
  Expose("DisplayTime", &MyTimer::DisplayTime);
}

void MyTimer::Update() {
  if (!timerStart) return;
  if (totalTime > 0) {
    totalTime -= engine::Time::deltaTime;
    DisplayTime(totalTime);
  }
}

void MyTimer::StartAd() {}

void MyTimer::DisplayTime(float timeToDisplay) {
  float s = timeToDisplay + 1;
  auto minutes = static_cast<std::int64_t>(std::floor(s / 60));
  auto seconds = static_cast<std::int64_t>(std::floor(std::fmod(s, 60.0f)));
  if (timeText) timeText->text = engine::Format::MinutesSeconds(minutes, seconds);
}

}  // namespace game
