#include "engine/Format.h"

namespace engine::Format {

namespace {
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}
}  // namespace

std::string Plain(std::int64_t value) { return std::to_string(value); }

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
