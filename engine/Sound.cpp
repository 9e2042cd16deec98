#include "engine/Sound.h"

#include "engine/Time.h"

namespace engine {

namespace {
SoundSink* g_sink = nullptr;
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
  if (loop_ || !clip) return playing_;
  return Time::time - playStarted_ < clip->Seconds();
}

void AudioSource::OnDestroy() {
  if (g_sink) g_sink->OnGone(*this);
}

}  // namespace engine
