#pragma once
// Floating point to and from text as std::to_chars and std::from_chars do
// it: the shortest text that reads back as the same value, and the plain
// decimal form (no leading '+' or space, no hex). The browser build's libc++
// 13 has neither for floating point; there our own takes their place, and
// the desktop's tests hold our own to the C++ library's answers.

#include <charconv>

namespace engine {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// Our own, built from printf and strtod, used where the library has none.
namespace portable {
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
}  // namespace portable

}  // namespace engine
