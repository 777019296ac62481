#include "libtvonline/date_time.h"

namespace libtvonline {

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
  const std::int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

class CFields {
public:
  explicit CFields(const std::wstring& text) : text_(text) {}

  // Positions count from 1, as the format is usually written down.
  bool Digits(std::size_t first, std::size_t count, std::int64_t& value) const
  {
    value = 0;
    for (std::size_t i = first - 1; i < first - 1 + count; ++i) {
      if (text_[i] < L'0' || text_[i] > L'9')
        return false;
      value = value * 10 + (text_[i] - L'0');
    }
    return true;
  }
  bool Is(std::size_t position, wchar_t expected) const { return text_[position - 1] == expected; }

private:
  const std::wstring& text_;
};

}  // namespace

bool ParseXmlDateTime(const std::wstring& text, std::int64_t& time)
{
  if (text.size() != 20 && text.size() != 25)
    return false;
  const CFields fields(text);
  std::int64_t year, month, day, hour, minute, second;
  if (!fields.Digits(1, 4, year) || !fields.Is(5, L'-') || !fields.Digits(6, 2, month) || !fields.Is(8, L'-') ||
      !fields.Digits(9, 2, day) || !fields.Is(11, L'T') || !fields.Digits(12, 2, hour) || !fields.Is(14, L':') ||
      !fields.Digits(15, 2, minute) || !fields.Is(17, L':') || !fields.Digits(18, 2, second))
    return false;

  std::int64_t offset = 0;
  const wchar_t zone = text[19];
  if (zone == L'Z') {
    if (text.size() != 20)
      return false;
  } else if (zone == L'+' || zone == L'-') {
    std::int64_t offsetHours, offsetMinutes;
    if (text.size() != 25 || !fields.Digits(21, 2, offsetHours) || !fields.Is(23, L':') ||
        !fields.Digits(24, 2, offsetMinutes))
      return false;
    offset = offsetHours * 3600 + offsetMinutes * 60;
    if (zone == L'-')
      offset = -offset;
  } else {
    return false;
  }

  // Months beyond December carry into the year (month 0 is December of the year before);
  // days, hours, minutes and seconds beyond their range simply add up.
  const std::int64_t yearsCarried = FloorDivide(month - 1, 12);
  const std::int64_t days = DaysFromCivil(year + yearsCarried, month - 1 - yearsCarried * 12 + 1, 1) + day - 1;
  const std::int64_t clock = days * 86400 + hour * 3600 + minute * 60 + second;
  // Before the epoch there is no time to give, whether the clock fields or the offset put it there.
  if (clock < 0 || clock - offset < 0)
    return false;
  time = clock - offset;
  return true;
}

}  // namespace libtvonline
