#include "game/meta/MyTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/core/SceneIds.h"
#include "game/meta/WinManager.h"
#include "game/play/GameManager.h"

namespace game {

namespace {
constexpr int kRefillHearts = 2;
}  // namespace

void MyTimer::RegisterOperations() {
  Expose("StartAd", &MyTimer::StartAd);
  Expose("DisplayTime", &MyTimer::DisplayTime);
  Expose("Wake", &MyTimer::Wake);
}

// The desktop sleeps while no delayed call is due: a pending wake keeps the
// frames coming from the countdown's start until its hearts are given.
void MyTimer::Begin(float seconds) {
  totalTime = seconds;
  timerStart = true;
  CancelInvoke();
  Invoke("Wake", 0);
}

// Due again at the refill moment, and every frame once it has come, until
// the frame that gives the hearts has run.
void MyTimer::Wake() {
  if (timerStart) Invoke("Wake", std::max(totalTime, 0.0f));
}

void MyTimer::Update() {
  if (!timerStart) return;
  if (startAd) {
    StartAd();
    startAd = false;
  }
  if (totalTime > 0) {
    totalTime -= engine::Time::deltaTime;
    DisplayTime(totalTime);
    return;
  }
  if (engine::W().ActiveSceneIndex() != kMenuScene) {
    if (auto* gm = engine::W().FindObjectOfType<GameManager>()) gm->StartCoroutine(gm->AddHeartShow(0, kRefillHearts));
  } else {
    // The menu's reward panel sits on this object and stops this very countdown.
    auto* wm = gameObject().GetComponent<WinManager>();
    if (!wm) wm = engine::W().FindObjectOfType<WinManager>();
    if (wm) wm->AddHeart(kRefillHearts);
  }
}

// The heart ad opens by itself once the countdown runs, when one is ready.
void MyTimer::StartAd() {
  if (offerHeartAd) offerHeartAd("countdown");
}

void MyTimer::DisplayTime(float timeToDisplay) {
  float s = timeToDisplay + 1;
  auto minutes = static_cast<std::int64_t>(std::floor(s / 60));
  auto seconds = static_cast<std::int64_t>(std::floor(std::fmod(s, 60.0f)));
  if (timeText) timeText->text = engine::Format::MinutesSeconds(minutes, seconds);
}

}  // namespace game
