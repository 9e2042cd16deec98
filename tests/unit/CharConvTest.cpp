// Our own floating point to and from text (the browser build's) against the
// C++ library's std::to_chars and std::from_chars on the desktop: the JSON
// lines of the driver and the level records must read and print the same
// in both builds.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/CharConv.h"

namespace {

// Each value or text goes through our conversion and the library's in turn, and the two results
// are compared, so the expected values are never written out by hand. Ours and Library give the
// two texts for the writing tests. Their 64 characters are ample, as the shortest form of a double
// needs at most 24.
template <class T>
std::string Ours(T v) {
  char buf[64];
  auto r = engine::portable::FloatToChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class T>
std::string Library(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(CharConv, ShortestTextAsTheLibraryWritesIt) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> doubles = {
      0, -0.0, 1, -1, 100, 1000, 1e-4, 1e-5, 0.001, 0.1, 0.3, 1.0 / 3, 2.5, 123456.789, 1e15, 1e16, 1e17, 1e21,
      1e22, 1.5e300, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
      123456789012345680000.0, 0.000123, 12.5e-7, 16.0 / 9, 1080, 1920, 0.5625, -42.125, inf, -inf,
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) EXPECT_EQ(Ours(d), Library(d)) << "double " << Library(d);
  // Floats need their own pass because the shortest digits depend on the type: 0.1f is "0.1", yet
  // widened to double it would need "0.10000000149011612".
  const std::vector<float> floats = {0,      -0.0f,  1,        100,       1e-4f, 0.1f,    0.2f, 1.0f / 3, 16.0f / 9,
                                     3.25f,  1e10f,  1.5e38f,  3.4028235e38f, 1e-45f, 1.17549435e-38f, 0.6f,
                                     0.7f,   -12.5f, 1234567.0f, 16777216.0f, std::numeric_limits<float>::infinity()};
  for (float f : floats) EXPECT_EQ(Ours(f), Library(f)) << "float " << Library(f);
  // Values the game's dumps are full of: positions, scales and times.
  for (int i = -2000; i <= 2000; ++i) {
    const float f = static_cast<float>(i) * 0.0173f;
    // ASSERT ends the test at the first mismatch, where EXPECT could report thousands.
    ASSERT_EQ(Ours(f), Library(f)) << i;
    const double d = static_cast<double>(i) / 60.0;
    ASSERT_EQ(Ours(d), Library(d)) << i;
  }
}

// "1234.5" needs six characters and the buffer has three.
TEST(CharConv, TooSmallABufferIsSaid) {
  char buf[3];
  auto r = engine::portable::FloatToChars(buf, buf + sizeof buf, 1234.5);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(CharConv, ReadsAsTheLibraryReads) {
  const std::vector<std::string> texts = {"0",     "-0",   "1",      "1.5",   ".5",     "5.",    "-2.25e3", "1e-4",
                                          "1E+2",  "1e",   "1e+",    "3.4028236e38", "1e39", "1e-50", "1e-310",
                                          "1e400", "-1e400", "12abc", "0x1p3", "inf",   "-Infinity", "nan", "+1",
                                          " 1",    "",     "-",      ".",     "0.1000000000000000055511151231257827"};
  for (const std::string& t : texts) {
    SCOPED_TRACE("\"" + t + "\"");
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // A failed read leaves the library's value untouched, so -7, which no text here spells, shows
    // whether ours leaves it alone too.
    double ourD = -7, libD = -7;
    auto o = engine::portable::FloatFromChars(b, e, ourD);
    auto l = std::from_chars(b, e, libD);
    EXPECT_EQ(o.ec, l.ec);
    // How far the read got matters as well: "12abc" stops after 2 characters, "1e" after 1.
    EXPECT_EQ(o.ptr - b, l.ptr - b);
    // NaN never equals itself, so it needs its own check.
    if (std::isnan(libD)) EXPECT_TRUE(std::isnan(ourD));
    else EXPECT_EQ(ourD, libD);
    // Read afresh as float, since the limits differ: 1e39 fits a double but is out of range here.
    float ourF = -7, libF = -7;
    auto of = engine::portable::FloatFromChars(b, e, ourF);
    auto lf = std::from_chars(b, e, libF);
    EXPECT_EQ(of.ec, lf.ec);
    EXPECT_EQ(of.ptr - b, lf.ptr - b);
    if (std::isnan(libF)) EXPECT_TRUE(std::isnan(ourF));
    else EXPECT_EQ(ourF, libF);
  }
}

}  // namespace
