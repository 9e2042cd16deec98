// Clips whose samples are made when first wanted: made once whichever thread
// asks first, let go of once a sink holds its own copy, made again when
// asked for after that.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Sound.h"

namespace {

struct CountingMaker {
  std::atomic<int>* calls;
  std::vector<float> operator()() const {
    calls->fetch_add(1);
    return std::vector<float>(441, 0.25f);
  }
};

TEST(AudioClipSamples, AreMadeOnFirstUseOnlyOnceAndAfterAReleaseAgain) {
  std::atomic<int> calls{0};
  engine::AudioClip clip("beep", 44100, CountingMaker{&calls});
  EXPECT_FALSE(clip.made());
  EXPECT_EQ(calls.load(), 0) << "making the clip makes no samples";

  EXPECT_FLOAT_EQ(clip.Seconds(), 0.01f);
  EXPECT_EQ(clip.Samples().size(), 441u);
  clip.Prepare();
  EXPECT_EQ(calls.load(), 1);

  // The sink has converted them: the floats go, the length stays.
  clip.ReleaseSamples();
  EXPECT_FALSE(clip.made());
  EXPECT_EQ(clip.frames(), 441u);
  clip.Prepare();
  EXPECT_EQ(calls.load(), 1) << "a worker coming late does not make them again";
  // A sink that converts anew (a reopened device) still gets them.
  EXPECT_EQ(clip.Samples().size(), 441u);
  EXPECT_EQ(calls.load(), 2);
}

TEST(AudioClipSamples, AWorkerAndThePlayerAskingTogetherMakeThemOnce) {
  std::atomic<int> calls{0};
  engine::AudioClip clip("beep", 44100, CountingMaker{&calls});
  std::thread worker([&] { clip.Prepare(); });
  const std::vector<float>& s = clip.Samples();
  worker.join();
  EXPECT_EQ(s.size(), 441u);
  EXPECT_FLOAT_EQ(s.front(), 0.25f);
  EXPECT_EQ(calls.load(), 1);
}

TEST(AudioClipSamples, GivenSamplesAreKeptThroughARelease) {
  engine::AudioClip clip("fixed", 8000, std::vector<float>{0.1f, 0.2f});
  EXPECT_TRUE(clip.made());
  clip.ReleaseSamples();  // nothing could make them again
  EXPECT_EQ(clip.Samples().size(), 2u);
  EXPECT_FLOAT_EQ(clip.Seconds(), 2.0f / 8000);
}

}  // namespace
