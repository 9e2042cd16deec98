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

}  // namespace engine::Format
