#include "engine/Format.h"

#include <cstdint>

namespace engine::Format {

namespace {
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}
}  // namespace

std::string Plain(std::int64_t value) { return std::to_string(value); }

namespace {
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `rest`, two at a time, ending at `end`; the start of them.
template <class Unsigned>
char* DigitsBefore(char* end, Unsigned rest) {
  while (rest >= 100) {
    const std::size_t pair = static_cast<std::size_t>(rest % 100) * 2;
    rest /= 100;
    *--end = kPairs[pair + 1];
    *--end = kPairs[pair];
  }
  if (rest >= 10) {
    *--end = kPairs[rest * 2 + 1];
    *--end = kPairs[rest * 2];
  } else {
    *--end = static_cast<char>('0' + rest);
  }
  return end;
}

std::size_t DigitCount(std::uint64_t value) {
  std::size_t digits = 1;
  for (std::uint64_t power = 10; digits < 20 && value >= power; power *= 10) ++digits;
  return digits;
}
}  // namespace

void WritePlain(std::string& text, std::int64_t value) {
  const std::uint64_t magnitude = Magnitude(value);
  const std::size_t size = DigitCount(magnitude) + (value < 0 ? 1 : 0);
  // The digits go straight into the text from its end: a counter that keeps
  // its length keeps its buffer too. Counters are ints: their digits come by
  // 32-bit arithmetic.
  text.resize(size);
  char* const end = text.data() + size;
  char* const first = magnitude <= 0xffffffffu ? DigitsBefore(end, static_cast<std::uint32_t>(magnitude))
                                               : DigitsBefore(end, magnitude);
  if (value < 0) first[-1] = '-';
}

bool CountDown(std::string& text) {
  const std::size_t size = text.size();
  if (size == 0 || text[0] < '1' || text[0] > '9') return false;
  // The last digit that is not a 0 goes down by one; the 0s after it turn 9.
  std::size_t last = size - 1;
  while (text[last] == '0') --last;  // stops on text[0] at the latest
  const char digit = text[last];
  if (digit < '1' || digit > '9' || (last == 0 && digit == '1' && size > 1)) return false;
  text[last] = static_cast<char>(digit - 1);
  for (std::size_t i = last + 1; i < size; ++i) text[i] = '9';
  return true;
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
