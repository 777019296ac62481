/*
 * Checks ParseXmlDateTime against one table of texts, each with the expected verdict and the
 * seconds since the epoch. The table runs twice, first in the environment as found and then under
 * another time zone and locale, because neither may change a result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

#include <libtvonline/date_time.h>
#include <testsupport/environment_guard.h>
#include <testsupport/locale_guard.h>

namespace {

using libtvonline::ParseXmlDateTime;

struct Case {
  const wchar_t* text;
  bool ok;
  // Compared only when ok is true; the refused rows hold 0 as a filler.
  std::int64_t seconds;
};

// Examples of the carrying: month 13 of 2000 is January 2001, 30 February 2024 is 1 March, and day
// 0 of January 2001 is 31 December 2000, which is 86400 seconds before 978307200.
const Case kCases[] = {
    {L"1970-01-01T00:00:00Z", true, 0},
    {L"2001-09-09T01:46:40Z", true, 1000000000},
    // The same instant with the clock fields two hours later and five hours earlier.
    {L"2001-09-09T03:46:40+02:00", true, 1000000000},
    {L"2001-09-08T20:46:40-05:00", true, 1000000000},
    {L"2001-09-09T02:16:40+00:30", true, 1000000000},
    // Fields beyond their range carry over as in a calendar.
    {L"2000-13-01T00:00:00Z", true, 978307200},
    {L"2024-02-30T00:00:00Z", true, 1709251200},
    {L"2001-01-00T00:00:00Z", true, 978220800},
    {L"2000-00-01T00:00:00Z", true, 944006400},
    {L"1970-01-01T99:99:99Z", true, 99 * 3600 + 99 * 60 + 99},
    {L"2024-02-29T23:59:60Z", true, 1709251200},
    // Before the epoch, by the fields or by the offset.
    {L"1969-12-31T23:59:59Z", false, 0},
    {L"1970-01-01T00:30:00+01:00", false, 0},
    {L"0000-01-01T00:00:00Z", false, 0},
    // Not the two accepted forms.
    {L"2001-09-09 01:46:40Z", false, 0},
    {L"2001-09-09T01:46:40.500Z", false, 0},
    {L"2001-09-09T01:46:40", false, 0},
    {L"2001-09-09T01:46:40+0200", false, 0},
    {L"2001-09-09T01:46:40Z+02:00", false, 0},
    {L"2001-09-09T01:46:40+02-00", false, 0},
    {L"2001-09-09T01:46:40X", false, 0},
    {L"2001-09-09T01:46:40z", false, 0},
    {L"2001/09/09T01:46:40Z", false, 0},
    {L"2001-09-09T01-46-40Z", false, 0},
    {L"20a1-09-09T01:46:40Z", false, 0},
    {L"2001-09-09T01:46:4 Z", false, 0},
    {L"2001-09-09T01:46:40+02:0x", false, 0},
    {L"2001-09-09T01:46:40\uff10", false, 0},
    {L"\uff12001-09-09T01:46:40Z", false, 0},
    {L"", false, 0},
};

void ExpectCases()
{
  for (const Case& c : kCases) {
    // No row expects -7, so a parser that reports success without writing the result is caught.
    std::int64_t seconds = -7;
    EXPECT_EQ(ParseXmlDateTime(c.text, seconds), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

TEST(ParseXmlDateTime, ReadsTheServiceFormsAndRefusesTheRest) { ExpectCases(); }

TEST(ParseXmlDateTime, IgnoresTheProcessTimeZoneAndLocale)
{
  // Kathmandu is more than five hours ahead of UTC, so a conversion through local time would shift
  // the accepted rows.
  testsupport::EnvironmentGuard zone("TZ", "Asia/Kathmandu");
  // Makes the C library take over the changed TZ, which it may otherwise have cached.
  tzset();
  testsupport::LocaleGuard locale(LC_ALL, TESSALY_COMMA_LOCALES);
  ExpectCases();
}

}  // namespace
