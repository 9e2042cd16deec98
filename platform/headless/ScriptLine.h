#pragma once
// One line of a driver script, read token by token: words, double-quoted
// JSON strings, and free text up to the end of the line.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/CharConv.h"
#include "engine/Value.h"

namespace platform {

struct Token {
  std::string text;
  bool quoted = false;
};

// Reads a command line token by token, so that commands whose last part is
// free text (`file set NAME TEXT`) can take the rest of the line as it stands.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // The next token, or nothing at the end (or on a bad quoted string, with
  // `error` set).
  std::optional<Token> Next(std::string* error);
  bool AtEnd();
  // Everything after the one blank that ends the previous token.
  std::string_view Rest() const;
  // The rest without its surrounding blanks.
  std::string_view RestTrimmed() const;

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  void SkipBlanks() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// A whole number or decimal that fills the text, nothing before or after.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) r = engine::FloatFromChars(text.data(), text.data() + text.size(), out);
  else r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// \n, \r, \t and \\ in free text; any other backslash is an error.
std::optional<std::string> Unescape(std::string_view text, std::string* error);
// An optional minus and digits only.
bool IsInteger(std::string_view s);
// A `call` argument: a quoted string, an integer or a decimal.
std::optional<engine::Value> ParseArgument(const Token& t, std::string* error);

}  // namespace platform
