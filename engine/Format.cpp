#include "engine/Format.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::Format {

namespace {
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}
}  // namespace

std::string Plain(std::int64_t value) { return std::to_string(value); }

namespace {
// The digits of Plain(value) at the end of `room`, long enough for any
// 64-bit value: two at a time from a table, as counters are redrawn often.
std::string_view PlainDigits(std::int64_t value, std::array<char, 24>& room) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint64_t rest = Magnitude(value);
  char* const end = room.data() + room.size();
  char* at = end;
  while (rest >= 100) {
    const std::size_t pair = static_cast<std::size_t>(rest % 100) * 2;
    rest /= 100;
    *--at = kPairs[pair + 1];
    *--at = kPairs[pair];
  }
  if (rest >= 10) {
    *--at = kPairs[rest * 2 + 1];
    *--at = kPairs[rest * 2];
  } else {
    *--at = static_cast<char>('0' + rest);
  }
  if (value < 0) *--at = '-';
  return {at, static_cast<std::size_t>(end - at)};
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
