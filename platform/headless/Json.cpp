/*
 * Turns Json values into text and text back into Json values, and compares them. Writing walks a
 * value recursively and appends to one string; reading is a recursive descent over a view of the
 * text, where a failure travels up as an empty optional with its reason in the caller's error
 * string. The two directions are a matched pair: a byte that is not valid UTF-8 is written as a
 * lone low surrogate escape, which the reader turns back into that byte. A change to one side's
 * escapes therefore needs the same change on the other.
 */
#include "platform/headless/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/CharConv.h"

namespace platform {

// Goes through the float's own text instead of a cast: where 0.1f is written as 0.1, the stored
// double is 0.1, while a cast would give 0.10000000149011612. Infinities and NaN become null,
// since JSON has no form for them.
Json Json::FromFloat(float f) {
  if (!std::isfinite(f)) return Json();
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, f);
  double d = 0;
  engine::FloatFromChars(buf, r.ptr, d);
  return Json(d);
}

// Call it only when isNumber() holds, as std::get throws for another type. Integers beyond 2^53
// may be rounded.
double Json::asNumber() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  return std::get<double>(v_);
}

// With a key given twice the first occurrence wins. The result points into this value, so it must
// not outlive it; a value that is not an object gives nullptr.
const Json* Json::Find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (auto& [k, v] : asObject())
    if (k == key) return &v;
  return nullptr;
}

// Numbers compare by value whatever their storage, so integer 1 equals double 1.0. Two integers
// are compared as integers, because as doubles 9007199254740992 and 9007199254740993 would be
// equal.
bool operator==(const Json& a, const Json& b) {
  if (a.isNumber() && b.isNumber()) {
    auto* ai = std::get_if<std::int64_t>(&a.v_);
    auto* bi = std::get_if<std::int64_t>(&b.v_);
    if (ai && bi) return *ai == *bi;
    return a.asNumber() == b.asNumber();
  }
  if (a.v_.index() != b.v_.index()) return false;
  if (a.isObject()) {
    const auto& ao = a.asObject();
    const auto& bo = b.asObject();
    // Needed because the loop only looks for a's members in b; without it, extra members in b
    // would go unnoticed.
    if (ao.size() != bo.size()) return false;
    // In any order; a key given twice matches its occurrences in turn.
    for (std::size_t i = 0; i < ao.size(); ++i) {
      const std::string& k = ao[i].first;
      // Counts the earlier members of a with this key, which is how many matches to pass over in
      // b. For {"x": 1, "x": 2}, the second x has nth 1, so the search skips b's first x and takes
      // its second.
      std::size_t nth = 0;
      for (std::size_t j = 0; j < i; ++j) nth += ao[j].first == k;
      const Json* other = nullptr;
      for (const auto& [bk, bv] : bo)
        if (bk == k && nth-- == 0) {
          other = &bv;
          break;
        }
      if (!other || !(*other == ao[i].second)) return false;
    }
    return true;
  }
  // Both sides hold the same type here. Arrays compare element by element through this same
  // operator, so their order counts.
  return a.v_ == b.v_;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when invalid
// (overlong forms, surrogates and values past U+10FFFF are invalid).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  std::size_t n;
  // The range allowed for the second byte, narrowed below for certain lead bytes. Later bytes
  // always have the full range.
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // After E0 a second byte below A0 would be an overlong form of a value under U+0800; after ED
    // one above 9F would be a surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    // The same at the ends of the four-byte range: F0 with less than 90 is overlong, F4 with more
    // than 8F lies past U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and the reads below stay inside it.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

// Packs six bits into each continuation byte: U+20AC becomes E2 82 AC. It does not check cp;
// String, its caller, has already dealt with surrogates and cannot form a value above U+10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void NumberTo(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
}

}  // namespace

void JsonQuoteTo(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The loop header does not advance i: the branches for high bytes move it by one byte or a whole
  // sequence, the rest by the increment at the end.
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t n = Utf8Length(s, i);
      if (n == 0) {
        // A byte that is not UTF-8 as the low surrogate U+DC00 + byte:
        // still valid JSON, and read back as that byte, so the dump of a
        // file holds exactly what the file holds.
        out += "\\udc";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        // Only the bad byte is passed over, so a valid sequence right after it is kept as it is.
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

std::string JsonQuote(std::string_view text) {
  std::string out;
  JsonQuoteTo(out, text);
  return out;
}

// The case numbers are positions in the variant: null, bool, integer, double, string, array,
// object. Reordering its types means reordering these cases. Members are written in their stored
// order.
void Json::DumpTo(std::string& out) const {
  switch (v_.index()) {
    case 0: out += "null"; break;
    case 1: out += std::get<bool>(v_) ? "true" : "false"; break;
    case 2: out += std::to_string(std::get<std::int64_t>(v_)); break;
    case 3: NumberTo(out, std::get<double>(v_)); break;
    case 4: JsonQuoteTo(out, std::get<std::string>(v_)); break;
    case 5: {
      out += '[';
      bool first = true;
      for (auto& e : std::get<Array>(v_)) {
        if (!first) out += ", ";
        first = false;
        e.DumpTo(out);
      }
      out += ']';
      break;
    }
    case 6: {
      out += '{';
      bool first = true;
      for (auto& [k, e] : std::get<Object>(v_)) {
        if (!first) out += ", ";
        first = false;
        JsonQuoteTo(out, k);
        out += ": ";
        e.DumpTo(out);
      }
      out += '}';
      break;
    }
  }
}

std::string Json::Dump() const {
  std::string out;
  DumpTo(out);
  return out;
}

// --- parsing -------------------------------------------------------------------

namespace {

// Keeps a view of the text, not a copy, so the text must outlive the parser. One position is
// shared by the methods, each of which starts where the last stopped.
class Parser {
 public:
  Parser(std::string_view s, std::string* error) : s_(s), error_(error) {}

  // Only blanks may follow the value, so "1 2" fails.
  std::optional<Json> Whole() {
    auto v = Value(0);
    if (!v) return std::nullopt;
    Blanks();
    if (pos_ != s_.size()) return Fail("unexpected text after the value: " + std::string(s_.substr(pos_)));
    return v;
  }

  // Expects to stand on the opening quote and skips no blanks before it; on success the position
  // is just past the closing quote.
  std::optional<std::string> String() {
    if (pos_ >= s_.size() || s_[pos_] != '"') return FailS("expected '\"'");
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) return FailS("unterminated string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) return FailS("control character in a string (write it as an escape)");
      if (c != '\\') {
        // Bytes from 80 up are copied as they are, without a UTF-8 check.
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      if (pos_ + 1 >= s_.size()) return FailS("unterminated string");
      char e = s_[pos_ + 1];
      // Steps past the backslash and the letter first, so that Hex4 starts on the digits.
      pos_ += 2;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto cp = Hex4();
          if (!cp) return std::nullopt;
          std::uint32_t code = *cp;
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (s_.substr(pos_, 2) != "\\u") return FailS("unpaired surrogate in \\u escape");
            pos_ += 2;
            auto low = Hex4();
            if (!low) return std::nullopt;
            if (*low < 0xDC00 || *low > 0xDFFF) return FailS("unpaired surrogate in \\u escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (code >= 0xDC80 && code <= 0xDCFF) {
            // A byte that is not UTF-8, as the dump writes it.
            out += static_cast<char>(code - 0xDC00);
            // The raw byte is already added; going on to AppendUtf8 would also add the surrogate's
            // encoding. This range has to be tested before the wider one below, which refuses low
            // surrogates.
            break;
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return FailS("unpaired surrogate in \\u escape");
          }
          AppendUtf8(out, code);
          break;
        }
        default: return FailS(std::string("unknown escape \\") + e);
      }
    }
  }

  std::size_t pos() const { return pos_; }

 private:
  // Bounds the recursion of Value, and so the stack. The outermost value has depth 0, so 65 nested
  // arrays still parse, but an element inside the 65th is refused.
  static constexpr int kMaxDepth = 64;

  std::optional<Json> Fail(std::string why) {
    if (error_) *error_ = std::move(why);
    return std::nullopt;
  }
  std::optional<std::string> FailS(std::string why) {
    if (error_) *error_ = std::move(why);
    return std::nullopt;
  }

  void Blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }

  // Leaves the position unchanged on failure. The check of r.ptr is needed because from_chars
  // stops quietly at the first character that is not a hex digit, as in 12G4.
  std::optional<std::uint32_t> Hex4() {
    if (pos_ + 4 > s_.size()) {
      FailS("short \\u escape");
      return std::nullopt;
    }
    std::uint32_t v = 0;
    auto r = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
    if (r.ec != std::errc() || r.ptr != s_.data() + pos_ + 4) {
      FailS("bad \\u escape");
      return std::nullopt;
    }
    pos_ += 4;
    return v;
  }

  // Does not look at what follows the word: in "trueish" it takes "true", and the caller then
  // fails on the rest.
  bool Word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  std::optional<Json> Value(int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    Blanks();
    if (pos_ >= s_.size()) return Fail("expected a value");
    char c = s_[pos_];
    if (c == '"') {
      auto s = String();
      if (!s) return std::nullopt;
      return Json(std::move(*s));
    }
    if (c == '[') {
      ++pos_;
      Json::Array a;
      Blanks();
      // The empty array is settled before the loop, so inside it a comma must be followed by a
      // value and [1,] fails.
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return Json(std::move(a));
      }
      while (true) {
        auto v = Value(depth + 1);
        if (!v) return std::nullopt;
        a.push_back(std::move(*v));
        Blanks();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < s_.size() && s_[pos_] == ']') {
          ++pos_;
          return Json(std::move(a));
        }
        return Fail("expected ',' or ']' in an array");
      }
    }
    if (c == '{') {
      ++pos_;
      Json o = Json::Object{};
      Blanks();
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return o;
      }
      while (true) {
        Blanks();
        // A name is required after each comma, so {"a": 1,} fails here.
        auto k = String();
        if (!k) return std::nullopt;
        Blanks();
        if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected ':' after a member name");
        ++pos_;
        auto v = Value(depth + 1);
        if (!v) return std::nullopt;
        o.Add(std::move(*k), std::move(*v));
        Blanks();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < s_.size() && s_[pos_] == '}') {
          ++pos_;
          return o;
        }
        return Fail("expected ',' or '}' in an object");
      }
    }
    if (Word("true")) return Json(true);
    if (Word("false")) return Json(false);
    if (Word("null")) return Json();
    // Whatever matched nothing above ends here, so Number also reports text that is no value at
    // all.
    return Number();
  }

  std::optional<Json> Number() {
    std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    auto digits = [&] {
      std::size_t b = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ - b;
    };
    std::size_t intStart = pos_;
    if (digits() == 0) return Fail("expected a value at: " + std::string(s_.substr(start)));
    // Refuses 007 but lets 0 and 0.5 through, since only the digits before the point are counted.
    if (s_[intStart] == '0' && pos_ - intStart > 1) return Fail("a number may not start with 0");
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      integral = false;
      if (digits() == 0) return Fail("expected digits after '.'");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      integral = false;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (digits() == 0) return Fail("expected digits in the exponent");
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + pos_;
    // "-0" is the dump of a negative zero, and reads back as one.
    if (integral && e - b == 2 && b[0] == '-' && b[1] == '0') return Json(-0.0);
    // An integer too large for int64 falls through and is read as a double: 9223372036854775807
    // stays exact, while 9223372036854775808 becomes a double.
    if (integral) {
      std::int64_t i = 0;
      auto r = std::from_chars(b, e, i);
      if (r.ec == std::errc() && r.ptr == e) return Json(i);
    }
    double d = 0;
    auto r = engine::FloatFromChars(b, e, d);
    // A number with no finite double, such as 1e999, is an error rather than infinity.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) return Fail("number out of range");
    return Json(d);
  }

  std::string_view s_;
  std::string* error_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) { return Parser(text, error).Whole(); }

// Reads one string at the start of the text and, unlike ParseJson, leaves what follows to the
// caller. `used` may be null and is set only on success; it counts bytes of the source with both
// quotes, so "ab" in quotes gives 4.
std::optional<std::string> ParseJsonString(std::string_view text, std::size_t* used, std::string* error) {
  Parser p(text, error);
  auto s = p.String();
  if (s && used) *used = p.pos();
  return s;
}

}  // namespace platform
