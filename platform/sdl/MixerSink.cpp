#include "platform/sdl/MixerSink.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sdl {

namespace {
constexpr int kOwnChannels = 4;   // sources playing their own clip (the music)
constexpr int kAllChannels = 28;  // the rest take the one-shots
}  // namespace

MixerSink::~MixerSink() { Close(); }

bool MixerSink::Open(std::string* why) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (why) *why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) == 0 || (format != AUDIO_S16SYS && format != AUDIO_F32SYS)) {
    if (why) *why = "the audio device offers no format we can feed";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = freq;
  format_ = format;
  outChannels_ = std::max(1, channels);
  Mix_AllocateChannels(kAllChannels);
  Mix_ReserveChannels(kOwnChannels);
  freeOwn_.clear();
  for (int i = kOwnChannels - 1; i >= 0; --i) freeOwn_.push_back(i);
  open_ = true;
  return true;
}

void MixerSink::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  own_.clear();
  oneShots_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

int MixerSink::Volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* MixerSink::ChunkFor(const engine::AudioClip& clip) {
  auto it = chunks_.find(&clip);
  if (it != chunks_.end()) {
    if (it->second.name == clip.name && it->second.samples == clip.frames()) return it->second.chunk;
    // Another clip now lives where a freed one was: convert it afresh, once
    // nothing plays the old chunk any more.
    for (int ch = 0; ch < kAllChannels; ++ch)
      if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  if (clip.sampleRate <= 0) return nullptr;
  const std::vector<float>& samples = clip.Samples();
  if (samples.empty()) return nullptr;

  // Resample linearly to the device rate and spread to its channels.
  const double step = static_cast<double>(clip.sampleRate) / rate_;
  const std::size_t frames = static_cast<std::size_t>(static_cast<double>(samples.size()) / step);
  const std::size_t bytesPerSample = format_ == AUDIO_F32SYS ? 4 : 2;
  Converted c;
  c.bytes.resize(frames * static_cast<std::size_t>(outChannels_) * bytesPerSample);
  std::uint8_t* out = c.bytes.data();
  const std::size_t n = samples.size();
  for (std::size_t f = 0; f < frames; ++f) {
    double pos = static_cast<double>(f) * step;
    std::size_t i = static_cast<std::size_t>(pos);
    double frac = pos - static_cast<double>(i);
    float a = samples[std::min(i, n - 1)];
    // A looping clip wraps to its start, so the seam stays smooth.
    float b = samples[(i + 1) % n];
    float v = std::clamp(static_cast<float>(a + (b - a) * frac), -1.0f, 1.0f);
    for (int ch = 0; ch < outChannels_; ++ch) {
      if (format_ == AUDIO_F32SYS) {
        std::memcpy(out, &v, 4);
        out += 4;
      } else {
        auto s = static_cast<Sint16>(std::lround(v * 32767.0f));
        std::memcpy(out, &s, 2);
        out += 2;
      }
    }
  }
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  c.name = clip.name;
  c.samples = n;
  // The mixer plays its own copy from now on.
  clip.ReleaseSamples();
  Mix_Chunk* chunk = c.chunk;
  chunks_.emplace(&clip, std::move(c));
  return chunk;
}

void MixerSink::OnPlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) {
  if (!open_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, 0);
  if (ch < 0) return;  // every channel busy: this one is left out
  Mix_Volume(ch, Volume(source.volume()));
  auto& list = oneShots_[&source];
  std::erase_if(list, [](int c) { return Mix_Playing(c) == 0; });
  list.push_back(ch);
}

int MixerSink::OwnChannel(const engine::AudioSource& source) {
  if (auto it = own_.find(&source); it != own_.end()) return it->second;
  if (freeOwn_.empty()) return -1;
  int ch = freeOwn_.back();
  freeOwn_.pop_back();
  own_[&source] = ch;
  return ch;
}

void MixerSink::OnPlay(const engine::AudioSource& source) {
  if (!open_ || !source.clip) return;
  Mix_Chunk* chunk = ChunkFor(*source.clip);
  int ch = OwnChannel(source);
  if (!chunk || ch < 0) return;
  // Play starts the clip from its beginning, also over itself.
  Mix_HaltChannel(ch);
  Mix_Volume(ch, Volume(source.volume()));
  Mix_PlayChannel(ch, chunk, source.loop() ? -1 : 0);
}

void MixerSink::OnStop(const engine::AudioSource& source) {
  if (!open_) return;
  if (auto it = own_.find(&source); it != own_.end()) Mix_HaltChannel(it->second);
  // Stopping a source silences what it started once, too.
  if (auto it = oneShots_.find(&source); it != oneShots_.end()) {
    for (int ch : it->second) Mix_HaltChannel(ch);
    oneShots_.erase(it);
  }
}

void MixerSink::OnChange(const engine::AudioSource& source) {
  if (!open_) return;
  int v = Volume(source.volume());
  if (auto it = own_.find(&source); it != own_.end()) Mix_Volume(it->second, v);
  if (auto it = oneShots_.find(&source); it != oneShots_.end())
    for (int ch : it->second)
      if (Mix_Playing(ch)) Mix_Volume(ch, v);
}

void MixerSink::OnGone(const engine::AudioSource& source) {
  if (!open_) return;
  if (auto it = own_.find(&source); it != own_.end()) {
    Mix_HaltChannel(it->second);
    freeOwn_.push_back(it->second);
    own_.erase(it);
  }
  oneShots_.erase(&source);
}

}  // namespace platform::sdl
