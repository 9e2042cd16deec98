#pragma once
// The sound model played through SDL's own audio device: the game's clips,
// kept as 16-bit mono samples (the music, a streamed clip, made block by
// block as it plays), mixed in the device's callback. One-shots take
// a free voice at their source's volume; each source's own clip (the music)
// has a voice of its own, looped without a seam when the source loops. Plain
// SDL2 audio, no thread of our own: the browser build's SDL runs the same
// callback on its page.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Sound.h"

namespace platform::sdl {

class MixerSink : public engine::SoundSink {
 public:
  static constexpr int kRate = 44100;

  MixerSink() = default;
  ~MixerSink() override;
  MixerSink(const MixerSink&) = delete;
  MixerSink& operator=(const MixerSink&) = delete;

  // Opens the audio device; on failure the game runs silent and `why` says so.
  bool Open(std::string* why);
  bool open() const { return device_ != 0; }
  void Close();

  void OnPlayOneShot(const engine::AudioSource& channel, const engine::AudioClip& clip) override;
  void OnPlay(const engine::AudioSource& channel) override;
  void OnStop(const engine::AudioSource& channel) override;
  void OnChange(const engine::AudioSource& channel) override;
  void OnGone(const engine::AudioSource& channel) override;

  // What the voices play now, for tests: the clip's name, volume and loop.
  struct Playing {
    std::string clip;
    float volume = 0;
    bool loop = false;
  };
  std::vector<Playing> NowPlaying() const;
  // Converts a made clip to the sink's own 16-bit samples now and lets the
  // clip's floats go, rather than when it first plays: the clips wait at
  // half the size. Safe from a thread of its own.
  void Keep(const engine::AudioClip& clip);
  // Holds the device still (the voices keep their places) or lets it run.
  void Hold(bool hold);
  // The next `frames` samples of the mix, as the device's callback takes them.
  void Mix(float* out, int frames);

 private:
  struct Pcm {
    std::vector<std::int16_t> samples;
    std::string name;         // what was converted, to tell a clip that
    std::size_t frames = 0;   // took a dead one's address from the same one
    bool streamed = false;    // no samples kept: each voice opens a stream
  };
  struct Voice {
    const engine::AudioSource* source = nullptr;
    const Pcm* pcm = nullptr;  // null: the voice is free
    std::size_t at = 0;
    float volume = 1;
    bool loop = false;
    bool own = false;  // the source's own clip, not a one-shot
    // A streamed clip's samples, made block by block in the callback. A
    // voice that ends keeps its stream until the main thread reuses the
    // voice, so the callback frees nothing.
    std::unique_ptr<engine::SampleStream> stream;
  };
  static void SDLCALL Fill(void* self, Uint8* stream, int len);
  void MixNow(float* out, int frames);
  const Pcm* PcmFor(const engine::AudioClip& clip);
  Voice* FreeVoice();
  void Start(Voice& v, const engine::AudioSource& source, const Pcm& pcm, bool own,
             std::unique_ptr<engine::SampleStream> stream);
  static void MixVoice(Voice& v, float* out, int frames);

  SDL_AudioDeviceID device_ = 0;
  // The game's clips live as long as it does (made once and cached), so a
  // clip's address identifies it; name and length guard against reuse.
  // Found and added under pcmMutex_ (the clip maker keeps clips from its own
  // thread); an entry stays where it is while the game lives.
  std::unordered_map<const engine::AudioClip*, std::unique_ptr<Pcm>> pcm_;
  std::mutex pcmMutex_;
  // Changed on the main thread under the device's lock, read by the callback.
  std::array<Voice, 32> voices_{};
};

}  // namespace platform::sdl
