/*
 * Turns a window's place into one line of text and back. Writer and reader share a fixed order of
 * six words: the tag, four whole numbers and the mode. The reader splits on whitespace, parses
 * each number strictly, then checks ranges, so the caller gets a complete place or nothing, never
 * a half-filled one.
 */
#include "platform/sdl/WindowPlace.h"

#include <charconv>
#include <vector>

namespace platform::sdl {

namespace {

// The words are views into `text`, valid only while its characters live.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && !(text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "12px" stops at the p and gives nothing, as does a value too
// large for int.
std::optional<int> Int(std::string_view w) {
  int v = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string WindowPlaceText(const WindowPlace& p) {
  return "window " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
         std::to_string(p.h) + (p.fullScreen ? " full\n" : " windowed\n");
}

std::optional<WindowPlace> ReadWindowPlace(std::string_view text, int minW, int minH) {
  const std::vector<std::string_view> w = Words(text);
  if (w.size() != 6 || w[0] != "window" || (w[5] != "full" && w[5] != "windowed")) return std::nullopt;
  auto x = Int(w[1]), y = Int(w[2]), width = Int(w[3]), height = Int(w[4]);
  if (!x || !y || !width || !height) return std::nullopt;
  // A size no screen has is a damaged line, not a window to open.
  constexpr int kLargest = 16384;
  if (*width < minW || *height < minH || *width > kLargest || *height > kLargest) return std::nullopt;
  if (*x < -kLargest || *x > kLargest || *y < -kLargest || *y > kLargest) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height, w[5] == "full"};
}

}  // namespace platform::sdl
