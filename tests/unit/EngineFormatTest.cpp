// Number formats fixed to US English, and the one seedable random generator.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/Random.h"

namespace {

namespace Format = engine::Format;
namespace Random = engine::Random;

TEST(EngineFormatTest, TwoDigits) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {{0, "00"},   {1, "01"},     {9, "09"},   {12, "12"},
                        {59, "59"},  {123, "123"},  {-5, "-05"}, {-12, "-12"},
                        {100000, "100000"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
  for (const auto& c : cases) EXPECT_EQ(Format::TwoDigits(c.value), c.text) << c.value;
}

// The counters' write in place says what Plain says, whatever the text held
// before: shorter, longer, the same length, or a long text on the heap.
TEST(EngineFormatTest, WritePlainSaysWhatPlainSays) {
  const std::int64_t values[] = {0,    7,      9,          10,         99,
                                 100,  12345,  -1,         -10,        -999,
                                 1000000000,   4294967295, 4294967296, std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  const std::string before[] = {"", "0", "12", "-99999", "a text long enough to live on the heap"};
  for (const std::int64_t value : values)
    for (const std::string& was : before) {
      std::string text = was;
      Format::WritePlain(text, value);
      EXPECT_EQ(text, Format::Plain(value)) << value << " over \"" << was << '"';
    }
}

// A counter stepped down in place says what Plain says of the count below,
// or is left alone where it cannot be (a digit fewer, no positive number).
TEST(EngineFormatTest, CountDownStepsThePlainTextOrLeavesIt) {
  struct Case {
    const char* text;
    const char* after;  // null: refused, the text as it was
  };
  const Case cases[] = {
      {"1", "0"},           {"9", "8"},         {"11", "10"},       {"20", "19"},
      {"1001", "1000"},     {"9000", "8999"},   {"4294967296", "4294967295"},
      {"10", nullptr},      {"1000", nullptr},  {"0", nullptr},     {"", nullptr},
      {"-5", nullptr},      {"05", nullptr},    {"x1", nullptr},    {"1x0", nullptr},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(Format::CountDown(text), c.after != nullptr) << c.text;
    EXPECT_EQ(text, c.after ? c.after : c.text) << c.text;
  }
  // Every count from 1000 down, one step at a time, where a step keeps the
  // length, and a fresh write where it does not.
  std::string text = Format::Plain(1000);
  for (std::int64_t n = 999; n >= 0; --n) {
    if (!Format::CountDown(text)) Format::WritePlain(text, n);
    ASSERT_EQ(text, Format::Plain(n));
  }
}

TEST(EngineFormatTest, CurrencyWithoutDecimals) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "$0"},
      {7, "$7"},
      {999, "$999"},
      {1000, "$1,000"},
      {10000, "$10,000"},
      {100000, "$100,000"},
      {1234567, "$1,234,567"},
      {-262, "-$262"},
      {-1000, "-$1,000"},
      {-1234567, "-$1,234,567"},
      {std::numeric_limits<std::int64_t>::max(), "$9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-$9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format::Currency(c.value), c.text) << c.value;
}

TEST(EngineFormatTest, MinutesAndSeconds) {
  struct Case {
    std::int64_t minutes, seconds;
    const char* text;
  };
  const Case cases[] = {{1, 16, "01:16"}, {0, 0, "00:00"}, {0, 9, "00:09"}, {9, 59, "09:59"}, {120, 5, "120:05"}};
  for (const auto& c : cases) EXPECT_EQ(Format::MinutesSeconds(c.minutes, c.seconds), c.text);
}

TEST(EngineRandomTest, IntegerRangeNeverReachesItsUpperBound) {
  struct Case {
    int min, maxExclusive;
  };
  const Case cases[] = {{0, 4}, {0, 1}, {-3, -1}, {-2, 3}, {1, 2}, {10, 13}};
  Random::Seed(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.maxExclusive));
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
      int v = Random::Range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.maxExclusive);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.maxExclusive - c.min) << "every value in range comes up";
  }
  // Empty and reversed ranges give their lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(lo, hi), hi);
}

TEST(EngineRandomTest, SameSeedRepeatsTheSequence) {
  auto draw = [](std::uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0, 1000));
    for (int i = 0; i < 50; ++i) out.push_back(Random::Range(-1.0f, 1.0f));
    for (int i = 0; i < 50; ++i) out.push_back(Random::Value());
    return out;
  };
  EXPECT_EQ(draw(20261223), draw(20261223));
  EXPECT_EQ(draw(1), draw(1));
  EXPECT_NE(draw(1), draw(2));
}

// A seed gives the same levels and boards in the browser as on the desktop:
// the ranges are our own mapping of the engine's bits, the one the
// desktop's C++ library (libstdc++) makes, so seeds pinned by earlier runs
// keep their numbers.
TEST(EngineRandomTest, RangesMapTheEngineAsTheDesktopLibraryDoes) {
  struct Case {
    int min, maxExclusive;
  };
  const Case cases[] = {{0, 2}, {0, 3}, {0, 7}, {2, 64}, {-5, 5}, {0, 1000}, {0, 1 << 30},
                        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
  for (std::uint64_t seed : {1u, 20261223u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(seed) + ": " + std::to_string(c.min) + ".." + std::to_string(c.maxExclusive));
      std::mt19937_64 reference(seed);
      std::uniform_int_distribution<int> d(c.min, c.maxExclusive - 1);
      Random::Seed(seed);
      for (int i = 0; i < 500; ++i) ASSERT_EQ(Random::Range(c.min, c.maxExclusive), d(reference)) << i;
    }
    std::mt19937_64 reference(seed);
    std::uniform_int_distribution<std::uint32_t> grid(0, 1u << 24);
    Random::Seed(seed);
    for (int i = 0; i < 500; ++i) {
      const float expected = 0.1f + 0.1f * (static_cast<float>(grid(reference)) / static_cast<float>(1u << 24));
      ASSERT_EQ(Random::Range(0.1f, 0.2f), expected) << i;
    }
  }
  // The same first draws wherever this runs, whatever its C++ library.
  Random::Seed(1);
  std::vector<int> first;
  for (int i = 0; i < 6; ++i) first.push_back(Random::Range(0, 1000));
  EXPECT_EQ(first, (std::vector<int>{133, 136, 451, 21, 350, 911}));
}

TEST(EngineRandomTest, FloatRangeStaysWithinBothEnds) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 0.7f}, {-5.5f, -5.25f}, {1e6f, 1e6f + 1}, {2, 2}};
  Random::Seed(3);
  for (const auto& c : cases) {
    for (int i = 0; i < 20000; ++i) {
      float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
    }
  }
  EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

}  // namespace
