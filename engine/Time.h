#pragma once
// The frame clock, the phone's local clock and the 64-bit date value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Time {
  static double time;          // seconds since launch, at the current frame
  static float deltaTime;      // duration of the current frame
  static std::int64_t frameCount;
  static void Reset();
};

// 100-nanosecond ticks since 00:00 on 1 January of year 1.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

struct CivilTime {
  int year, month, day, hour, minute, second;
};
std::int64_t TicksFromCivil(const CivilTime& t);
CivilTime CivilFromTicks(std::int64_t ticks);
// "YYYY-MM-DDTHH:MM:SS"
std::optional<CivilTime> ParseCivil(std::string_view text);
std::string FormatCivil(const CivilTime& t);

// The phone's local clock. By default it follows the system clock; once set,
// it runs on from the set moment with the frame clock (so tests repeat).
class LocalClock {
 public:
  static std::int64_t NowTicks();  // local time
  static void Set(std::int64_t localTicks);
  static void FollowSystem();
  static void Advance(double seconds);  // called by the frame loop
  // Offset of local time from UTC, in seconds. Follows the system's zone
  // unless fixed (the driver fixes it at 0 so runs repeat anywhere).
  static std::int64_t UtcOffsetSeconds(std::int64_t localTicks);
  static void FixUtcOffset(std::optional<std::int64_t> seconds);
};

// The stored date value: UTC ticks in the low 62 bits, the top bit marking a
// local time, written as signed decimal text.
std::int64_t DateToBinary(std::int64_t localTicks);
std::int64_t DateFromBinary(std::int64_t binary);  // back to local ticks
std::string DateBinaryText(std::int64_t binary);
std::optional<std::int64_t> ParseDateBinary(std::string_view text);

}  // namespace engine
