#pragma once
// The sound model played through SDL2_mixer: one-shots on free mixer
// channels at their source's volume, and each source's own clip (the music)
// on a channel of its own, looped without a seam when the source loops.

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Sound.h"

namespace platform::sdl {

class MixerSink : public engine::SoundSink {
 public:
  MixerSink() = default;
  ~MixerSink() override;
  MixerSink(const MixerSink&) = delete;
  MixerSink& operator=(const MixerSink&) = delete;

  // Opens the audio device; on failure the game runs silent and `why` says so.
  bool Open(std::string* why);
  bool open() const { return open_; }
  void Close();

  void OnPlayOneShot(const engine::AudioSource& channel, const engine::AudioClip& clip) override;
  void OnPlay(const engine::AudioSource& channel) override;
  void OnStop(const engine::AudioSource& channel) override;
  void OnChange(const engine::AudioSource& channel) override;
  void OnGone(const engine::AudioSource& channel) override;

 private:
  struct Converted {
    std::vector<std::uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    std::string name;         // what was converted, to tell a clip that
    std::size_t samples = 0;  // took a dead one's address from the same one
  };
  Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
  int OwnChannel(const engine::AudioSource& source);
  static int Volume(float v);

  bool open_ = false;
  int rate_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int outChannels_ = 2;
  // The game's clips live as long as it does (made once and cached), so a
  // clip's address identifies it; name and length guard against reuse.
  std::unordered_map<const engine::AudioClip*, Converted> chunks_;
  std::unordered_map<const engine::AudioSource*, int> own_;  // source -> its reserved channel
  std::unordered_map<const engine::AudioSource*, std::vector<int>> oneShots_;
  std::vector<int> freeOwn_;
};

}  // namespace platform::sdl
