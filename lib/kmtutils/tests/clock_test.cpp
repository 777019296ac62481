/*
 * Pins the wall clock to chosen instants and checks how they come apart into UTC and local
 * calendar fields. A ScopedWallClockSource supplies the time while it lives, and its end brings
 * the former source back. Local results also depend on TZ, which takes effect through tzset().
 */
#include "kmtutils/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "testsupport/environment_guard.h"

namespace {

using namespace std::chrono;

struct ZoneCase {
  const char* zone;
  int hour;
  int day;
};

TEST(WallClock, LocalAndUtcTimeOfAPinnedClock)
{
  // Declared ahead of the loop, so it is destroyed after the zone guards and the C library then
  // reads TZ afresh.
  struct ZoneReset {
    ~ZoneReset() { tzset(); }
  } reset;
  // Sunday 31 December 2023, 23:30:15.250 UTC.
  const system_clock::time_point when =
      sys_days{year{2023} / December / 31} + hours{23} + minutes{30} + seconds{15} + milliseconds{250};
  kmtutils::ScopedWallClockSource clock([&] { return when; });
  EXPECT_EQ(kmtutils::GetWallClock(), when);

  const kmtutils::SystemTime utc = kmtutils::GetSystemTime();
  EXPECT_EQ(utc.year, 2023);
  EXPECT_EQ(utc.month, 12);
  EXPECT_EQ(utc.day, 31);
  EXPECT_EQ(utc.dayOfWeek, 0);
  EXPECT_EQ(utc.hour, 23);
  EXPECT_EQ(utc.minute, 30);
  EXPECT_EQ(utc.second, 15);
  EXPECT_EQ(utc.milliseconds, 250);

  // POSIX offsets count westwards: EST5 turns 23:30 into 18:30, while JST-9 gives 08:30 on 1
  // January.
  for (const ZoneCase c : {ZoneCase{"UTC0", 23, 31}, ZoneCase{"EST5", 18, 31}, ZoneCase{"JST-9", 8, 1}}) {
    testsupport::EnvironmentGuard zone("TZ", c.zone);
    tzset();
    const kmtutils::SystemTime local = kmtutils::GetLocalTime();
    EXPECT_EQ(local.hour, c.hour) << c.zone;
    EXPECT_EQ(local.day, c.day) << c.zone;
    EXPECT_EQ(local.minute, 30) << c.zone;
  }
}

TEST(WallClock, SourceIsPutBackAndTimesBefore1970KeepWholeSeconds)
{
  // Lies 3540.5 s before the epoch: rounding down gives 59 s and 500 ms, rounding towards zero
  // would give second 0.
  const system_clock::time_point before = sys_days{year{1969} / December / 31} + hours{23} + seconds{59} + milliseconds{500};
  {
    kmtutils::ScopedWallClockSource outer([&] { return before; });
    const kmtutils::SystemTime utc = kmtutils::GetSystemTime();
    EXPECT_EQ(utc.year, 1969);
    EXPECT_EQ(utc.second, 59);
    EXPECT_EQ(utc.milliseconds, 500);
  }
  EXPECT_GT(kmtutils::GetSystemTime().year, 2020);
}

}  // namespace
