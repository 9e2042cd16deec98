// The screenshot PNG writer and reader.

#if QF_HAS_DESKTOP

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sdl/Png.h"

namespace {

using platform::sdl::DecodePng;
using platform::sdl::EncodePng;
using platform::sdl::Image;

// The noise generator is seeded from the size and the pattern, so equal arguments give equal
// pictures and a failure can be repeated.
Image Make(int w, int h, int channels, int pattern) {
  Image img;
  img.width = w;
  img.height = h;
  img.channels = channels;
  img.pixels.resize(static_cast<std::size_t>(w * h * channels));
  std::mt19937 rng(static_cast<unsigned>(w * 31 + h * 7 + pattern));
  for (std::size_t i = 0; i < img.pixels.size(); ++i) {
    switch (pattern) {
      case 0: img.pixels[i] = 200; break;                                        // flat
      case 1: img.pixels[i] = static_cast<std::uint8_t>(rng()); break;           // noise
      // The remainder is taken before the exclusive or: byte 300 is (100 % 251) ^ 3 = 103. Three
      // neighbouring bytes share the first term, and the second shifts slowly, so the data is
      // neither flat nor random.
      default: img.pixels[i] = static_cast<std::uint8_t>((i / 3) % 251 ^ (i / 97)); break;  // ramps
    }
  }
  return img;
}

TEST(Png, RoundTripsWhatItWrites) {
  struct Case {
    int w, h, channels, pattern;
  };
  // The sizes run from a single pixel to wide and to narrow, tall pictures, in three and four
  // channels, since rows and pixels of different byte lengths exercise different offsets.
  const Case cases[] = {{1, 1, 3, 0}, {1080, 64, 3, 0}, {37, 23, 3, 1}, {64, 64, 4, 1}, {300, 41, 3, 2}, {5, 300, 4, 2}};
  for (const Case& c : cases) {
    Image in = Make(c.w, c.h, c.channels, c.pattern);
    std::string png = EncodePng(in);
    auto out = DecodePng(png);
    ASSERT_TRUE(out) << c.w << "x" << c.h << " pattern " << c.pattern;
    EXPECT_EQ(out->width, c.w);
    EXPECT_EQ(out->height, c.h);
    EXPECT_EQ(out->channels, c.channels);
    EXPECT_EQ(out->pixels, in.pixels) << c.w << "x" << c.h << " pattern " << c.pattern;
  }
}

TEST(Png, FlatPicturesCompress) {
  // A screen of calm colours must not be stored raw: 1080 x 1920 RGB is 6 MB.
  Image flat = Make(1080, 1920, 3, 0);
  // The raw pixels take 1080 * 1920 * 3 = 6,220,800 bytes, so the limit asks for a ratio of at
  // least 62 to 1.
  EXPECT_LT(EncodePng(flat).size(), 100'000u);
}

TEST(Png, RefusesDamagedFiles) {
  std::string good = EncodePng(Make(40, 30, 3, 2));
  ASSERT_TRUE(DecodePng(good));
  std::string badCrc = good;
  // The signature takes 8 bytes and the chunk's length and type 8 more, so the header data starts
  // at 16 and byte 20 is the first byte of the height. The stored CRC then no longer matches.
  badCrc[20] ^= 0x40;  // inside IHDR
  std::string badData = good;
  badData[good.size() / 2] ^= 0x01;
  // A PNG ends with an empty IEND chunk of 12 bytes (length, type, CRC), so dropping 12 bytes
  // removes exactly the end mark and leaves the picture data whole. The first 8 bytes are the
  // signature alone.
  const std::string cases[] = {"", "not a png", good.substr(0, 8), good.substr(0, good.size() / 2),
                               good.substr(0, good.size() - 12), badCrc, badData};
  for (const std::string& c : cases) EXPECT_FALSE(DecodePng(c)) << c.size() << " bytes";
}

TEST(Zlib, InflatesDynamicBlocksFromOtherCompressors) {
  // zlib.compress(text, 9) from Python's zlib: one dynamic-Huffman block.
  const unsigned char stream[] = {
      0x78, 0xda, 0xdd, 0x8d, 0xdb, 0x0d, 0x80, 0x20, 0x10, 0x04, 0x5b, 0xd9, 0x0a, 0x6c, 0xc0, 0x6a, 0xce, 0x70, 0x3c,
      0x12, 0xe4, 0x0c, 0x77, 0x40, 0xfb, 0x82, 0xc6, 0x26, 0xfc, 0xdd, 0x99, 0xcc, 0x5a, 0x64, 0x64, 0xee, 0x9c, 0x91,
      0x14, 0x43, 0x0a, 0x46, 0xe4, 0x02, 0x5b, 0x2b, 0xa9, 0xc1, 0xa7, 0xd0, 0x2a, 0x23, 0x92, 0x4e, 0xcb, 0xdb, 0x03,
      0x0e, 0xa1, 0xea, 0x76, 0x64, 0x99, 0xfc, 0xb1, 0x93, 0x29, 0x4e, 0xe9, 0x93, 0x34, 0x17, 0xd8, 0x56, 0x49, 0x2f,
      0x2e, 0x06, 0xa9, 0xa0, 0x2f, 0xe1, 0x12, 0xeb, 0xf6, 0x86, 0x7f, 0x7b, 0x77, 0x03, 0xb5, 0x36, 0x76, 0xb1};
  std::string line =
      "the level is won when the last figure has left the board; lost when its move budget is spent or a figure "
      "dies. ";
  // The length is passed explicitly because the stream is binary and a zero byte must not end it.
  auto out = platform::sdl::ZlibDecompress(std::string_view(reinterpret_cast<const char*>(stream), sizeof stream));
  ASSERT_TRUE(out);
  // The text is the same line three times over, so inflating it has to copy from earlier output as
  // well as decode literals.
  EXPECT_EQ(std::string(out->begin(), out->end()), line + line + line);
}

}  // namespace

#endif  // QF_HAS_DESKTOP
