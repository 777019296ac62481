#pragma once

#include <cstdint>
#include <string>

namespace libtvonline {

// An xs:dateTime as the service writes it, "YYYY-MM-DDThh:mm:ss" followed by "Z" or by
// "+hh:mm" / "-hh:mm", to seconds since 1970-01-01T00:00:00Z. Fields beyond their range carry
// over as in a calendar (month 13 is January of the next year). Fractions of a second, a
// missing zone and instants before the epoch fail. No locale or time zone of the process is
// consulted.
bool ParseXmlDateTime(const std::wstring& text, std::int64_t& time);

}  // namespace libtvonline
