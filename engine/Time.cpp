/*
 * Keeps the frame clock, converts between calendar fields and 100-nanosecond ticks, and packs
 * local times into the stored 64-bit value. Calendar work goes through day counts from 1970-01-01,
 * shifted by kDaysTo1970 to count from year 1. LocalClock reads the system clock plus the zone's
 * offset until Set gives it a moment of its own, which Advance then moves. The stored value holds
 * UTC, so both directions of its conversion ask UtcOffsetSeconds, and a fixed offset changes their
 * results too.
 */
#include "engine/Time.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

double Time::time = 0;
float Time::deltaTime = 0;
std::int64_t Time::frameCount = 0;

// Leaves LocalClock alone: a set moment and a fixed offset outlive a reset.
void Time::Reset() {
  time = 0;
  deltaTime = 0;
  frameCount = 0;
}

namespace {

constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr std::int64_t kDaysTo1970 = 719162;  // 0001-01-01 .. 1970-01-01
constexpr std::uint64_t kLocalMask = 0x8000000000000000ull;
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
constexpr std::int64_t kTicksCeiling = 0x4000000000000000ll;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10: the first of
// January, whose year then goes up from 1969 to 1970.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool g_clockSet = false;
std::int64_t g_setTicks = 0;
double g_sinceSet = 0;
bool g_offsetFixed = false;
std::int64_t g_fixedOffset = 0;

std::int64_t SystemUtcTicks() {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return kDaysTo1970 * kTicksPerDay + ns / 100;
}

}  // namespace

std::int64_t TicksFromCivil(const CivilTime& t) {
  std::int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) + kDaysTo1970;
  return days * kTicksPerDay + (t.hour * 3600ll + t.minute * 60ll + t.second) * kTicksPerSecond;
}

// Ticks must not be negative, as / and % round toward zero. A fraction of a second is dropped.
CivilTime CivilFromTicks(std::int64_t ticks) {
  std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = (ticks % kTicksPerDay) / kTicksPerSecond;
  CivilTime t{};
  CivilFromDays(days - kDaysTo1970, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::optional<CivilTime> ParseCivil(std::string_view s) {
  CivilTime t{};
  // The length is tested first, so the fixed positions after it are within the text.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return {};
  auto num = [&](std::size_t pos, std::size_t len, int& out) {
    // Digits only: from_chars would take "-5" as a minute and land on a
    // different, valid-looking moment.
    for (std::size_t i = pos; i < pos + len; ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc() && r.ptr == s.data() + pos + len;
  };
  if (!num(0, 4, t.year) || !num(5, 2, t.month) || !num(8, 2, t.day) || !num(11, 2, t.hour) ||
      !num(14, 2, t.minute) || !num(17, 2, t.second))
    return {};
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59)
    return {};
  // Reject days past the month's end by a round trip.
  CivilTime back = CivilFromTicks(TicksFromCivil(t));
  // 2023-02-30 comes back as 2 March. Comparing the day is enough: an overrun lands on day 1 to 3,
  // while the day given was 29 or more.
  if (back.day != t.day) return {};
  return t;
}

std::string FormatCivil(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::int64_t LocalClock::NowTicks() {
  // Half a second advanced adds 5,000,000 ticks to the set moment.
  if (g_clockSet) return g_setTicks + static_cast<std::int64_t>(g_sinceSet * kTicksPerSecond);
  std::int64_t utc = SystemUtcTicks();
  return utc + UtcOffsetSeconds(utc) * kTicksPerSecond;
}

void LocalClock::Set(std::int64_t localTicks) {
  g_clockSet = true;
  g_setTicks = localTicks;
  g_sinceSet = 0;
}

void LocalClock::FollowSystem() { g_clockSet = false; }

// Does nothing while the system clock is followed, as that moves by itself.
void LocalClock::Advance(double seconds) {
  if (g_clockSet) g_sinceSet += seconds;
}

std::int64_t LocalClock::UtcOffsetSeconds(std::int64_t ticks) {
  if (g_offsetFixed) return g_fixedOffset;
  // The ticks are read as a UTC moment and turned into seconds since 1970 for localtime_r.
  std::time_t tt = static_cast<std::time_t>(ticks / kTicksPerSecond - kDaysTo1970 * 86400);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return 0;
  return tm.tm_gmtoff;
}

void LocalClock::FixUtcOffset(std::optional<std::int64_t> seconds) {
  g_offsetFixed = seconds.has_value();
  g_fixedOffset = seconds.value_or(0);
}

std::int64_t DateToBinary(std::int64_t localTicks) {
  // The zone's offset is a function of the UTC moment. A first guess taken at
  // the local ticks is off by the daylight-saving shift for the hours around a
  // change, so take the offset again at the moment that guess gives.
  std::int64_t guess = localTicks - LocalClock::UtcOffsetSeconds(localTicks) * kTicksPerSecond;
  std::int64_t utc = localTicks - LocalClock::UtcOffsetSeconds(guess) * kTicksPerSecond;
  // A local time in the first hours of year 1 can fall before tick 0 in UTC. Local tick 0 at an
  // offset of 3600 gives -36,000,000,000, stored as that much below kTicksCeiling, so the sign
  // does not spill into the flag bits.
  if (utc < 0) utc += kTicksCeiling;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalMask);
}

std::int64_t DateFromBinary(std::int64_t binary) {
  auto bits = static_cast<std::uint64_t>(binary);
  auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
  if (bits & kLocalMask) {
    // Undo the wrap DateToBinary applies to a UTC moment just before year 1.
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    // The ticks are UTC by now, so one look at the offset is enough, unlike in DateToBinary.
    return ticks + LocalClock::UtcOffsetSeconds(ticks) * kTicksPerSecond;
  }
  return ticks;  // a UTC or unmarked value is taken as it stands
}

std::string DateBinaryText(std::int64_t binary) { return std::to_string(binary); }

std::optional<std::int64_t> ParseDateBinary(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so a plus is removed by hand.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return {};  // "+-5" is no number
  }
  std::int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing characters, an empty text and a number too large for 64 bits all give no value.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return {};
  return v;
}

}  // namespace engine
