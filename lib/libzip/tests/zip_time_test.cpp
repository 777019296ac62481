/*
 * Checks the time that GetZipFileTime stores in a zip_fileinfo. One test gives a scratch file a
 * known write time and compares the broken-down fields under two time zones; the other passes a
 * null path or a missing file and expects the present moment. Both go through Stamped, and both
 * hold a TimeZoneGuard while it runs, since the fields are in local time.
 */
#include "libzip/zip_time.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace {

// Pins the local time zone for one test so that fields can be compared with fixed values.
class TimeZoneGuard {
public:
  explicit TimeZoneGuard(const char* zone) : zone_("TZ", zone) { tzset(); }

private:
  struct Reread {
    ~Reread() { tzset(); }
  };
  Reread reread_;  // destroyed after zone_, so it reads the restored TZ
  testsupport::EnvironmentGuard zone_;
};

// Starts from non-zero values in dosDate and tm_year, so the tests can tell a field that was
// written from one that was left alone.
zip_fileinfo Stamped(const wchar_t* path)
{
  zip_fileinfo info {};
  info.dosDate = 0x12345678;
  info.tmz_date.tm_year = 1;
  libzip::GetZipFileTime(info, path);
  return info;
}

TEST(ZipFileTime, TakesTheFilesLastWriteTimeInLocalTime)
{
  testsupport::ScratchFolder scratch;
  const auto file = scratch.write("a.txt", "x");
  // 2021-03-04 05:06:07 UTC
  const timespec times[2] = {{1614834367, 0}, {1614834367, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  struct Case {
    const char* zone;
    unsigned hour;
    unsigned mday;
  };
  // A positive offset in a TZ string means west of UTC, so XST10 turns 05:06 on the 4th into 19:06
  // on the 3rd.
  const Case cases[] = {{"UTC0", 5, 4}, {"XST10", 19, 3}};  // 10 hours west: the day before
  for (const auto& c : cases) {
    TimeZoneGuard zone(c.zone);
    const zip_fileinfo info = Stamped(file.wstring().c_str());
    EXPECT_EQ(info.tmz_date.tm_sec, 7u) << c.zone;
    EXPECT_EQ(info.tmz_date.tm_min, 6u) << c.zone;
    EXPECT_EQ(info.tmz_date.tm_hour, c.hour) << c.zone;
    EXPECT_EQ(info.tmz_date.tm_mday, c.mday) << c.zone;
    EXPECT_EQ(info.tmz_date.tm_mon, 2u) << c.zone;  // March, counted from 0
    EXPECT_EQ(info.tmz_date.tm_year, 2021u) << c.zone;
    EXPECT_EQ(info.dosDate, 0u) << c.zone;
  }
}

TEST(ZipFileTime, NoPathOrMissingFileGivesTheCurrentTime)
{
  TimeZoneGuard zone("UTC0");
  testsupport::ScratchFolder scratch;
  const std::wstring missing = scratch.wpath() + L"/missing.txt";
  for (const wchar_t* path : {static_cast<const wchar_t*>(nullptr), missing.c_str()}) {
    const std::time_t before = std::time(nullptr);
    const zip_fileinfo info = Stamped(path);
    const std::time_t after = std::time(nullptr);
    std::tm stamped {};
    stamped.tm_sec = static_cast<int>(info.tmz_date.tm_sec);
    stamped.tm_min = static_cast<int>(info.tmz_date.tm_min);
    stamped.tm_hour = static_cast<int>(info.tmz_date.tm_hour);
    stamped.tm_mday = static_cast<int>(info.tmz_date.tm_mday);
    stamped.tm_mon = static_cast<int>(info.tmz_date.tm_mon);
    // tmz_date holds the full year while std::tm counts from 1900, so 2021 becomes 121.
    stamped.tm_year = static_cast<int>(info.tmz_date.tm_year) - 1900;
    // timegm reads the fields as UTC, which matches only because the guard above pins UTC0.
    const std::time_t when = timegm(&stamped);
    EXPECT_GE(when, before);
    EXPECT_LE(when, after);
    EXPECT_EQ(info.dosDate, 0u);
  }
}

}  // namespace
