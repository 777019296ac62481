/*
 * Supplies the wall clock time and its split into calendar fields, in local time or UTC. Both
 * calendar functions read the time through GetWallClock, so a source installed by
 * ScopedWallClockSource governs them too.
 */
#include "kmtutils/clock.h"

#include <ctime>
#include <utility>

#include "replaceable_source.h"

namespace kmtutils {
namespace {

detail::CReplaceableSource<WallClockSource>& Source()
{
  // Built on first use, so it is ready even for a call made during static initialization.
  static detail::CReplaceableSource<WallClockSource> source;
  return source;
}

SystemTime Broken(std::chrono::system_clock::time_point when, bool local)
{
  // Whole seconds towards minus infinity, so times before 1970 keep a positive remainder.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(when);
  const std::time_t stamp = std::chrono::system_clock::to_time_t(seconds);
  std::tm parts{};
  if (local) {
    localtime_r(&stamp, &parts);
  } else {
    gmtime_r(&stamp, &parts);
  }
  SystemTime result;
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.dayOfWeek = parts.tm_wday;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec;
  // One millisecond before 1970 was floored to second -1, which leaves 999 here.
  result.milliseconds =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(when - seconds).count());
  return result;
}

}  // namespace

std::chrono::system_clock::time_point GetWallClock()
{
  return Source().Call([] { return std::chrono::system_clock::now(); });
}

SystemTime GetLocalTime() { return Broken(GetWallClock(), true); }

SystemTime GetSystemTime() { return Broken(GetWallClock(), false); }

ScopedWallClockSource::ScopedWallClockSource(WallClockSource source)
    : previous_(Source().Exchange(std::move(source)))
{
}

// Puts back the source found at construction, so nested scopes must end in reverse order.
ScopedWallClockSource::~ScopedWallClockSource() { Source().Exchange(std::move(previous_)); }

}  // namespace kmtutils
