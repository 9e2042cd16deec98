// Civil dates, the 64-bit stored date value and the settable local clock.
// Tick constants are days since 0001-01-01 times 864000000000, worked out
// by hand (2026-12-23 is day 739972, 1970-01-01 day 719162).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "engine/Time.h"
#include "engine/World.h"

namespace {

using engine::CivilTime;
using engine::DateBinaryText;
using engine::DateFromBinary;
using engine::DateToBinary;
using engine::LocalClock;
using engine::ParseCivil;
using engine::ParseDateBinary;
using engine::TicksFromCivil;

// A day is 864000000000 ticks in the table below, so a second is 10,000,000 ticks and a tick is
// 100 nanoseconds.
constexpr std::int64_t kSecond = engine::kTicksPerSecond;
constexpr std::int64_t kHour = 3600 * kSecond;

// Moments are compared as text, so a failed check prints two readable dates.
std::string Show(const CivilTime& t) { return engine::FormatCivil(t); }

class EngineTimeTest : public ::testing::Test {
 protected:
  // The world and the local clock are shared by the whole process. Each test starts with a clock
  // that follows the system at UTC offset 0, so the machine's own zone can't change a result;
  // tests that need another offset set it themselves.
  void SetUp() override {
    engine::World::Get().Reset();
    LocalClock::FollowSystem();
    LocalClock::FixUtcOffset(0);
  }
  void TearDown() override {
    LocalClock::FollowSystem();
    // An empty offset hands the choice back to the system zone, where 0 would pin later tests in
    // this process to UTC.
    LocalClock::FixUtcOffset(std::nullopt);
    engine::World::Get().Reset();
  }
};

TEST_F(EngineTimeTest, CivilMomentsHaveTheirTickCounts) {
  struct Case {
    CivilTime civil;
    std::int64_t ticks;
  };
  // Worked example: 2026-12-23 is day 739972, and 739972 * 864000000000 = 639335808000000000. Noon
  // adds 43200 seconds, or 432000000000 ticks, which gives 639336240000000000.
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0}, 0},
      {{1, 1, 1, 0, 0, 1}, kSecond},
      {{1, 1, 2, 0, 0, 0}, 864000000000},
      {{1600, 2, 29, 0, 0, 0}, 504645984000000000},  // a leap century
      {{1900, 3, 1, 0, 0, 0}, 599317056000000000},   // after a non-leap February
      {{1970, 1, 1, 0, 0, 0}, 621355968000000000},
      {{2000, 1, 1, 0, 0, 0}, 630822816000000000},
      {{2000, 2, 29, 0, 0, 0}, 630873792000000000},
      {{2024, 2, 29, 0, 0, 0}, 638447616000000000},
      {{2026, 1, 1, 0, 0, 0}, 639028224000000000},
      {{2026, 12, 23, 12, 0, 0}, 639336240000000000},
      {{9999, 12, 31, 23, 59, 59}, 3155378975990000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.civil));
    EXPECT_EQ(TicksFromCivil(c.civil), c.ticks);
    EXPECT_EQ(Show(engine::CivilFromTicks(c.ticks)), Show(c.civil));
    // The last tick of a second must still show that second: the fraction is dropped, not rounded
    // up.
    EXPECT_EQ(Show(engine::CivilFromTicks(c.ticks + kSecond - 1)), Show(c.civil)) << "ticks within a second";
  }
}

TEST_F(EngineTimeTest, DateValueBothWaysWithAFixedOffset) {
  struct Case {
    const char* name;
    // Positive is east of UTC: with 3600, local noon is 11:00 UTC, so the stored value is
    // 36000000000 ticks lower than in the UTC case.
    std::int64_t offsetSeconds;
    CivilTime local;
    std::int64_t value;
    const char* text;
  };
  // Local times carry the top bit, so the value is the UTC ticks minus 2^63.
  const Case cases[] = {
      {"UTC", 0, {2026, 12, 23, 12, 0, 0}, -8584035796854775807 - 1, "-8584035796854775808"},
      {"one hour east", 3600, {2026, 12, 23, 12, 0, 0}, -8584035832854775807 - 1, "-8584035832854775808"},
      {"five hours west", -18000, {2026, 12, 23, 12, 0, 0}, -8584035616854775807 - 1, "-8584035616854775808"},
      {"half-hour zone", 19800, {2026, 12, 23, 12, 0, 0}, -8584035994854775807 - 1, "-8584035994854775808"},
      {"west, into the next year", -18000, {2026, 12, 31, 22, 0, 0}, -8584028344854775807 - 1,
       "-8584028344854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalClock::FixUtcOffset(c.offsetSeconds);
    std::int64_t local = TicksFromCivil(c.local);
    std::int64_t value = DateToBinary(local);
    // The fixed value is checked as well as the round trip, because the same mistake in both
    // directions would cancel out there.
    EXPECT_EQ(value, c.value);
    EXPECT_LT(value, 0) << "the top bit makes the text negative";
    EXPECT_EQ(DateFromBinary(value), local);
    EXPECT_EQ(DateBinaryText(value), c.text);
    EXPECT_EQ(ParseDateBinary(c.text), value);
  }
}

TEST_F(EngineTimeTest, UtcAndUnmarkedValuesAreTakenAsTheyStand) {
  // The offset is there to expose a wrong shift: if either value were treated as local, it would
  // come back an hour off.
  LocalClock::FixUtcOffset(3600);
  const std::int64_t t = 639336240000000000;
  EXPECT_EQ(DateFromBinary(t), t);
  // This sets bit 62, the mark for UTC. It must be stripped from the result without moving the
  // time.
  EXPECT_EQ(DateFromBinary(t | 0x4000000000000000), t);
}

TEST_F(EngineTimeTest, FirstHoursOfYearOneRoundTripEastOfUtc) {
  // Local midnight of year 1 east of UTC is before tick 0 in UTC; the value
  // wraps into the top of the 62-bit range and must come back unwrapped.
  LocalClock::FixUtcOffset(3600);
  // The first three moments fall before tick 0 in UTC and the fourth lands exactly on it. Local 0
  // becomes -36000000000, stored in 62 bits as 2^62 - 36000000000 = 4611685982427387904. That is
  // far above the last tick of year 9999, about 3.16e18, so a wrapped value can't be mistaken for
  // a real date.
  for (std::int64_t local : {std::int64_t{0}, 30 * 60 * kSecond, kHour - 1, kHour}) {
    SCOPED_TRACE(local);
    std::int64_t value = DateToBinary(local);
    // The mask leaves out the two top bits, which hold the kind of value. Going through unsigned
    // gives the negative difference a defined wrap.
    EXPECT_EQ(static_cast<std::uint64_t>(value) & 0x3FFFFFFFFFFFFFFF,
              static_cast<std::uint64_t>(local - kHour) & 0x3FFFFFFFFFFFFFFF);
    EXPECT_EQ(DateFromBinary(value), local);
  }
}

// The system's own zone, with its daylight-saving changes.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    setenv("TZ", zone, 1);
    tzset();
    // SetUp has fixed the offset to 0, and while that stands the zone set here would have no
    // effect.
    LocalClock::FixUtcOffset(std::nullopt);
  }
  // Only the environment is put back; the offset stays unfixed until TearDown or another call sets
  // it.
  ~ScopedZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, in which case it is unset again.
  std::optional<std::string> old_;
};

TEST_F(EngineTimeTest, DateValueFollowsTheSystemZoneAcrossDaylightSaving) {
  struct Case {
    const char* zone;
    CivilTime local;
    CivilTime utc;
  };
  // The cases keep clear of local times without a single UTC moment: in New York, 02:30 on March 8
  // doesn't exist and 01:30 on November 1 comes twice.
  const Case cases[] = {
      {"America/New_York", {2026, 1, 15, 12, 0, 0}, {2026, 1, 15, 17, 0, 0}},
      {"America/New_York", {2026, 7, 1, 12, 0, 0}, {2026, 7, 1, 16, 0, 0}},
      // Clocks went forward at 02:00 local (07:00 UTC).
      {"America/New_York", {2026, 3, 8, 3, 30, 0}, {2026, 3, 8, 7, 30, 0}},
      {"America/New_York", {2026, 3, 8, 6, 30, 0}, {2026, 3, 8, 10, 30, 0}},
      // Clocks went back at 02:00 local (06:00 UTC).
      {"America/New_York", {2026, 11, 1, 0, 30, 0}, {2026, 11, 1, 4, 30, 0}},
      {"America/New_York", {2026, 11, 1, 3, 0, 0}, {2026, 11, 1, 8, 0, 0}},
      {"Europe/Berlin", {2026, 3, 29, 3, 30, 0}, {2026, 3, 29, 1, 30, 0}},
      {"Europe/Berlin", {2026, 10, 25, 1, 30, 0}, {2026, 10, 24, 23, 30, 0}},
      {"Europe/Berlin", {2026, 10, 25, 3, 30, 0}, {2026, 10, 25, 2, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + Show(c.local));
    // The check comes before TZ is touched. Skipping returns from the whole test, so the cases
    // after this one don't run either.
    if (!std::ifstream(std::string("/usr/share/zoneinfo/") + c.zone)) GTEST_SKIP() << "no zone data for " << c.zone;
    // Lives for one pass of the loop, so the old TZ is back before the next case.
    ScopedZone zone(c.zone);
    std::int64_t local = TicksFromCivil(c.local);
    std::int64_t value = DateToBinary(local);
    // Dropping the two kind bits leaves the UTC ticks, which checks the way out separately from
    // the way back.
    EXPECT_EQ(Show(engine::CivilFromTicks(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) &
                                                                    0x3FFFFFFFFFFFFFFF))),
              Show(c.utc));
    EXPECT_EQ(Show(engine::CivilFromTicks(DateFromBinary(value))), Show(c.local));
  }
}

TEST_F(EngineTimeTest, ParseDateBinaryReadsSignedDecimalOnly) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // Blanks around the number and one sign are accepted. Both ends of the 64-bit range are tested
  // from just outside; the lowest value is written as a subtraction because 9223372036854775808
  // doesn't fit a signed literal.
  const Case cases[] = {
      {"-8584035796854775808", -8584035796854775807 - 1},
      {"0", 0},
      {"639336240000000000", 639336240000000000},
      {"  42\t", 42},
      {"+42", 42},
      {"-9223372036854775808", -9223372036854775807 - 1},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"4.5", std::nullopt},
      {"0x10", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseDateBinary(c.text), c.value);
  }
}

TEST_F(EngineTimeTest, ParseCivilAcceptsOnlyRealMoments) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Every field has a fixed width and takes digits only, so a sign or blank in a digit's place is
  // refused. Among century years, 2000 has a February 29 because 400 divides it, and 2100 has
  // none.
  const Case cases[] = {
      {"2026-12-23T12:00:00", true},
      {"0001-01-01T00:00:00", true},
      {"9999-12-31T23:59:59", true},
      {"2024-02-29T08:15:30", true},
      {"2000-02-29T00:00:00", true},
      {"2026-02-29T00:00:00", false},
      {"2100-02-29T00:00:00", false},
      {"2026-04-31T00:00:00", false},
      {"2026-13-01T00:00:00", false},
      {"2026-00-10T00:00:00", false},
      {"2026-12-00T00:00:00", false},
      {"0000-01-01T00:00:00", false},
      {"2026-12-23T24:00:00", false},
      {"2026-12-23T12:60:00", false},
      {"2026-12-23T12:00:60", false},
      {"2026-12-23T-1:00:00", false},
      {"2026-12-23T12:-5:00", false},
      {"2026-12-23T12:00:-1", false},
      {"2026-12--1T12:00:00", false},
      {"-001-12-23T12:00:00", false},
      {"+026-12-23T12:00:00", false},
      {"2026-12-23 12:00:00", false},
      {"2026-12-23T1 :00:00", false},
      {"2026-1-23T12:00:00", false},
      {"2026-12-23T12:00:00Z", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = ParseCivil(c.text);
    EXPECT_EQ(t.has_value(), c.valid);
    if (t) {
      // Formatting back to the same text shows that each field was read into its own place.
      EXPECT_EQ(engine::FormatCivil(*t), c.text);
    }
  }
}

TEST_F(EngineTimeTest, SetLocalClockRunsOnWithTheFrameClock) {
  std::int64_t start = TicksFromCivil({2026, 12, 23, 12, 0, 0});
  LocalClock::Set(start);
  EXPECT_EQ(LocalClock::NowTicks(), start);
  // Game time comes from the frame steps, not from real time passing. 0.5 is exact in binary, so
  // four steps make exactly 2 seconds.
  for (int i = 0; i < 4; ++i) engine::World::Get().Frame(0.5f);
  EXPECT_EQ(LocalClock::NowTicks(), start + 2 * kSecond);
  for (int i = 0; i < 60; ++i) engine::World::Get().Frame(1.0f / 60);
  // 1/60 has no exact float, so 60 steps may miss a second slightly; 1000 ticks allow 0.1
  // milliseconds.
  EXPECT_NEAR(static_cast<double>(LocalClock::NowTicks() - start), 3.0 * kSecond, 1000.0);
  // Going back an hour also shows that the 3 seconds already run are not added to the new time.
  LocalClock::Set(start - kHour);
  EXPECT_EQ(LocalClock::NowTicks(), start - kHour) << "setting again starts over";
}

TEST_F(EngineTimeTest, SystemClockUsesTheUnixEpochOfYearOneTicks) {
  LocalClock::FixUtcOffset(0);
  std::int64_t unixSeconds = static_cast<std::int64_t>(std::time(nullptr));
  std::int64_t now = LocalClock::NowTicks();
  // 62135596800 is 719162 days * 86400 seconds, the span from year 1 to 1970. The two clocks are
  // read one after the other, hence the 60 seconds of leeway.
  EXPECT_NEAR(static_cast<double>(now / kSecond - 62135596800), static_cast<double>(unixSeconds), 60.0);
  LocalClock::FixUtcOffset(7200);
  // Here the leeway is in ticks, so 60 seconds has to be multiplied by kSecond.
  EXPECT_NEAR(static_cast<double>(LocalClock::NowTicks() - now), 2.0 * kHour, 60.0 * kSecond);
}

}  // namespace
