#pragma once

// The field forms of a log line, read without allocating: the reader calls
// them a few million times on a large log.

#include <cstdint>
#include <string_view>

namespace jarheat::logs {

// A number: an optional sign, digits with at most one decimal symbol among
// or after them (at least one digit), an optional exponent. The decimal
// symbol is "." and, when `commaDecimal`, also ",". No spaces. False for
// anything else, also for values beyond the double range. The grammar is
// that of jarheat::text::TryParseReal.
bool ReadLogNumber(std::string_view text, bool commaDecimal, double& out) noexcept;

// Whether ReadLogNumber refuses `text` only because its value is beyond the
// double range (1e400, 1e-400): an error then says so, not "not a number".
bool IsLogNumberOutOfRange(std::string_view text, bool commaDecimal);

// A clock time H:MM, HH:MM or HH:MM:SS (hours 0 to 23) as seconds of the day.
bool ReadClock(std::string_view text, std::int64_t& secondsOfDay) noexcept;

// A date and time YYYY-MM-DD HH:MM[:SS], with a space or "T" between, as
// seconds from 1970-01-01 00:00 (no time zone; the Gregorian calendar,
// years 0000 to 9999, real month lengths and leap years).
bool ReadDateTime(std::string_view text, std::int64_t& seconds) noexcept;

// Spaces (and tabs, unless a tab separates) at both ends removed.
std::string_view TrimField(std::string_view text, bool keepTabs) noexcept;

}  // namespace jarheat::logs
