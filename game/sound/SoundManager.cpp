/*
 * Keeps one sound component serving the whole run and plays effects and music through two separate
 * sources. Awake settles which copy serves, then Start looks up the effect source and schedules
 * the music. Effects check the player's sound setting each time they are asked for, while the
 * music setting is read when MusicPlay runs.
 */
#include "game/sound/SoundManager.h"

#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/PlayerKeys.h"

namespace game {

SoundManager* Sound() { return SoundManager::Instance.get(); }

void SoundManager::RegisterOperations() {
  // Start asks for MusicPlay by this text through Invoke, so the two spellings must stay the same.
  Expose("MusicPlay", &SoundManager::MusicPlay);
  Expose("SoundPlayClick", &SoundManager::SoundPlayClick);
  Expose("SoundPlayRun", &SoundManager::SoundPlayRun);
  Expose("SoundPlayExit", &SoundManager::SoundPlayExit);
  Expose("SoundPlayCrash", &SoundManager::SoundPlayCrash);
  Expose("SoundPlayError", &SoundManager::SoundPlayError);
  Expose("SoundPlayCash", &SoundManager::SoundPlayCash);
  Expose("SoundPlayWin", &SoundManager::SoundPlayWin);
  Expose("SoundPlayLose", &SoundManager::SoundPlayLose);
  Expose("SoundPlayDiamond", &SoundManager::SoundPlayDiamond);
  Expose("SoundPlayRemove", &SoundManager::SoundPlayRemove);
  Expose("SoundPlayTimerStart", &SoundManager::SoundPlayTimerStart);
  Expose("SoundPlayTimerStop", &SoundManager::SoundPlayTimerStop);
}

void SoundManager::Awake() {
  // Every scene may carry its own copy so it also works when opened first;
  // the first one created serves the whole run.
  if (!Instance.alive()) {
    Instance = this;
  } else {
    engine::W().Destroy(gameObject());
  }
  engine::W().DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource) audioSource->SetVolume(1);
  if (audioSourceMusic) audioSourceMusic->SetVolume(1);
  // Only the call is scheduled here: the music setting is read when MusicPlay runs, so a change
  // made during the delay still counts.
  Invoke("MusicPlay", 3);
}

void SoundManager::MusicPlay() {
  if (!audioSourceMusic) return;
  // A key that was never stored counts as 1, so music is on by default; any other value stops it.
  // Calling this again after the setting changes applies the new value.
  if (engine::Prefs().GetInt(keys::kMusic, 1) == 1) {
    audioSourceMusic->Play();
  } else {
    audioSourceMusic->Stop();
  }
}

void SoundManager::SetMusicVolume(float volume) {
  if (audioSourceMusic) audioSourceMusic->SetVolume(volume);
}

void SoundManager::PlayEffect(const engine::ClipRef& clip) {
  // With the setting off or no live source, the effect is dropped, not kept for later.
  if (!EffectsOn()) return;
  if (engine::AudioSource* channel = audioSource.get()) channel->PlayOneShot(clip);
}

void SoundManager::SoundPlayClick() { PlayEffect(click); }
void SoundManager::SoundPlayRun() { PlayEffect(run); }
void SoundManager::SoundPlayExit() { PlayEffect(exit); }
void SoundManager::SoundPlayCrash() { PlayEffect(crash); }
void SoundManager::SoundPlayError() { PlayEffect(error); }
void SoundManager::SoundPlayCash() { PlayEffect(cash); }
void SoundManager::SoundPlayWin() { PlayEffect(win); }
void SoundManager::SoundPlayLose() { PlayEffect(lose); }
void SoundManager::SoundPlayDiamond() { PlayEffect(diamond); }
void SoundManager::SoundPlayRemove() { PlayEffect(remove); }

void SoundManager::SoundPlayTimerStart() {
  if (!EffectsOn() || !audioSource) return;
  audioSource->PlayOneShot(timer);
  audioSource->SetLoop(true);
}

void SoundManager::SoundPlayTimerStop() {
  if (!EffectsOn() || !audioSource) return;
  audioSource->Stop();
  audioSource->SetLoop(false);
}

}  // namespace game
