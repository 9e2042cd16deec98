#pragma once

// The game scene with one level loaded and sound on, for the programs that
// watch a real move closely (the allocation test and the move bench): the
// store is in memory, the data folder a scratch one, and the sink hears every
// effect without keeping anything, so the sound path runs but adds no
// allocations of its own.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Sound.h"
#include "engine/World.h"
#include "game/moves/MoveControl.h"
#include "game/core/DataWriteRead.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace move_scene {

class CountingSink : public engine::SoundSink {
 public:
  long long plays = 0;
  void OnPlayOneShot(const engine::AudioSource&, const engine::AudioClip&) override { ++plays; }
  void OnPlay(const engine::AudioSource&) override {}
  void OnStop(const engine::AudioSource&) override {}
};

class MoveScene {
 public:
  explicit MoveScene(const std::string& record) {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    engine::Files::SetDataDirectory(dir_.path);
    engine::SetSoundSink(&sink);
    engine::Prefs().SetInt("Sound", 1);
    engine::Prefs().SetInt("Heart", 5);
    engine::Prefs().SetInt("Level", 10);  // past the guided first levels
    engine::Prefs().SetInt("TempLevel", 1);
    game::SetLevelListOverride(record);
    game::Launch("02Game");
    engine::W().Frame(1.0f / 60);
    moves = engine::W().FindObjectOfType<game::MoveControl>();
  }
  ~MoveScene() {
    engine::SetSoundSink(nullptr);
    game::SetLevelListOverride(std::nullopt);
    engine::W().Reset();
  }
  MoveScene(const MoveScene&) = delete;
  MoveScene& operator=(const MoveScene&) = delete;

  game::MoveControl* moves = nullptr;
  CountingSink sink;

 private:
  scratch::ScratchDir dir_{"qf-move-scene"};
};

inline engine::Vec3 StepOf(game::DirectionName d) {
  switch (d) {
    case game::DirectionName::Left: return {-1, 0, 0};
    case game::DirectionName::Right: return {1, 0, 0};
    case game::DirectionName::Up: return {0, 0, 1};
    default: return {0, 0, -1};
  }
}

}  // namespace move_scene
