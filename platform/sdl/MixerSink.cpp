#include "platform/sdl/MixerSink.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Locks the voices against the device's callback for one change.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

MixerSink::~MixerSink() { Close(); }

bool MixerSink::Open(std::string* why) {
  if (open()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // Mono floats at our own rate: SDL turns them into whatever the device
  // takes, so the callback only adds the voices up.
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &MixerSink::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  voices_ = {};
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void MixerSink::Close() {
  if (!open()) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_ = {};
  std::lock_guard guard(pcmMutex_);
  pcm_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL MixerSink::Fill(void* self, Uint8* stream, int len) {
  static_cast<MixerSink*>(self)->MixNow(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void MixerSink::Mix(float* out, int frames) {
  DeviceLock lock(device_);
  MixNow(out, frames);
}

void MixerSink::MixNow(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) MixVoice(v, out, frames);
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void MixerSink::MixVoice(Voice& v, float* out, int frames) {
  if (!v.pcm) return;
  if (v.pcm->streamed) {
    // A looping stream runs on; one played once ends after its period.
    std::size_t run = static_cast<std::size_t>(frames);
    if (!v.loop) run = std::min(run, v.pcm->frames - std::min(v.at, v.pcm->frames));
    if (run > 0) v.stream->AddTo(out, static_cast<int>(run), v.volume);
    v.at = v.loop ? (v.at + run) % std::max<std::size_t>(v.pcm->frames, 1) : v.at + run;
    if (!v.loop && v.at >= v.pcm->frames) v.pcm = nullptr;
    return;
  }
  const std::int16_t* s = v.pcm->samples.data();
  const std::size_t n = v.pcm->samples.size();
  const float gain = v.volume / 32768.0f;
  int i = 0;
  while (i < frames) {
    if (v.at >= n) {
      if (!v.loop || n == 0) {
        v.pcm = nullptr;  // done: the voice is free again
        break;
      }
      v.at = 0;  // a looping clip runs on from its start, without a seam
    }
    const int run = static_cast<int>(std::min<std::size_t>(n - v.at, static_cast<std::size_t>(frames - i)));
    for (int k = 0; k < run; ++k) out[i + k] += static_cast<float>(s[v.at + static_cast<std::size_t>(k)]) * gain;
    i += run;
    v.at += static_cast<std::size_t>(run);
  }
}

void MixerSink::Keep(const engine::AudioClip& clip) { PcmFor(clip); }

const MixerSink::Pcm* MixerSink::PcmFor(const engine::AudioClip& clip) {
  std::lock_guard guard(pcmMutex_);
  auto it = pcm_.find(&clip);
  if (it != pcm_.end()) {
    if (it->second->name == clip.name && it->second->frames == clip.frames()) return it->second.get();
    // Another clip now lives where a freed one was: convert it afresh, once
    // no voice plays the old samples any more.
    {
      DeviceLock lock(device_);
      for (Voice& v : voices_)
        if (v.pcm == it->second.get()) v.pcm = nullptr;
    }
    pcm_.erase(it);
  }
  if (clip.sampleRate <= 0) return nullptr;
  auto pcm = std::make_unique<Pcm>();
  pcm->name = clip.name;
  if (clip.streamed() && clip.sampleRate == kRate) {
    pcm->frames = clip.frames();
    pcm->streamed = true;
    return pcm_.emplace(&clip, std::move(pcm)).first->second.get();
  }
  const std::vector<float>& samples = clip.Samples();
  if (samples.empty()) return nullptr;

  // Resampled linearly to the device's rate where the clip has another, and
  // kept as 16-bit samples: half the floats' size.
  const double step = static_cast<double>(clip.sampleRate) / kRate;
  const std::size_t n = samples.size();
  const std::size_t frames = static_cast<std::size_t>(static_cast<double>(n) / step);
  pcm->samples.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const double pos = static_cast<double>(f) * step;
    const std::size_t i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    const float a = samples[std::min(i, n - 1)];
    // A looping clip wraps to its start, so the seam stays smooth.
    const float b = samples[(i + 1) % n];
    const float v = std::clamp(static_cast<float>(a + (b - a) * frac), -1.0f, 1.0f);
    pcm->samples[f] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
  }
  pcm->frames = n;
  // The voices play our own copy from now on.
  clip.ReleaseSamples();
  return pcm_.emplace(&clip, std::move(pcm)).first->second.get();
}

MixerSink::Voice* MixerSink::FreeVoice() {
  for (Voice& v : voices_)
    if (!v.pcm) return &v;
  return nullptr;
}

void MixerSink::Start(Voice& v, const engine::AudioSource& source, const Pcm& pcm, bool own,
                      std::unique_ptr<engine::SampleStream> stream) {
  v.stream = std::move(stream);
  v.source = &source;
  v.at = 0;
  v.volume = source.volume();
  v.loop = own && source.loop();
  v.own = own;
  v.pcm = &pcm;
}

void MixerSink::OnPlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) {
  if (!open()) return;
  const Pcm* pcm = PcmFor(clip);
  if (!pcm) return;
  std::unique_ptr<engine::SampleStream> stream = pcm->streamed ? clip.OpenStream() : nullptr;
  if (pcm->streamed && !stream) return;
  // The voice's old stream, if any, goes when this lock is let go of.
  std::unique_ptr<engine::SampleStream> old;
  DeviceLock lock(device_);
  // Every voice busy: this one is left out.
  if (Voice* v = FreeVoice()) {
    old = std::move(v->stream);
    Start(*v, source, *pcm, false, std::move(stream));
  }
}

void MixerSink::OnPlay(const engine::AudioSource& source) {
  if (!open() || !source.clip) return;
  const Pcm* pcm = PcmFor(*source.clip);
  if (!pcm) return;
  std::unique_ptr<engine::SampleStream> stream = pcm->streamed ? source.clip->OpenStream() : nullptr;
  if (pcm->streamed && !stream) return;
  std::unique_ptr<engine::SampleStream> old;
  DeviceLock lock(device_);
  // Play starts the clip from its beginning, also over itself.
  Voice* voice = nullptr;
  for (Voice& v : voices_)
    if (v.pcm && v.own && v.source == &source) voice = &v;
  if (!voice) voice = FreeVoice();
  if (voice) {
    old = std::move(voice->stream);
    Start(*voice, source, *pcm, true, std::move(stream));
  }
}

void MixerSink::OnStop(const engine::AudioSource& source) {
  if (!open()) return;
  DeviceLock lock(device_);
  // Stopping a source silences what it started once, too.
  for (Voice& v : voices_)
    if (v.source == &source) v.pcm = nullptr;
}

void MixerSink::OnChange(const engine::AudioSource& source) {
  if (!open()) return;
  DeviceLock lock(device_);
  for (Voice& v : voices_) {
    if (!v.pcm || v.source != &source) continue;
    v.volume = source.volume();
    if (v.own) v.loop = source.loop();
  }
}

void MixerSink::OnGone(const engine::AudioSource& source) {
  if (!open()) return;
  DeviceLock lock(device_);
  for (Voice& v : voices_)
    if (v.source == &source) v = Voice{};
}

std::vector<MixerSink::Playing> MixerSink::NowPlaying() const {
  std::vector<Playing> out;
  DeviceLock lock(device_);
  for (const Voice& v : voices_)
    if (v.pcm) out.push_back({v.pcm->name, v.volume, v.loop});
  return out;
}

void MixerSink::Hold(bool hold) {
  if (open()) SDL_PauseAudioDevice(device_, hold ? 1 : 0);
}

}  // namespace platform::sdl
