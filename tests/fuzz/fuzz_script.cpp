// The driver's script reader. The bytes are a script; each line is read as
// the driver reads it: words and quoted strings, call arguments, free text
// with its escapes, and JSON values as `expect` takes them. Nothing may
// fail unsafely, and what is read must be what was written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/Json.h"
#include "platform/headless/ScriptLine.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::Show;

namespace {

// The four free-text escapes written back: Unescape must undo it.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void CheckTokens(std::string_view line) {
  platform::LineReader reader(line);
  std::size_t tokens = 0;
  while (true) {
    std::string error;
    const std::optional<platform::Token> t = reader.Next(&error);
    if (!t) break;
    FUZZ_CHECK(++tokens <= line.size(), "every token takes at least one character", Show(line));
    if (!t->quoted) {
      FUZZ_CHECK(!t->text.empty(), "a bare word is never empty", Show(line));
      FUZZ_CHECK(t->text.find_first_of(" \t") == std::string::npos, "a bare word holds no blank", Show(line));
      FUZZ_CHECK(line.find(t->text) != std::string_view::npos, "a bare word stands in the line", Show(line));
    } else {
      // A quoted word reads back from its own quoting, byte for byte, UTF-8
      // or not.
      std::size_t used = 0;
      const auto again = platform::ParseJsonString(platform::JsonQuote(t->text), &used, &error);
      FUZZ_CHECK(again && *again == t->text, "a quoted word survives quoting", Show(line));
    }
    const std::string_view rest = reader.Rest();
    FUZZ_CHECK(rest.size() <= line.size() && line.substr(line.size() - rest.size()) == rest,
          "the rest of the line is a tail of it", Show(line));
    std::string why;
    const auto arg = platform::ParseArgument(*t, &why);
    if (!arg) FUZZ_CHECK(!why.empty(), "a refused argument says why", Show(line));
  }
}

void CheckFreeText(std::string_view line) {
  std::string error;
  const auto text = platform::Unescape(line, &error);
  if (!text) {
    FUZZ_CHECK(!error.empty(), "a refused text says why", Show(line));
    return;
  }
  const auto again = platform::Unescape(Escape(*text), &error);
  FUZZ_CHECK(again && *again == *text, "escaping the read text and reading it again changes nothing", Show(line));
}

void CheckJson(std::string_view text) {
  std::string error;
  const auto value = platform::ParseJson(text, &error);
  if (!value) {
    FUZZ_CHECK(!error.empty(), "a refused value says why", Show(text));
    return;
  }
  const std::string dumped = value->Dump();
  const auto back = platform::ParseJson(dumped, &error);
  FUZZ_CHECK(back.has_value(), "a dumped value parses", Show(text) + "\ndumped: " + Show(dumped) + "\n" + error);
  FUZZ_CHECK(back->Dump() == dumped, "dumping is stable", Show(text) + "\ndumped: " + Show(dumped));
  FUZZ_CHECK(*back == *value, "a dumped value parses as the same value", Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    CheckTokens(line);
    CheckFreeText(line);
    CheckJson(line);
    // `expect PATH... OP VALUE` takes the value after the operator.
    platform::LineReader reader(line);
    std::string error;
    if (reader.Next(&error)) CheckJson(reader.RestTrimmed());
    start = end + 1;
  }
  return 0;
}
