#pragma once
// Clips and channels. What plays goes to a sink: the mixer on the desktop,
// a recorder in tests and in the driver.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

// The samples of a clip too long to keep (the music), made as they play:
// each voice playing the clip has a stream of its own, which runs on past the
// clip's end as its loop would, without a seam.
class SampleStream {
 public:
  virtual ~SampleStream() = default;
  // Adds the next `frames` samples, times `gain`, into `out`. Called from
  // the audio device's callback: allocates nothing and takes no lock.
  virtual void AddTo(float* out, int frames, float gain) = 0;
};

// A clip's samples may be made when they are first wanted instead of when
// the clip is made: a maker runs once, on whichever thread needs the samples
// first (a worker at launch, or the sink on first play). Once a sink holds
// its own copy it lets the samples go; they are made again if asked for.
class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;
  using StreamMaker = std::function<std::unique_ptr<SampleStream>()>;
  AudioClip() = default;
  AudioClip(std::string clipName, int rate, std::vector<float> samples);
  AudioClip(std::string clipName, int rate, Maker make);
  // A streamed clip of `frameCount` samples (one period of its loop).
  AudioClip(std::string clipName, int rate, std::size_t frameCount, StreamMaker stream);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;
  int sampleRate = 44100;

  // Mono, -1 .. 1; made now if they are not, waiting for a maker already at
  // work on another thread. The reference holds until ReleaseSamples.
  const std::vector<float>& Samples() const;
  std::size_t frames() const;
  float Seconds() const { return sampleRate <= 0 ? 0 : static_cast<float>(frames()) / static_cast<float>(sampleRate); }
  bool made() const;
  // Makes the samples unless they are made or already let go of.
  void Prepare() const;
  // The sink has its own copy: the samples are freed, the length is kept.
  void ReleaseSamples() const;
  // A streamed clip is made as it plays (a sink opens a stream per voice);
  // Samples() of one renders a whole period, for whoever asks for it whole.
  bool streamed() const { return static_cast<bool>(stream_); }
  std::unique_ptr<SampleStream> OpenStream() const { return stream_ ? stream_() : nullptr; }

 private:
  void MakeLocked() const;
  mutable std::mutex mutex_;
  mutable std::vector<float> samples_;
  mutable std::size_t frames_ = 0;
  mutable bool made_ = false;
  mutable bool released_ = false;
  Maker make_;
  StreamMaker stream_;
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource;

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void OnPlayOneShot(const AudioSource& channel, const AudioClip& clip) = 0;
  virtual void OnPlay(const AudioSource& channel) = 0;
  virtual void OnStop(const AudioSource& channel) = 0;
  virtual void OnChange(const AudioSource& /*channel*/) {}  // volume or loop changed
  virtual void OnGone(const AudioSource& /*channel*/) {}
};

void SetSoundSink(SoundSink* sink);
SoundSink* CurrentSoundSink();

// A channel: plays a clip once over what is playing, or plays, stops and
// loops its own clip, at a volume.
class AudioSource final : public Component {
  QF_COMPONENT(AudioSource)
 public:
  ClipRef clip;

  void PlayOneShot(const ClipRef& c);
  void Play();
  void Stop();
  void SetVolume(float v);
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  bool loop() const { return loop_; }
  // Playing its own clip; follows the clip's length unless looping.
  bool isPlaying() const;
  double playStarted() const { return playStarted_; }

  void OnDestroy() override;

 private:
  float volume_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  double playStarted_ = 0;
};

// Keeps what played, for tests and the driver's dump.
class RecordingSink : public SoundSink {
 public:
  std::vector<std::string> effects;  // one-shot clip names in order
  void OnPlayOneShot(const AudioSource&, const AudioClip& clip) override { effects.push_back(clip.name); }
  void OnPlay(const AudioSource&) override {}
  void OnStop(const AudioSource&) override {}
};

}  // namespace engine
