#pragma once
// The one sound service of the run: effects gated by "Sound", music by "Music".

#include "engine/Object.h"
#include "engine/PrefStore.h"
#include "engine/Sound.h"
#include "game/core/PlayerKeys.h"

namespace game {

class SoundManager : public engine::Component {
  QF_COMPONENT(SoundManager)
 public:
  engine::Handle<engine::AudioSource> audioSource;       // effects
  engine::Handle<engine::AudioSource> audioSourceMusic;  // music, with its track
  engine::ClipRef exit, click, error, run, lose, win, crash, cash, diamond, remove, timer;

  static inline engine::Handle<SoundManager> Instance;

  void RegisterOperations() override;
  void Awake() override;
  void Start() override;

  void MusicPlay();
  void SoundPlayClick();
  void SoundPlayRun();
  void SoundPlayExit();
  void SoundPlayCrash();
  void SoundPlayError();
  void SoundPlayCash();
  void SoundPlayWin();
  void SoundPlayLose();
  void SoundPlayDiamond();
  void SoundPlayRemove();
  void SoundPlayTimerStart();
  void SoundPlayTimerStop();

  void SetMusicVolume(float volume);

 private:
  void PlayEffect(const engine::ClipRef& clip);
  bool EffectsOn() { return soundSetting_.Get() == 1; }
  // "Sound", asked before every effect: a move plays several.
  engine::KeptPref soundSetting_{keys::kSound};
};

// The live service, or none (a scene built without one still works).
SoundManager* Sound();

}  // namespace game
