#pragma once
// A small PNG writer and reader, enough for our screenshots: 8-bit RGB or
// RGBA, deflate with LZ77 and fixed Huffman codes. The reader inflates any
// zlib stream (stored, fixed and dynamic blocks) and undoes all five filters,
// so it also reads what other tools write in those formats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;  // rows top to bottom, no padding
  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                               static_cast<std::size_t>(channels);
  }
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);

// zlib stream (RFC 1950) of `data`.
std::string ZlibCompress(const std::uint8_t* data, std::size_t size);
// Back to the bytes, or nothing for a damaged or truncated stream.
std::optional<std::vector<std::uint8_t>> ZlibDecompress(std::string_view stream);

std::string EncodePng(const Image& image);
std::optional<Image> DecodePng(std::string_view file);

}  // namespace platform::sdl
