/*
 * Turns float and double into text and back, either through printf and strtod or by forwarding to
 * <charconv>, as the macro decides at compile time. The portable versions are built in both cases.
 * Writing collects the shortest digits and a decimal exponent, lays them out in fixed and in
 * scientific form, and copies the shorter into the caller's buffer. Reading finds by hand where
 * the number ends and gives only that stretch to strtof or strtod. Both ways expect a numeric
 * locale whose decimal point is '.'.
 */
#include "engine/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// libc++ before 14 lacks floating point in <charconv>; libstdc++ has had it since GCC 11.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define QF_OWN_FLOAT_CHARCONV 1
#else
#define QF_OWN_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace portable {
namespace {

// All or nothing: a text that does not fit leaves the buffer untouched. No terminating null is
// written, so callers must use the returned end.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class T>
T ReadBack(const char* text) {
  // A float read through strtod would be rounded twice and could land on a neighbouring float.
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

// The shortest digits that read back as `value` (positive, finite, not
// zero) and the power of ten of the first one.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  // So many significant digits always read back as the same value, so the last round needs no
  // check.
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    if (p == kMaxDigits || ReadBack<T>(buf) == value) break;
  }
  // buf is d.ddde[+-]xx
  const char* e = std::strchr(buf, 'e');
  digits.clear();
  // 1234.5 arrives as "1.2345e+03" and leaves as digits "12345" with exponent 3.
  for (const char* c = buf; c < e; ++c)
    if (*c != '.') digits += *c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  exponent = std::atoi(e + 1);
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  // signbit also sees the sign of -0, which a comparison with zero would miss.
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Put(first, last, sign + "nan");
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");
  std::string digits;
  int exp = 0;
  ShortestDigits(std::fabs(value), digits, exp);
  const int n = static_cast<int>(digits.size());
  std::string fixed;
  // No digit falls after the point: 1200 has digits "12" and exponent 3. It comes out as "1200",
  // while 100000 loses to the shorter "1e+05".
  if (exp >= n - 1) {
    // A whole number is written out exactly, not as its shortest digits
    // padded with zeros (as the C++ library does).
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = whole;
  } else if (exp >= 0) {
    // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
    fixed = digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." + digits.substr(static_cast<std::size_t>(exp + 1));
  } else {
    // 0.00125 has digits "125" and exponent -3, so two zeros follow the point.
    fixed = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
  }
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  scientific += e;
  // The shorter of the two, the fixed one on a tie.
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Setting bit 0x20 folds ASCII capitals to small letters, so `word` must be given in small
// letters.
bool Word(const char* at, const char* last, const char* word) {
  for (; *word; ++word, ++at)
    if (at == last || (*at | 0x20) != *word) return false;
  return true;
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  if (Word(p, last, "inf")) {
    const char* end = Word(p, last, "infinity") ? p + 8 : p + 3;
    value = static_cast<T>(negative ? -HUGE_VAL : HUGE_VAL);
    return {end, std::errc()};
  }
  if (Word(p, last, "nan")) {
    value = static_cast<T>(negative ? -NAN : NAN);
    return {p + 3, std::errc()};
  }
  const char* digitsStart = p;
  while (p < last && IsDigit(*p)) ++p;
  std::size_t digits = static_cast<std::size_t>(p - digitsStart);
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && IsDigit(*p)) ++p;
    digits += static_cast<std::size_t>(p - fraction);
  }
  // "5." and ".5" both pass; a lone "-" or "." has no digit and fails.
  if (digits == 0) return {first, std::errc::invalid_argument};
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    // An exponent counts only with a digit in it: "1e+" reads as 1 and stops at the 'e'.
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  // The input need not end in a null, and strtod knows forms not wanted here: of "0x1" it gets
  // just "0".
  const std::string text(first, p);
  // strtod sets errno on a range error but never clears it.
  errno = 0;
  const T read = ReadBack<T>(text.c_str());
  // strtod also says ERANGE for a tiny value it could still give; only one
  // it had to turn into zero or infinity is out of range.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) return {p, std::errc::result_out_of_range};
  // Reached only on success, so an error leaves the caller's value as it was.
  value = read;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) { return ToChars(first, last, value); }
// Kept apart from double: widened first, 0.1f would come out as 0.10000000149011612.
std::to_chars_result FloatToChars(char* first, char* last, float value) { return ToChars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return FromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return FromChars(first, last, value);
}

}  // namespace portable

#if QF_OWN_FLOAT_CHARCONV
std::to_chars_result FloatToChars(char* first, char* last, double value) { return portable::FloatToChars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, float value) { return portable::FloatToChars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return portable::FloatFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return portable::FloatFromChars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
#endif

}  // namespace engine
