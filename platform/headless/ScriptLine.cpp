/*
 * Cuts a script line into tokens and turns them into values. Next stops on the blank that ends a
 * token, and Rest relies on that: it drops this one blank and keeps further ones, so after NAME in
 * "NAME  hi" it gives " hi". Tokens remember whether they were quoted, which decides how
 * ParseArgument reads them.
 */
#include "platform/headless/ScriptLine.h"

#include "platform/headless/Json.h"

namespace platform {

std::optional<Token> LineReader::Next(std::string* error) {
  SkipBlanks();
  // The end of the line leaves `error` untouched; the caller must start with it empty to tell this
  // from a bad string.
  if (pos_ >= line_.size()) return std::nullopt;
  if (line_[pos_] == '"') {
    std::size_t used = 0;
    std::string why;
    auto s = ParseJsonString(line_.substr(pos_), &used, &why);
    if (!s) {
      *error = "bad quoted string: " + why;
      return std::nullopt;
    }
    pos_ += used;
    if (pos_ < line_.size() && !IsBlank(line_[pos_])) {
      *error = "a quoted string must be followed by a blank";
      return std::nullopt;
    }
    return Token{std::move(*s), true};
  }
  std::size_t b = pos_;
  while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
  return Token{std::string(line_.substr(b, pos_ - b)), false};
}

// Moves past the blanks, so a later Rest loses the leading ones.
bool LineReader::AtEnd() {
  SkipBlanks();
  return pos_ >= line_.size();
}

std::string_view LineReader::Rest() const {
  std::size_t p = pos_;
  if (p < line_.size() && IsBlank(line_[p])) ++p;
  return line_.substr(p);
}

std::string_view LineReader::RestTrimmed() const {
  std::string_view r = line_.substr(pos_);
  while (!r.empty() && IsBlank(r.front())) r.remove_prefix(1);
  while (!r.empty() && IsBlank(r.back())) r.remove_suffix(1);
  return r;
}

// Any backslash other than the four known ones is a mistake worth reporting
// rather than guessing at.
std::optional<std::string> Unescape(std::string_view text, std::string* error) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) {
      *error = "a lone backslash at the end of the text (write \\\\ for a backslash)";
      return std::nullopt;
    }
    // Taking both characters at once keeps an escaped backslash followed by n from becoming a line
    // break.
    char e = text[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default:
        *error = std::string("unknown escape \\") + e + " (known: \\n \\r \\t \\\\)";
        return std::nullopt;
    }
  }
  return out;
}

// A lone minus, empty text and a leading plus are refused.
bool IsInteger(std::string_view s) {
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::optional<engine::Value> ParseArgument(const Token& t, std::string* error) {
  if (t.quoted) return engine::Value(t.text);
  if (IsInteger(t.text)) {
    std::int64_t i = 0;
    // 9223372036854775808 fails here and ends in an error; the decimal path below could only give
    // it back as a double.
    if (ParseWhole(t.text, i)) return engine::Value(i);
    *error = "integer out of range: " + t.text;
    return std::nullopt;
  }
  std::string why;
  auto j = ParseJson(t.text, &why);
  if (j && j->isNumber()) return engine::Value(j->asNumber());
  *error = "bad argument " + t.text + ": write an integer, a decimal or a double-quoted string";
  return std::nullopt;
}

}  // namespace platform
