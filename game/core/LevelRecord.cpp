#include "game/core/LevelRecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/CharConv.h"

namespace game {

namespace {

// The white space that number parsing skips around a field: tab, line feed,
// vertical tab, form feed, carriage return and space. The last '#'-piece of
// a built-in line may carry a '\r', but header fields never should.
constexpr bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimNumberSpace(std::string_view s) {
  while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal int32: optional surrounding white space, one optional sign, at
// least one digit. Overflow is no integer rather than a wrapped value, so a
// hostile header can never turn into a plausible size.
std::optional<int> ParseInt32(std::string_view text) {
  std::string_view s = TrimNumberSpace(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kLimit) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// A decimal number as the coordinate fields hold it: white space, sign,
// digits, an optional fraction and an optional exponent. Parsed to single
// precision, as the world positions it came from. Magnitudes beyond float
// come back as infinity (they lie off any board); "inf" and "nan" are no
// numbers.
std::optional<float> ParseCoordinate(std::string_view text) {
  std::string_view s = TrimNumberSpace(text);
  std::size_t i = 0;
  const std::size_t n = s.size();
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t numberStart = negative ? i - 1 : i;  // from_chars takes '-' but not '+'
  const std::size_t intStart = i;
  while (i < n && IsDigit(s[i])) ++i;
  const std::size_t intDigits = i - intStart;
  std::size_t fracStart = i;
  std::size_t fracDigits = 0;
  if (i < n && s[i] == '.') {
    ++i;
    fracStart = i;
    while (i < n && IsDigit(s[i])) ++i;
    fracDigits = i - fracStart;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  long exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    const std::size_t expStart = i;
    while (i < n && IsDigit(s[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  float value = 0;
  const char* first = s.data() + numberStart;
  const char* last = s.data() + n;
  auto [end, ec] = engine::FloatFromChars(first, last, value);
  if (ec == std::errc{} && end == last) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;

  // Too large or too small for a float. Which one follows from the decimal
  // position of the first non-zero digit.
  long order = 0;
  std::size_t k = 0;
  while (k < intDigits && s[intStart + k] == '0') ++k;
  if (k < intDigits) {
    order = static_cast<long>(intDigits - 1 - k) + exponent;
  } else {
    std::size_t f = 0;
    while (f < fracDigits && s[fracStart + f] == '0') ++f;
    order = -static_cast<long>(f + 1) + exponent;
  }
  const float magnitude = order >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  return negative ? -magnitude : magnitude;
}

// Truncates toward zero (so -0.5 is column 0) and checks the range before
// converting, so a huge coordinate is never cast to int.
std::optional<int> CellIndex(float value, int size) {
  const double t = std::trunc(static_cast<double>(value));
  if (!(t >= 0.0 && t < static_cast<double>(size))) return std::nullopt;
  return static_cast<int>(t);
}

}  // namespace

std::optional<int> ParseRecordInt(std::string_view text) { return ParseInt32(text); }

std::vector<std::string_view> SplitPieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string_view RecordErrorText(RecordError error) {
  switch (error) {
    case RecordError::None: return "no error";
    case RecordError::TooFewPieces: return "fewer than four header pieces";
    case RecordError::HeaderNotInteger: return "budget, width or height is not an integer";
    case RecordError::NegativeSize: return "width or height is negative";
    case RecordError::BoardTooLarge: return "width or height is above 128";
    case RecordError::ItemWithoutBar: return "object item without '|'";
    case RecordError::CoordsWithoutComma: return "coordinates without ','";
    case RecordError::CoordNotNumber: return "coordinate is not a number";
    case RecordError::CellOutsideBoard: return "cell outside the board";
    case RecordError::RecordTooLong: return "longer than 65536 bytes";
    case RecordError::TooManyObjects: return "more object items than twice the board's cells";
  }
  return "unknown error";
}

RecordReadResult ReadLevelRecord(std::string_view text) {
  RecordReadResult result;
  LevelRecord& record = result.record;
  // Before anything is split: a record of megabytes costs nothing to refuse.
  if (text.size() > kMaxRecordBytes) {
    result.error = RecordError::RecordTooLong;
    return result;
  }
  const std::vector<std::string_view> pieces = SplitPieces(text, '#');

  record.autoValue = std::string(pieces[0]);

  // Header fields one by one, so a caller can show the budget even when the
  // width behind it is broken.
  int* const header[3] = {&record.moveCount, &record.width, &record.height};
  for (std::size_t h = 0; h < 3; ++h) {
    if (pieces.size() <= h + 1) {
      result.error = RecordError::TooFewPieces;
      return result;
    }
    const std::optional<int> value = ParseInt32(pieces[h + 1]);
    if (!value) {
      result.error = RecordError::HeaderNotInteger;
      return result;
    }
    *header[h] = *value;
    result.headerRead = static_cast<int>(h) + 1;
  }

  if (record.width < 0 || record.height < 0) {
    result.error = RecordError::NegativeSize;
    return result;
  }
  if (record.width > kMaxBoardSide || record.height > kMaxBoardSide) {
    result.error = RecordError::BoardTooLarge;
    return result;
  }
  result.sizeValid = true;
  // Two items per cell leave room for every board a writer makes (one object
  // a cell) and for hand-made stacks; more is no level anyone can play.
  const std::size_t items = pieces.size() > 5 ? pieces.size() - 5 : 0;
  const std::size_t allowed = 2 * static_cast<std::size_t>(record.width) * static_cast<std::size_t>(record.height);
  if (items > allowed) {
    result.error = RecordError::TooManyObjects;
    result.errorItem = allowed;
    return result;
  }
  record.objects.reserve(items);

  // Items run from piece 4 to the second-last piece; the last piece is what
  // follows the final '#' and is ignored whatever it holds.
  for (std::size_t p = 4; p + 1 < pieces.size(); ++p) {
    const std::size_t item = p - 4;
    auto fail = [&](RecordError error) {
      result.error = error;
      result.errorItem = item;
    };
    const std::string_view piece = pieces[p];
    const std::size_t bar = piece.find('|');
    if (bar == std::string_view::npos) {
      fail(RecordError::ItemWithoutBar);
      return result;
    }
    const std::string_view kind = piece.substr(0, bar);
    std::string_view coords = piece.substr(bar + 1);
    coords = coords.substr(0, coords.find('|'));  // further '|'-parts are ignored

    const std::size_t comma = coords.find(',');
    if (comma == std::string_view::npos) {
      fail(RecordError::CoordsWithoutComma);
      return result;
    }
    const std::string_view xText = coords.substr(0, comma);
    std::string_view zText = coords.substr(comma + 1);
    zText = zText.substr(0, zText.find(','));  // further ','-parts are ignored

    const std::optional<float> x = ParseCoordinate(xText);
    const std::optional<float> z = ParseCoordinate(zText);
    if (!x || !z) {
      fail(RecordError::CoordNotNumber);
      return result;
    }

    // Unknown kinds are skipped only now, after their coordinates were read;
    // they place nothing, so their cell is not checked against the board.
    const std::optional<ObjectName> name = ObjectFromLetter(kind);
    if (!name) continue;

    const std::optional<int> column = CellIndex(*x, record.width);
    const std::optional<int> row = CellIndex(*z, record.height);
    if (!column || !row) {
      fail(RecordError::CellOutsideBoard);
      return result;
    }
    record.objects.push_back(LevelObject{*name, *column, *row});
  }
  return result;
}

std::string WriteLevelRecord(const LevelRecord& record) {
  std::string out;
  out.reserve(record.autoValue.size() + 16 + record.objects.size() * 8);
  out += record.autoValue;
  out += '#';
  out += std::to_string(record.moveCount);
  out += '#';
  out += std::to_string(record.width);
  out += '#';
  out += std::to_string(record.height);
  out += '#';
  for (const LevelObject& object : record.objects) {
    out += ObjectLetter(object.kind);
    out += '|';
    out += std::to_string(object.x);
    out += ',';
    out += std::to_string(object.z);
    out += '#';
  }
  return out;
}

std::optional<RecordHead> ReadRecordHead(std::string_view text) {
  const std::vector<std::string_view> pieces = SplitPieces(text, '#');
  const std::optional<int> budget = pieces.size() > 1 ? ParseRecordInt(pieces[1]) : std::nullopt;
  if (!budget) return std::nullopt;
  RecordHead head{std::string(pieces[0]), *budget, {}};
  // The piece after the last '#' ends the record and is not part of it.
  for (std::size_t i = 2; i + 1 < pieces.size(); ++i) {
    head.board += pieces[i];
    head.board += '#';
  }
  return head;
}

std::string WriteRecordHead(const RecordHead& head) {
  return head.autoValue + "#" + std::to_string(head.moveCount) + "#" + head.board;
}

}  // namespace game
