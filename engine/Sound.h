#pragma once
// Clips and channels. What plays goes to a sink: the mixer on the desktop,
// a recorder in tests and in the driver.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1 .. 1
  float Seconds() const { return samples.empty() ? 0 : static_cast<float>(samples.size()) / sampleRate; }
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
class AudioSource : public Component {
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
