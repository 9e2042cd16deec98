#include "game/sound/SoundClips.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every sound of the game is made here from a few oscillators and envelopes,
// so the game ships no sound files. The effects share one soft, bell-like
// voice and a major-pentatonic palette, so they sit together with the music.

namespace game {

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

double Hz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// A sine by recurrence: two multiply-adds a sample, no sin() per sample.
struct SineOsc {
  double k, s1, s2;
  SineOsc(double freq, double phase = 0) {
    double w = kTau * freq / kRate;
    k = 2 * std::cos(w);
    s1 = std::sin(phase - w);
    s2 = std::sin(phase - 2 * w);
  }
  double Next() {
    double s = k * s1 - s2;
    s2 = s1;
    s1 = s;
    return s;
  }
};

// Cheap, repeatable noise for the breathy parts.
struct Noise {
  std::uint32_t state = 0x9e3779b9u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

double FastExpNeg(double x);

// One-pole low-pass, for taking the edge off noise.
struct LowPass {
  double a, y = 0;
  explicit LowPass(double cutoff) : a(1 - std::exp(-kTau * cutoff / kRate)) {}
  void Set(double cutoff) { a = 1 - FastExpNeg(kTau * cutoff / kRate); }
  double Run(double x) { return y += a * (x - y); }
};

// Table forms of sin and exp: the clips are made at start, and the libm
// calls per sample were most of that time.
struct Tables {
  static constexpr int kSin = 4096;
  static constexpr int kExp = 4096;
  static constexpr double kExpRange = 24.0;
  std::array<float, kSin + 1> sin{};
  std::array<float, kExp + 1> exp{};
  Tables() {
    for (int i = 0; i <= kSin; ++i) sin[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTau * i / kSin));
    for (int i = 0; i <= kExp; ++i)
      exp[static_cast<std::size_t>(i)] = static_cast<float>(std::exp(-kExpRange * i / kExp));
  }
};
const Tables& T() {
  static const Tables t;
  return t;
}

// sin(phase) for any phase in radians.
double FastSin(double phase) {
  double x = phase / kTau;
  x -= std::floor(x);
  double f = x * Tables::kSin;
  int i = static_cast<int>(f);
  double r = f - i;
  const auto& t = T().sin;
  return t[static_cast<std::size_t>(i)] + (t[static_cast<std::size_t>(i) + 1] - t[static_cast<std::size_t>(i)]) * r;
}

// exp(-x) for x >= 0.
double FastExpNeg(double x) {
  if (x <= 0) return 1;
  if (x >= Tables::kExpRange) return 0;
  double f = x / Tables::kExpRange * Tables::kExp;
  int i = static_cast<int>(f);
  double r = f - i;
  const auto& t = T().exp;
  return t[static_cast<std::size_t>(i)] + (t[static_cast<std::size_t>(i) + 1] - t[static_cast<std::size_t>(i)]) * r;
}

// Attack then exponential decay; the attack keeps every onset free of clicks.
double Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return FastExpNeg((t - attack) / decay);
}

// A short fade at the end of a clip so that a cut-off tail never clicks.
void FadeTail(std::vector<float>& s, double seconds = 0.01) {
  int n = std::min<int>(Samples(seconds), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / n;
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m <= 0) return;
  float g = peak / m;
  for (float& v : s) v *= g;
}

// A bell-ish pluck: the fundamental with a bright, quickly fading partial.
// The decay runs by a constant factor a sample, so no exp() per sample.
std::vector<float> BellNote(int note, double length, double decay, double brightness) {
  double f = Hz(note);
  SineOsc a(f), b(f * 2.0), c(f * 3.01);
  const int n = Samples(length);
  const int attack = Samples(0.004);
  const int release = Samples(0.02);
  const double k = std::exp(-1.0 / (decay * kRate));
  std::vector<float> out(static_cast<std::size_t>(n));
  double fall = 1;
  for (int i = 0; i < n; ++i) {
    double e = i < attack ? static_cast<double>(i) / attack : fall;
    if (i >= attack) fall *= k;
    double e2 = e * e;
    double v = a.Next() * e + b.Next() * e2 * brightness + c.Next() * e2 * e * brightness * 0.4;
    // Release the last 20 ms so a cut note ends on silence.
    double rel = std::min(1.0, static_cast<double>(n - i) / release);
    out[static_cast<std::size_t>(i)] = static_cast<float>(v * rel);
  }
  return out;
}

// Adds `part` into `out` from `start` seconds on; with `wrap`, what runs past
// the end comes round to the start, so a loop's tails ring into its start.
void AddAt(std::vector<float>& out, const std::vector<float>& part, double start, double gain, bool wrap) {
  const std::size_t size = out.size();
  const std::size_t first = static_cast<std::size_t>(Samples(start));
  if (first >= size && !wrap) return;
  const std::size_t at = first % std::max<std::size_t>(size, 1);
  const auto g = static_cast<float>(gain);
  // Two plain runs, before and after the wrap, so the loops stay simple.
  const std::size_t head = std::min(part.size(), size - at);
  float* dst = out.data() + at;
  for (std::size_t i = 0; i < head; ++i) dst[i] += part[i] * g;
  if (!wrap) return;
  const std::size_t tail = std::min(part.size() - head, size);
  for (std::size_t i = 0; i < tail; ++i) out[i] += part[head + i] * g;
}

void Bell(std::vector<float>& out, double start, int note, double length, double gain, double decay,
          bool wrap = false, double brightness = 0.35) {
  AddAt(out, BellNote(note, length, decay, brightness), start, gain, wrap);
}

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(Samples(seconds)), 0); }

// --- the effects ---------------------------------------------------------

// A soft wooden tap: short enough to sit under fast tapping.
std::vector<float> MakeClick() {
  auto s = Silence(0.07);
  SineOsc body(1250), knock(2600);
  Noise noise;
  LowPass lp(5000);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = body.Next() * Env(t, 0.001, 0.012) + knock.Next() * Env(t, 0.0005, 0.004) * 0.4 +
               lp.Run(noise.Next()) * Env(t, 0.0005, 0.003) * 0.3;
    s[i] = static_cast<float>(v);
  }
  FadeTail(s);
  Normalize(s, 0.55f);
  return s;
}

// Two low, rounded "nope" tones, the second a step lower.
std::vector<float> MakeError() {
  auto s = Silence(0.32);
  const std::array<std::pair<double, double>, 2> tones{{{0.0, 233.08}, {0.13, 196.0}}};
  for (auto [at, f] : tones) {
    SineOsc a(f), b(f * 2), c(f * 3);
    int first = Samples(at);
    int n = Samples(0.17);
    for (int i = 0; i < n && first + i < static_cast<int>(s.size()); ++i) {
      double t = static_cast<double>(i) / kRate;
      double e = Env(t, 0.006, 0.06) * std::min(1.0, (n - i) / (0.015 * kRate));
      // Odd-heavy partials give a soft buzz without a harsh square wave.
      s[static_cast<std::size_t>(first + i)] += static_cast<float>((a.Next() + 0.25 * b.Next() + 0.3 * c.Next()) * e);
    }
  }
  FadeTail(s);
  Normalize(s, 0.5f);
  return s;
}

// A quick rising whoosh as the figures start to slide.
std::vector<float> MakeRun() {
  auto s = Silence(0.26);
  Noise noise;
  LowPass lp1(400), lp2(400);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double cutoff = 500 + 3500 * t / 0.26;
    lp1.Set(cutoff);
    lp2.Set(cutoff);
    double band = lp1.Run(noise.Next()) - lp2.Run(lp1.y) * 0.6;  // a little body below the hiss
    phase += kTau * (180 + 260 * t / 0.26) / kRate;
    double e = FastSin(3.141592653589793 * t / 0.26);
    s[i] = static_cast<float>((band * 0.9 + FastSin(phase) * 0.18) * e * e);
  }
  FadeTail(s);
  Normalize(s, 0.45f);
  return s;
}

// A bright three-note arpeggio upward: a figure is home.
std::vector<float> MakeExit() {
  auto s = Silence(0.7);
  Bell(s, 0.00, 84, 0.6, 0.5, 0.18);  // C6
  Bell(s, 0.06, 88, 0.6, 0.5, 0.2);   // E6
  Bell(s, 0.12, 91, 0.58, 0.6, 0.25); // G6
  FadeTail(s);
  Normalize(s, 0.55f);
  return s;
}

// A gentle falling phrase with a slow vibrato.
std::vector<float> MakeLose() {
  auto s = Silence(1.5);
  const std::array<std::pair<double, int>, 4> notes{{{0.0, 67}, {0.22, 65}, {0.44, 62}, {0.70, 59}}};
  for (auto [at, note] : notes) {
    double f = Hz(note);
    int first = Samples(at);
    double len = note == 59 ? 0.8 : 0.3;
    int n = Samples(len);
    double phase = 0, phase2 = 0;
    for (int i = 0; i < n && first + i < static_cast<int>(s.size()); ++i) {
      double t = static_cast<double>(i) / kRate;
      double vib = 1 + 0.006 * FastSin(kTau * 5 * t) * std::min(1.0, t / 0.2);
      phase += kTau * f * vib / kRate;
      phase2 += kTau * f * 2 * vib / kRate;
      double e = Env(t, 0.02, note == 59 ? 0.35 : 0.14) * std::min(1.0, (n - i) / (0.03 * kRate));
      s[static_cast<std::size_t>(first + i)] += static_cast<float>((FastSin(phase) + 0.2 * FastSin(phase2)) * e);
    }
  }
  FadeTail(s);
  Normalize(s, 0.5f);
  return s;
}

// A major arpeggio that lands on a held chord with a sparkle on top.
std::vector<float> MakeWin() {
  auto s = Silence(1.8);
  Bell(s, 0.00, 72, 0.5, 0.45, 0.2);   // C5
  Bell(s, 0.10, 76, 0.5, 0.45, 0.2);   // E5
  Bell(s, 0.20, 79, 0.5, 0.45, 0.2);   // G5
  Bell(s, 0.32, 84, 1.45, 0.6, 0.55);  // C6, held
  Bell(s, 0.32, 76, 1.45, 0.3, 0.6);   // E5 under it
  Bell(s, 0.32, 67, 1.45, 0.3, 0.7);   // G4 under it
  Bell(s, 0.50, 96, 0.8, 0.12, 0.2, false, 0.8);   // sparkle C7
  Bell(s, 0.62, 100, 0.8, 0.10, 0.2, false, 0.8);  // sparkle E7
  FadeTail(s, 0.05);
  Normalize(s, 0.6f);
  return s;
}

// A falling tone over a burst of filtered noise: the crash's thump and the
// remove's pop differ only in their numbers.
struct Drop {
  double seconds;
  double baseHz, sweepHz, sweepTime;      // pitch: base + sweep falling away
  double toneAttack, toneDecay;
  double cutoffHz, cutoffSweepHz, cutoffSweepTime;  // noise filter; no sweep keeps it still
  double noiseAttack, noiseDecay, noiseGain;
};

std::vector<float> MakeDrop(const Drop& d) {
  auto s = Silence(d.seconds);
  Noise noise;
  LowPass lp(d.cutoffHz + d.cutoffSweepHz);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = d.baseHz + d.sweepHz * FastExpNeg(t / d.sweepTime);
    phase += kTau * f / kRate;
    if (d.cutoffSweepHz != 0) lp.Set(d.cutoffHz + d.cutoffSweepHz * FastExpNeg(t / d.cutoffSweepTime));
    double v = FastSin(phase) * Env(t, d.toneAttack, d.toneDecay) +
               lp.Run(noise.Next()) * Env(t, d.noiseAttack, d.noiseDecay) * d.noiseGain;
    s[i] = static_cast<float>(v);
  }
  return s;
}

// A thump with a crumble of noise.
std::vector<float> MakeCrash() {
  auto s = MakeDrop({.seconds = 0.5, .baseHz = 40, .sweepHz = 110, .sweepTime = 0.05, .toneAttack = 0.002,
                     .toneDecay = 0.12, .cutoffHz = 300, .cutoffSweepHz = 2500, .cutoffSweepTime = 0.08,
                     .noiseAttack = 0.001, .noiseDecay = 0.09, .noiseGain = 1.2});
  FadeTail(s, 0.03);
  Normalize(s, 0.6f);
  return s;
}

// The coin: a short note and a higher ringing one.
std::vector<float> MakeCash() {
  auto s = Silence(0.55);
  Bell(s, 0.00, 83, 0.09, 0.5, 0.05, false, 0.6);  // B5
  Bell(s, 0.07, 88, 0.48, 0.6, 0.16, false, 0.6);  // E6
  FadeTail(s);
  Normalize(s, 0.5f);
  return s;
}

// A shimmering high cluster, slightly detuned against itself.
std::vector<float> MakeDiamond() {
  auto s = Silence(0.9);
  Bell(s, 0.00, 88, 0.85, 0.35, 0.3, false, 0.5);  // E6
  Bell(s, 0.05, 95, 0.8, 0.3, 0.28, false, 0.5);   // B6
  Bell(s, 0.10, 100, 0.75, 0.25, 0.25, false, 0.5);  // E7
  // A tremolo gives the glint.
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    s[i] *= static_cast<float>(1 - 0.25 * (0.5 + 0.5 * FastSin(kTau * 14 * t)));
  }
  FadeTail(s);
  Normalize(s, 0.5f);
  return s;
}

// A soft pop falling away.
std::vector<float> MakeRemove() {
  auto s = MakeDrop({.seconds = 0.22, .baseHz = 150, .sweepHz = 650, .sweepTime = 0.04, .toneAttack = 0.002,
                     .toneDecay = 0.05, .cutoffHz = 2500, .cutoffSweepHz = 0, .cutoffSweepTime = 1,
                     .noiseAttack = 0.001, .noiseDecay = 0.02, .noiseGain = 0.5});
  FadeTail(s);
  Normalize(s, 0.5f);
  return s;
}

// Tick and tock, one second long, so that it can loop as a clock.
std::vector<float> MakeTimer() {
  auto s = Silence(1.0);
  const std::array<std::pair<double, double>, 2> ticks{{{0.0, 1900}, {0.5, 1400}}};
  for (auto [at, f] : ticks) {
    SineOsc a(f), b(f * 1.5);
    int first = Samples(at);
    int n = Samples(0.06);
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kRate;
      double e = Env(t, 0.0008, 0.01);
      s[static_cast<std::size_t>(first + i)] += static_cast<float>((a.Next() + 0.3 * b.Next()) * e);
    }
  }
  Normalize(s, 0.4f);
  return s;
}

// --- the music -----------------------------------------------------------

// Eight bars at 84 beats a minute over Cmaj7 - Am7 - Fmaj7 - G6, twice: a
// warm pad, a round bass and a sparse bell melody. The loop (23 s) is never
// kept whole: a stream makes it as it plays, block by block, each part a few
// oscillators started at its place in the loop. Whatever rings past the end
// of the loop rings on into its next round, and a stream begins as in the
// middle of the loop's rounds, with the tails of the round before, so the
// loop has no seam and its first round sounds like every other.
namespace music {

constexpr double kBeat = 60.0 / 84.0;
constexpr int kBars = 8;
// The loop peaks at 0.34, under the effects, which peak near 0.5 to 0.6:
// the parts' own peak, measured once over a whole round (the test of the
// music measures it again).
constexpr double kGain = 0.34 / 0.5522;

enum class Kind : std::uint8_t { Pad, Bass, Bell };

struct Part {
  int start = 0;   // samples into the loop
  int length = 0;  // samples
  Kind kind = Kind::Bell;
  int chord = 0;  // Pad: which chord
  int note = 0;   // Bass, Bell: MIDI note
  double gain = 1, decay = 0, brightness = 0;  // Bell
};

constexpr std::array<std::array<int, 4>, 4> kChords{{
    {{60, 64, 67, 71}},  // Cmaj7
    {{57, 60, 64, 67}},  // Am7
    {{53, 57, 60, 64}},  // Fmaj7
    {{55, 59, 62, 64}},  // G6
}};
constexpr std::array<int, 4> kRoots{{36, 33, 29, 31}};
// The C major pentatonic, one phrase per four bars, in eighth notes; 0 rests.
constexpr std::array<int, 64> kMelody{{
    76, 0, 79, 0, 84, 0, 83, 79,   76, 0, 0, 0, 74, 0, 76, 0,
    72, 0, 76, 0, 79, 0, 76, 0,    74, 0, 0, 72, 74, 0, 0, 0,
    76, 0, 79, 0, 84, 0, 86, 0,    88, 0, 86, 84, 81, 0, 0, 0,
    81, 0, 79, 0, 76, 0, 74, 0,    74, 0, 76, 0, 79, 0, 0, 0,
}};

int Period() { return Samples(kBars * 4 * kBeat); }

// Every part of one round, by where it starts.
const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = [] {
    std::vector<Part> out;
    const int period = Period();
    auto add = [&](Part p, double at) {
      p.start = Samples(at) % period;
      out.push_back(p);
    };
    // Pad: each chord swells in and out over its bar, overlapping the next.
    for (int bar = 0; bar < kBars; ++bar) {
      Part pad;
      pad.kind = Kind::Pad;
      pad.chord = bar % 4;
      pad.length = Samples(4 * kBeat * 1.25);
      add(pad, bar * 4 * kBeat);
    }
    // Bass: root on beat one, fifth on beat three, soft and round.
    for (int bar = 0; bar < kBars; ++bar)
      for (int half = 0; half < 2; ++half) {
        Part bass;
        bass.kind = Kind::Bass;
        bass.note = kRoots[static_cast<std::size_t>(bar % 4)] + (half == 0 ? 0 : 7);
        bass.length = Samples(2 * kBeat);
        add(bass, (bar * 4 + half * 2) * kBeat);
      }
    // The melody's bells, each with a quiet high echo a dotted quarter later.
    for (std::size_t i = 0; i < kMelody.size(); ++i) {
      if (kMelody[i] == 0) continue;
      const double at = static_cast<double>(i) * kBeat * 0.5;
      add({0, Samples(1.6), Kind::Bell, 0, kMelody[i], 0.16, 0.45, 0.25}, at);
      add({0, Samples(0.9), Kind::Bell, 0, kMelody[i] + 12, 0.035, 0.3, 0.2}, at + kBeat * 1.5);
    }
    std::stable_sort(out.begin(), out.end(), [](const Part& x, const Part& y) { return x.start < y.start; });
    return out;
  }();
  return parts;
}

// One part sounding: its oscillators by recurrence, started at any age.
struct Voice {
  static constexpr int kOscs = 8;
  const Part* part = nullptr;  // null: free
  int age = 0;
  int oscs = 0;
  std::array<double, kOscs> k{}, s1{}, s2{};
  SineOsc swell{0};
  double fall = 1, fallStep = 1;
  int attack = 1, release = 1;

  void Osc(int i, double freq, double phase) {
    const SineOsc o(freq, phase + kTau * freq / kRate * age);
    k[static_cast<std::size_t>(i)] = o.k;
    s1[static_cast<std::size_t>(i)] = o.s1;
    s2[static_cast<std::size_t>(i)] = o.s2;
  }

  void Begin(const Part& p, int startAge) {
    part = &p;
    age = startAge;
    switch (p.kind) {
      case Kind::Pad:
        // Two slightly detuned sines per note make the pad breathe, under a
        // sine-squared swell.
        oscs = 8;
        for (int v = 0; v < 8; ++v)
          Osc(v, Hz(kChords[static_cast<std::size_t>(p.chord)][static_cast<std::size_t>(v / 2)]) *
                     (v % 2 == 0 ? 0.998 : 1.002),
              (v % 2 == 0 ? 0.3 : 1.1) * static_cast<double>(v / 2));
        swell = SineOsc(0.5 * kRate / p.length, kTau * (0.5 * kRate / p.length) / kRate * age);
        break;
      case Kind::Bass:
        oscs = 2;
        Osc(0, Hz(p.note), 0);
        Osc(1, Hz(p.note) * 2, 0);
        attack = Samples(0.015);
        fallStep = std::exp(-1.0 / (0.6 * kRate));
        release = static_cast<int>(0.05 * kRate);
        break;
      case Kind::Bell:
        // A bright, quickly fading partial over the fundamental.
        oscs = 3;
        Osc(0, Hz(p.note), 0);
        Osc(1, Hz(p.note) * 2.0, 0);
        Osc(2, Hz(p.note) * 3.01, 0);
        attack = Samples(0.004);
        release = Samples(0.02);
        fallStep = std::exp(-1.0 / (p.decay * kRate));
        break;
    }
    fall = age > attack ? std::pow(fallStep, age - attack) : 1.0;
  }

  // The envelope at this age: a linear attack, then a fall by a constant
  // factor a sample.
  double Envelope() {
    if (age < attack) return static_cast<double>(age) / attack;
    const double e = fall;
    fall *= fallStep;
    return e;
  }

  // Adds `n` samples times `gain`; false once the part is over.
  bool AddTo(float* out, int n, double gain) {
    n = std::min(n, part->length - age);
    for (int i = 0; i < n; ++i, ++age) {
      double v = 0;
      switch (part->kind) {
        case Kind::Pad: {
          double sum = 0;
          for (std::size_t o = 0; o < kOscs; ++o) {
            const double x = k[o] * s1[o] - s2[o];
            s2[o] = s1[o];
            s1[o] = x;
            sum += x;
          }
          const double e = swell.Next();
          v = sum * e * e * 0.045;
          break;
        }
        case Kind::Bass: {
          const double e = Envelope() * std::min(1.0, static_cast<double>(part->length - age) / release);
          v = (Next(0) + 0.15 * Next(1)) * e * 0.22;
          break;
        }
        case Kind::Bell: {
          const double e = Envelope(), e2 = e * e;
          const double b = part->brightness;
          v = (Next(0) * e + Next(1) * e2 * b + Next(2) * e2 * e * b * 0.4) *
              std::min(1.0, static_cast<double>(part->length - age) / release) * part->gain;
          break;
        }
      }
      out[i] += static_cast<float>(v * gain);
    }
    return age < part->length;
  }

  double Next(int o) {
    const std::size_t i = static_cast<std::size_t>(o);
    const double x = k[i] * s1[i] - s2[i];
    s2[i] = s1[i];
    s1[i] = x;
    return x;
  }
};

class Stream : public engine::SampleStream {
 public:
  Stream() : parts_(Parts()), period_(Period()) {
    // As in the middle of the rounds: the last round's tails already ring.
    for (const Part& p : parts_)
      if (p.start + p.length > period_) Start(p, period_ - p.start);
    while (next_ < parts_.size() && parts_[next_].start == 0) Start(parts_[next_++], 0);
  }

  void AddTo(float* out, int frames, float gain) override {
    const double g = kGain * gain;
    while (frames > 0) {
      // Up to where the next part comes in.
      const int nextAt = next_ < parts_.size() ? parts_[next_].start : period_;
      const int run = std::min(frames, nextAt - at_);
      for (Voice& v : voices_)
        if (v.part && !v.AddTo(out, run, g)) v.part = nullptr;
      out += run;
      frames -= run;
      at_ += run;
      if (at_ == period_) at_ = 0, next_ = 0;
      while (next_ < parts_.size() && parts_[next_].start == at_) Start(parts_[next_++], 0);
    }
  }

 private:
  void Start(const Part& p, int age) {
    for (Voice& v : voices_)
      if (!v.part) {
        v.Begin(p, age);
        return;
      }
  }
  const std::vector<Part>& parts_;
  const int period_;
  int at_ = 0;             // samples into the round
  std::size_t next_ = 0;   // the next part to come in
  std::array<Voice, 24> voices_{};  // at most a dozen sound at once
};

}  // namespace music

std::vector<float> Make(std::string_view name) {
  if (name == "click") return MakeClick();
  if (name == "error") return MakeError();
  if (name == "run") return MakeRun();
  if (name == "exit") return MakeExit();
  if (name == "lose") return MakeLose();
  if (name == "win") return MakeWin();
  if (name == "crash") return MakeCrash();
  if (name == "cash") return MakeCash();
  if (name == "diamond") return MakeDiamond();
  if (name == "remove") return MakeRemove();
  if (name == "timer") return MakeTimer();
  return {};
}

}  // namespace

engine::ClipRef SoundClip(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, engine::ClipRef, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // The samples are made when first wanted: building a scene costs nothing.
  std::string own(name);
  engine::ClipRef ref =
      own == "music"
          ? std::make_shared<engine::AudioClip>(own, kRate, static_cast<std::size_t>(music::Period()),
                                                [] { return std::make_unique<music::Stream>(); })
          : std::make_shared<engine::AudioClip>(own, kRate, [own] { return Make(own); });
  cache.emplace(std::move(own), ref);
  return ref;
}

bool PrepareNextSoundClip(const std::function<void(const engine::AudioClip&)>& made) {
  // The music is made as it plays; the effects are made whole.
  static constexpr const char* kEffects[] = {"click", "run",  "error",   "exit",   "crash", "cash",
                                             "win",   "lose", "diamond", "remove", "timer"};
  static std::atomic<std::size_t> next{0};
  const std::size_t i = next.fetch_add(1);
  if (i >= std::size(kEffects)) return false;
  const engine::ClipRef clip = SoundClip(kEffects[i]);
  clip->Prepare();
  if (made) made(*clip);
  return true;
}

void PrepareSoundClips(const std::function<void(const engine::AudioClip&)>& made) {
  while (PrepareNextSoundClip(made)) {
  }
}

}  // namespace game
