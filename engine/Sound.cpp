/*
 * Makes a clip's samples when they are first needed and reports what channels do to the one
 * current sink. A clip starts from ready samples, a maker or a stream maker; Samples, frames and
 * Prepare take its mutex before MakeLocked fills the buffer, which then stays until
 * ReleaseSamples. A channel updates its own state before it tells the sink, so its state stays
 * right with no sink set.
 */
#include "engine/Sound.h"

#include <utility>

#include "engine/Time.h"

namespace engine {

namespace {
SoundSink* g_sink = nullptr;
}

AudioClip::AudioClip(std::string clipName, int rate, std::vector<float> samples)
    : name(std::move(clipName)), sampleRate(rate), samples_(std::move(samples)), frames_(samples_.size()),
      made_(true) {}

AudioClip::AudioClip(std::string clipName, int rate, Maker make)
    : name(std::move(clipName)), sampleRate(rate), make_(std::move(make)) {}

// The maker below captures this, which holds because a clip can be neither copied nor moved.
AudioClip::AudioClip(std::string clipName, int rate, std::size_t frameCount, StreamMaker stream)
    : name(std::move(clipName)), sampleRate(rate), frames_(frameCount), stream_(std::move(stream)) {
  // Whole only when asked for whole: a period from a fresh stream.
  make_ = [this] {
    std::vector<float> whole(frames_, 0.0f);
    if (auto s = stream_()) s->AddTo(whole.data(), static_cast<int>(whole.size()), 1.0f);
    return whole;
  };
}

void AudioClip::MakeLocked() const {
  if (made_) return;
  samples_ = make_ ? make_() : std::vector<float>{};
  frames_ = samples_.size();
  made_ = true;
}

const std::vector<float>& AudioClip::Samples() const {
  std::lock_guard lock(mutex_);
  MakeLocked();
  return samples_;
}

std::size_t AudioClip::frames() const {
  std::lock_guard lock(mutex_);
  // A released clip has kept its length and a streamed one was given it, so neither is rendered
  // just to be measured.
  if (!made_ && !released_ && !stream_) MakeLocked();
  return frames_;
}

bool AudioClip::made() const {
  std::lock_guard lock(mutex_);
  return made_;
}

void AudioClip::Prepare() const {
  std::lock_guard lock(mutex_);
  if (!released_ && !stream_) MakeLocked();
}

void AudioClip::ReleaseSamples() const {
  std::lock_guard lock(mutex_);
  if (!made_ || !make_) return;  // a clip given its samples cannot make them again
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<float>().swap(samples_);
  made_ = false;
  released_ = true;
}

void SetSoundSink(SoundSink* sink) { g_sink = sink; }
SoundSink* CurrentSoundSink() { return g_sink; }

void AudioSource::PlayOneShot(const ClipRef& c) {
  if (c && g_sink) g_sink->OnPlayOneShot(*this, *c);
}

void AudioSource::Play() {
  playing_ = true;
  playStarted_ = Time::time;
  if (g_sink) g_sink->OnPlay(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  if (g_sink) g_sink->OnStop(*this);
}

void AudioSource::SetVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (g_sink) g_sink->OnChange(*this);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (g_sink) g_sink->OnChange(*this);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // Without a clip there is no length to run out, so only Stop ends it. Otherwise a 2 second clip
  // started at time 10 reads as playing at 11.9 and no longer at 12, though playing_ stays set.
  if (loop_ || !clip) return playing_;
  return Time::time - playStarted_ < clip->Seconds();
}

void AudioSource::OnDestroy() {
  if (g_sink) g_sink->OnGone(*this);
}

}  // namespace engine
