#pragma once
// What the harnesses share: a failed property aborts with a message, so
// libFuzzer keeps the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

inline std::string Detail() { return {}; }
inline std::string Detail(const std::string& detail) { return detail; }

// A short, printable picture of bytes for the failure message.
inline std::string Show(std::string_view bytes, std::size_t limit = 400) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

}  // namespace fuzzcheck

// The detail is put together only when the property fails: the harnesses
// check on every run, and the pictures cost more than the checks.
#define FUZZ_CHECK(holds, what, ...)                                  \
  do {                                                                \
    if (!(holds)) fuzzcheck::Fail(what, fuzzcheck::Detail(__VA_ARGS__)); \
  } while (0)
