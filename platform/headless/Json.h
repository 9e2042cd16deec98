#pragma once
// A small JSON value for the driver: the dump is built as one, printed on one
// line, and `expect` compares parts of it with values parsed from the script.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;  // in insertion order

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<std::int64_t>(i)) {}
  Json(std::int64_t i) : v_(i) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(std::string_view s) : v_(std::string(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}

  // A float shown as the shortest decimal that reads back to the same float
  // (1.1f prints as 1.1, not 1.100000023841858).
  static Json FromFloat(float f);

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<double>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }

  bool asBool() const { return std::get<bool>(v_); }
  double asNumber() const;
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  Array& asArray() { return std::get<Array>(v_); }
  const Object& asObject() const { return std::get<Object>(v_); }
  Object& asObject() { return std::get<Object>(v_); }

  // Member of an object by key, or null when absent or not an object.
  const Json* Find(std::string_view key) const;
  // Appends a member to an object (keys are not checked for repeats).
  void Add(std::string key, Json value) { asObject().emplace_back(std::move(key), std::move(value)); }

  // One line, with ": " and ", " between parts.
  std::string Dump() const;
  void DumpTo(std::string& out) const;

  // Structural equality; numbers compare by value (6 == 6.0), object members
  // in any order.
  friend bool operator==(const Json& a, const Json& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> v_;
};

// A JSON string literal with its quotes. Control characters, quotes and
// backslashes are escaped; valid UTF-8 passes through as it is; a byte that
// is not part of valid UTF-8 becomes U+FFFD, so the line stays valid JSON.
std::string JsonQuote(std::string_view text);
void JsonQuoteTo(std::string& out, std::string_view text);

// Parses one JSON value that fills the whole text (surrounding blanks
// allowed). On failure returns nothing and says why in `error`.
std::optional<Json> ParseJson(std::string_view text, std::string* error);
// Parses a JSON string literal at the start of `text`; `used` receives the
// number of characters it took, quotes included.
std::optional<std::string> ParseJsonString(std::string_view text, std::size_t* used, std::string* error);

}  // namespace platform
