// The synthesised sounds: every clip is there, sane and distinct, effects
// start and end on silence, and the music loops without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Sound.h"
#include "game/sound/SoundClips.h"

namespace {

const char* const kEffects[] = {"exit", "click", "error", "run",     "lose",   "win",
                                "crash", "cash", "diamond", "remove", "timer"};

struct Stats {
  float peak = 0, rms = 0, maxStep = 0;
  bool finite = true;
};

Stats Measure(const std::vector<float>& s) {
  Stats st;
  double sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!std::isfinite(s[i])) st.finite = false;
    st.peak = std::max(st.peak, std::abs(s[i]));
    sum += static_cast<double>(s[i]) * s[i];
    if (i > 0) st.maxStep = std::max(st.maxStep, std::abs(s[i] - s[i - 1]));
  }
  st.rms = s.empty() ? 0 : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
  return st;
}

TEST(SoundClips, EveryEffectIsAShortCleanSound) {
  for (const char* name : kEffects) {
    engine::ClipRef c = game::SoundClip(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(c->sampleRate, 44100);
    EXPECT_GT(c->Seconds(), 0.04f) << name;
    EXPECT_LT(c->Seconds(), 2.5f) << name;
    Stats st = Measure(c->Samples());
    EXPECT_TRUE(st.finite) << name;
    // Loud enough to hear, never clipping.
    EXPECT_GT(st.peak, 0.3f) << name;
    EXPECT_LE(st.peak, 0.7f) << name;
    // Onsets ramp up and tails fade out: no click at either end.
    EXPECT_LT(std::abs(c->Samples().front()), 0.02f) << name;
    EXPECT_LT(std::abs(c->Samples().back()), 0.02f) << name;
  }
}

TEST(SoundClips, EffectsSoundDifferentFromEachOther) {
  // Length and loudness together tell every pair apart.
  std::vector<std::pair<float, float>> seen;
  for (const char* name : kEffects) {
    engine::ClipRef c = game::SoundClip(name);
    Stats st = Measure(c->Samples());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      bool sameLength = std::abs(seen[i].first - c->Seconds()) < 0.01f;
      bool sameLoudness = std::abs(seen[i].second - st.rms) < 0.005f;
      EXPECT_FALSE(sameLength && sameLoudness) << name << " is like " << kEffects[i];
    }
    seen.emplace_back(c->Seconds(), st.rms);
  }
}

TEST(SoundClips, MusicLoopsWithoutASeam) {
  engine::ClipRef m = game::SoundClip("music");
  ASSERT_TRUE(m);
  EXPECT_GT(m->Seconds(), 10.0f);
  Stats st = Measure(m->Samples());
  EXPECT_TRUE(st.finite);
  EXPECT_GT(st.peak, 0.3f);
  EXPECT_LE(st.peak, 0.7f);
  // From the last sample back to the first is a step like any other.
  float seam = std::abs(m->Samples().back() - m->Samples().front());
  EXPECT_LE(seam, st.maxStep);
  // The loop sounds throughout: no silent stretch at the start or the end,
  // where a tail cut off at the seam would show.
  auto loudness = [&](std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) sum += std::abs(m->Samples()[i]);
    return sum / static_cast<double>(n);
  };
  const std::size_t tenth = m->Samples().size() / 40;
  EXPECT_GT(loudness(0, tenth), st.rms * 0.2);
  EXPECT_GT(loudness(m->Samples().size() - tenth, tenth), st.rms * 0.2);
  // No offset that would thump when the music starts.
  double mean = 0;
  for (float v : m->Samples()) mean += v;
  EXPECT_LT(std::abs(mean / static_cast<double>(m->Samples().size())), 0.01);
}

// The music is made as it plays, in whatever blocks the device asks for:
// played in odd blocks it is the round made whole, and its next round is the
// same again (the tails of each round ring into the next).
TEST(SoundClips, MusicStreamsInBlocksRoundAfterRound) {
  engine::ClipRef m = game::SoundClip("music");
  ASSERT_TRUE(m->streamed());
  const std::vector<float>& whole = m->Samples();
  auto stream = m->OpenStream();
  ASSERT_TRUE(stream);
  std::vector<float> played(2 * whole.size(), 0.0f);
  const int blocks[] = {1, 1024, 333, 4096, 7};
  std::size_t at = 0;
  for (int k = 0; at < played.size(); ++k) {
    const int n = static_cast<int>(std::min<std::size_t>(blocks[k % 5], played.size() - at));
    stream->AddTo(played.data() + at, n, 1.0f);
    at += static_cast<std::size_t>(n);
  }
  float worst = 0;
  for (std::size_t i = 0; i < played.size(); ++i)
    worst = std::max(worst, std::abs(played[i] - whole[i % whole.size()]));
  EXPECT_LT(worst, 1e-4f);
  // Under the effects, as the loop has always peaked.
  EXPECT_NEAR(Measure(whole).peak, 0.34f, 0.005f);
}

TEST(SoundClips, AreMadeOnceAndShared) {
  EXPECT_EQ(game::SoundClip("win").get(), game::SoundClip("win").get());
  EXPECT_EQ(game::SoundClip("music").get(), game::SoundClip("music").get());
  // An unknown name gives a silent clip rather than nothing.
  engine::ClipRef none = game::SoundClip("no-such-sound");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->Samples().empty());
}

}  // namespace
