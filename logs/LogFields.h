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

// Times inside the reader are whole microseconds: a logger's fractions of
// a second add up exactly, and 10 000 years still fit an int64.
inline constexpr std::int64_t kMicrosPerSecond = 1'000'000;
inline constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// A clock time H:MM, HH:MM or HH:MM:SS (hours 0 to 23), the seconds with a
// fraction after "." or "," of up to 6 digits, and then, with or without a
// space, AM or PM (any case; hours 1 to 12) for a 12-hour clock, as
// microseconds of the day. `twelveHour` says whether AM/PM was there.
bool ReadClock(std::string_view text, std::int64_t& microsOfDay, bool& twelveHour) noexcept;
bool ReadClock(std::string_view text, std::int64_t& microsOfDay) noexcept;

// The order of day, month and year in a date whose year is not first.
enum class TDateOrder { DMY, MDY, YMD };

// A date of three numbers separated by "-", "/" or "." (the same twice):
// YYYY-MM-DD (or with "/" or ".") whenever the year of 4 digits comes
// first, else in `order`, the year with 4 digits or with 2 (20YY). As days
// from 1970-01-01 (the Gregorian calendar, years 0000 to 9999, real month
// lengths and leap years). `separator` is the one the date used.
bool ReadDate(std::string_view text, TDateOrder order, std::int64_t& days,
              char& separator) noexcept;
bool ReadDate(std::string_view text, TDateOrder order, std::int64_t& days) noexcept;

// A date (ReadDate) and a clock time (ReadClock) with a space or "T"
// between, then optionally "Z" or an offset +HH:MM, +HHMM or +HH (or "-"),
// as microseconds from 1970-01-01 00:00 on the log's own clock; an offset
// is taken away, so that a log in UTC with offsets that change (summer
// time) counts real time.
bool ReadDateTime(std::string_view text, TDateOrder order, std::int64_t& micros) noexcept;
// The ISO form YYYY-MM-DD HH:MM[:SS].
bool ReadDateTime(std::string_view text, std::int64_t& micros) noexcept;

// The fields of a line split at `separator`, each trimmed (spaces, and tabs
// unless the tab separates). A field that begins with a double quote runs
// to the closing quote, separators inside included; its text is what lies
// between the quotes ("" stays as it is: no number or time holds one).
// Calls `field(index, text, quoted)` for each; returns the number of fields,
// or 0 for a line with a quote that does not close or text after a
// closing quote, and then sets `*broken` (when given) to the 1-based
// number of the field where that is.
template <typename TOnField>
std::size_t SplitFields(std::string_view line, char separator, TOnField&& field,
                        std::size_t* broken = nullptr);

// Spaces (and tabs, unless a tab separates) at both ends removed.
std::string_view TrimField(std::string_view text, bool keepTabs) noexcept;

template <typename TOnField>
std::size_t SplitFields(std::string_view line, char separator, TOnField&& field,
                        std::size_t* broken) {
  const bool keepTabs = separator == '\t';
  const auto blank = [keepTabs](char c) { return c == ' ' || (c == '\t' && !keepTabs); };
  std::size_t index = 0;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && blank(line[at])) {
      ++at;
    }
    if (at < line.size() && line[at] == '"') {
      std::size_t close = at + 1;
      while (true) {
        close = line.find('"', close);
        if (close == std::string_view::npos) {
          if (broken != nullptr) {
            *broken = index + 1;
          }
          return 0;
        }
        if (close + 1 < line.size() && line[close + 1] == '"') {
          close += 2;
          continue;
        }
        break;
      }
      field(index, TrimField(line.substr(at + 1, close - at - 1), keepTabs), true);
      ++index;
      at = close + 1;
      while (at < line.size() && blank(line[at])) {
        ++at;
      }
      if (at == line.size()) {
        return index;
      }
      if (line[at] != separator) {
        if (broken != nullptr) {
          *broken = index;  // the quoted field just passed
        }
        return 0;
      }
      ++at;
      continue;
    }
    const std::size_t end = line.find(separator, at);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    field(index, TrimField(line.substr(at, stop - at), keepTabs), false);
    ++index;
    if (end == std::string_view::npos) {
      return index;
    }
    at = end + 1;
  }
}

}  // namespace jarheat::logs
