#include "engine/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace engine::Format {

namespace {
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}
}  // namespace

std::string Plain(std::int64_t value) { return std::to_string(value); }

namespace {
// The digits of Plain(value) in `room`, long enough for any 64-bit value.
std::string_view PlainDigits(std::int64_t value, std::array<char, 24>& room) {
  // The counters are ints: their digits come quicker by the 32-bit path.
  const bool small = value >= INT32_MIN && value <= INT32_MAX;
  const auto written = small ? std::to_chars(room.data(), room.data() + room.size(), static_cast<std::int32_t>(value))
                             : std::to_chars(room.data(), room.data() + room.size(), value);
  return {room.data(), static_cast<std::size_t>(written.ptr - room.data())};
}
}  // namespace

bool ReadsPlain(std::string_view text, std::int64_t value) {
  std::array<char, 24> room;
  return text == PlainDigits(value, room);
}

void WritePlain(std::string& text, std::int64_t value) {
  std::array<char, 24> room;
  const std::string_view digits = PlainDigits(value, room);
  if (text.size() == digits.size()) {
    // The same length (a counter that went down by one, mostly): the digits
    // are written over the old ones.
    std::copy(digits.begin(), digits.end(), text.begin());
  } else {
    text.assign(digits);
  }
}

std::string TwoDigits(std::int64_t value) {
  std::string digits = std::to_string(Magnitude(value));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string Currency(std::int64_t value) {
  std::string digits = std::to_string(Magnitude(value));
  std::string grouped;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[static_cast<std::size_t>(i)];
  }
  return (value < 0 ? "-$" : "$") + grouped;
}

std::string MinutesSeconds(std::int64_t minutes, std::int64_t seconds) {
  return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

}  // namespace engine::Format
