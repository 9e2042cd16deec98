#pragma once
// Number formatting fixed to one culture (US English), whatever the machine's.

#include <cstdint>
#include <string>

namespace engine::Format {

std::string Plain(std::int64_t value);      // 12, -3
std::string TwoDigits(std::int64_t value);  // "00": 1 -> 01, 123 -> 123, -5 -> -05
std::string Currency(std::int64_t value);   // "C0": 1234567 -> $1,234,567, -262 -> -$262
std::string MinutesSeconds(std::int64_t minutes, std::int64_t seconds);  // "{0:00}:{1:00}"

// Plain(value) written into `text`, for counters redrawn often: no string
// of its own is made, and a text of the same length keeps its buffer.
void WritePlain(std::string& text, std::int64_t value);

// A text that says Plain(n) for some n >= 1 made to say Plain(n - 1) in
// place, for a counter that steps down by one: only the digits that change
// are written. False, and the text left as it was, when n - 1 is one digit
// shorter or the text does not start like such a number (a sign, a leading
// zero, nothing).
bool CountDown(std::string& text);

}  // namespace engine::Format
