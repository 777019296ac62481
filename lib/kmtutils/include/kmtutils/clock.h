#pragma once
// The wall clock that names and stamps are made from. It comes through a replaceable source,
// like the tick count, so that tests can pin the names it produces.

#include <chrono>
#include <functional>

namespace kmtutils {

// A calendar time as the platform's clock calls give it: month 1-12, day of week 0 = Sunday.
struct SystemTime {
  int year = 0;
  int month = 0;
  int dayOfWeek = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

using WallClockSource = std::function<std::chrono::system_clock::time_point()>;

std::chrono::system_clock::time_point GetWallClock();

// The wall clock in the local time zone and in UTC.
SystemTime GetLocalTime();
SystemTime GetSystemTime();

// Replaces the wall-clock source for its own lifetime and puts the previous one back
// afterwards.
class ScopedWallClockSource {
public:
  explicit ScopedWallClockSource(WallClockSource source);
  ~ScopedWallClockSource();
  ScopedWallClockSource(const ScopedWallClockSource&) = delete;
  ScopedWallClockSource& operator=(const ScopedWallClockSource&) = delete;

private:
  WallClockSource previous_;
};

}  // namespace kmtutils
