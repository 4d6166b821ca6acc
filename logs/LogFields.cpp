/*
 * Turns the text of a log's fields into numbers, days and microseconds. A reader accepts a text
 * only when all of it fits the form, and otherwise returns false. ReadDateTime cuts its text in
 * two, gives the parts to ReadDate and ReadClock, and joins the days, the time of day and the zone
 * offset into one count. Nothing is kept between calls.
 */
#include "logs/LogFields.h"

#include <array>
#include <charconv>
#include <system_error>

#include "platform/text/NumberText.h"

namespace jarheat::logs {
namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// `count` digits at text[at..] as a number; false when any is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) noexcept {
  // Callers pass positions that may lie at or past the end, such as the one after a final colon,
  // and rely on this check.
  if (at + count > text.size()) {
    return false;
  }
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) {
      return false;
    }
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

// So 2000 is a leap year and 1900 is not.
bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) noexcept {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, as it indexes the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to a date of the Gregorian calendar (the usual
// era-based count, exact for every year of the range).
std::int64_t DaysFromCivil(int year, int month, int day) noexcept {
  // Years are counted from March, which puts the leap day at the end of a year, where it shifts no
  // later month.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // January of year 0 gives y = -1; the shift by 399 makes the division round down, to era -1
  // rather than 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  // Gives the days before each month counted from March: 0 for March, 155 / 5 = 31 for April.
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and dayOfEra 135080: 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

bool IsLogNumberOutOfRange(std::string_view text, bool commaDecimal) {
  return jarheat::text::IsRealOutOfRange(text, ".") ||
         (commaDecimal && jarheat::text::IsRealOutOfRange(text, ","));
}

bool ReadLogNumber(std::string_view text, bool commaDecimal, double& out) noexcept {
  // The number is copied into a small buffer in the form std::from_chars
  // reads ("." as the decimal symbol, no "+"); a longer text than the
  // buffer holds, which no logger writes, goes the general way.
  std::array<char, 64> buffer{};
  const std::size_t n = text.size();
  // Each character written below uses up at least one of the text, so a text shorter than the
  // buffer cannot overrun it.
  if (n >= buffer.size()) {
    try {
      return jarheat::text::TryParseReal(text, ".", out) ||
             (commaDecimal && jarheat::text::TryParseReal(text, ",", out));
    } catch (...) {
      return false;  // only memory can fail there
    }
  }
  std::size_t i = 0;
  std::size_t k = 0;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') {
      buffer[k++] = '-';
    }
    ++i;
  }
  // Counts the digits on both sides of the decimal symbol together, so "5." and ".5" pass and "."
  // alone does not.
  std::size_t digits = 0;
  const auto take = [&] {
    while (i < n && IsDigit(text[i])) {
      buffer[k++] = text[i++];
      ++digits;
    }
  };
  take();
  if (i < n && (text[i] == '.' || (commaDecimal && text[i] == ','))) {
    buffer[k++] = '.';
    ++i;
    take();
  }
  if (digits == 0) {
    return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    buffer[k++] = 'e';
    ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
      buffer[k++] = text[i++];
    }
    // The count must grow after the "e", or "1e" and "1e+" would pass as numbers.
    const std::size_t before = digits;
    take();
    if (digits == before) {
      return false;
    }
  }
  if (i != n) {
    return false;
  }
  double value = 0.0;
  const auto result = std::from_chars(buffer.data(), buffer.data() + k, value);
  // A value beyond the double range also ends here, as an error from from_chars, with `out` left
  // as it was.
  if (result.ec != std::errc() || result.ptr != buffer.data() + k) {
    return false;
  }
  out = value;
  return true;
}

bool ReadClock(std::string_view text, std::int64_t& microsOfDay, bool& twelveHour) noexcept {
  const std::size_t colon = text.find(':');
  // One or two characters must precede the colon; a text without a colon fails here too, as npos
  // is neither.
  if (colon != 1 && colon != 2) {
    return false;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t fraction = 0;
  if (!Digits(text, 0, colon, hour) || !Digits(text, colon + 1, 2, minute)) {
    return false;
  }
  // The position just after the minutes: 4 in "7:05", 5 in "07:05".
  std::size_t at = colon + 3;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, second)) {
      return false;
    }
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      // Each digit is worth a tenth of the one before, so ".25" adds 200000 + 50000 microseconds.
      // The sixth digit counts single microseconds, and a seventh is refused rather than dropped.
      std::int64_t scale = 100'000;
      std::size_t digits = 0;
      while (at < text.size() && IsDigit(text[at])) {
        if (++digits > 6) {
          return false;
        }
        fraction += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (digits == 0) {
        return false;
      }
    }
  }
  twelveHour = false;
  if (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
    }
    // Exactly two characters must remain. The length is tested first, so that text[at + 1] and
    // text[at] exist when they are read.
    if (text.size() != at + 2 || (text[at + 1] != 'M' && text[at + 1] != 'm')) {
      return false;
    }
    const char half = text[at];
    const bool pm = half == 'P' || half == 'p';
    if (!pm && half != 'A' && half != 'a') {
      return false;
    }
    if (hour < 1 || hour > 12) {
      return false;
    }
    // 12 AM becomes 0, 12 PM 12 and 1 PM 13.
    hour = hour % 12 + (pm ? 12 : 0);
    twelveHour = true;
  }
  // Two digits can hold up to 99, so the ranges are checked here; 24:00 and a second of 60 are
  // refused.
  if (hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  microsOfDay = ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + fraction;
  return true;
}

bool ReadClock(std::string_view text, std::int64_t& microsOfDay) noexcept {
  bool twelveHour = false;
  return ReadClock(text, microsOfDay, twelveHour);
}

bool ReadDate(std::string_view text, TDateOrder order, std::int64_t& days,
              char& separator) noexcept {
  // Three runs of digits and the two separators between them.
  std::array<int, 3> parts{};
  // The number of digits, not the value, tells a year from a day or month, so it is kept for each
  // part.
  std::array<std::size_t, 3> widths{};
  std::size_t at = 0;
  for (std::size_t p = 0; p < 3; ++p) {
    const std::size_t begin = at;
    int value = 0;
    // Stops after four digits, which also keeps `value` small. A fifth digit then fails as a
    // separator, or at the end of the text.
    while (at < text.size() && IsDigit(text[at]) && at - begin < 4) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    widths[p] = at - begin;
    if (widths[p] == 0 || widths[p] == 3) {
      return false;
    }
    parts[p] = value;
    if (p < 2) {
      if (at >= text.size()) {
        return false;
      }
      const char c = text[at];
      if (c != '-' && c != '/' && c != '.') {
        return false;
      }
      if (p == 0) {
        // Set as soon as the first separator is read, so it may have changed even when the date is
        // then refused.
        separator = c;
      } else if (c != separator) {
        return false;
      }
      ++at;
    }
  }
  if (at != text.size()) {
    return false;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  // A first part of four digits is the year whatever `order` says. With YMD a first part of one or
  // two digits counts from 2000: 24-03-05 is 5 March 2024.
  if (widths[0] == 4 || order == TDateOrder::YMD) {
    if (widths[1] > 2 || widths[2] > 2) {
      return false;
    }
    year = widths[0] == 4 ? parts[0] : 2000 + parts[0];
    month = parts[1];
    day = parts[2];
  } else {
    if (widths[0] > 2 || widths[1] > 2) {
      return false;
    }
    // A last part of a single digit is no year; -1 marks it for the refusal below.
    year = widths[2] == 4 ? parts[2] : widths[2] == 2 ? 2000 + parts[2] : -1;
    if (year < 0) {
      return false;
    }
    // 03/04/2024 is 4 March as MDY and 3 April as DMY.
    month = order == TDateOrder::MDY ? parts[0] : parts[1];
    day = order == TDateOrder::MDY ? parts[1] : parts[0];
  }
  // The month is tested before DaysInMonth is called, which needs it in range.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  days = DaysFromCivil(year, month, day);
  return true;
}

bool ReadDate(std::string_view text, TDateOrder order, std::int64_t& days) noexcept {
  char separator = 0;
  return ReadDate(text, order, days, separator);
}

bool ReadDateTime(std::string_view text, TDateOrder order, std::int64_t& micros) noexcept {
  std::size_t split = text.find_first_of(" T");
  if (split == std::string_view::npos) {
    return false;
  }
  std::int64_t days = 0;
  if (!ReadDate(text.substr(0, split), order, days)) {
    return false;
  }
  std::string_view clock = text.substr(split + 1);
  // Allows several spaces between date and clock.
  while (!clock.empty() && clock.front() == ' ') {
    clock.remove_prefix(1);
  }
  // A zone at the end: "Z", or a sign after the clock's digits.
  std::int64_t offset = 0;
  if (!clock.empty() && (clock.back() == 'Z' || clock.back() == 'z')) {
    clock.remove_suffix(1);
  } else {
    // Searched in the clock part alone, so the "-" of a date is not taken for the sign of a zone.
    const std::size_t sign = clock.find_last_of("+-");
    if (sign != std::string_view::npos) {
      const std::string_view zone = clock.substr(sign + 1);
      int hours = 0;
      int minutes = 0;
      const bool ok =
          (zone.size() == 2 && Digits(zone, 0, 2, hours)) ||
          (zone.size() == 4 && Digits(zone, 0, 2, hours) && Digits(zone, 2, 2, minutes)) ||
          (zone.size() == 5 && zone[2] == ':' && Digits(zone, 0, 2, hours) &&
           Digits(zone, 3, 2, minutes));
      // Offsets up to 14:59 pass, with either sign.
      if (!ok || hours > 14 || minutes > 59) {
        return false;
      }
      offset = (hours * 60 + minutes) * 60 * kMicrosPerSecond;
      if (clock[sign] == '-') {
        offset = -offset;
      }
      clock = clock.substr(0, sign);
    }
  }
  std::int64_t ofDay = 0;
  if (!ReadClock(clock, ofDay)) {
    return false;
  }
  // 1970-01-01T02:00+02:00 gives 7200 s - 7200 s = 0. The result may fall on the day before:
  // 00:30+01:00 on that date gives minus 30 minutes.
  micros = days * kMicrosPerDay + ofDay - offset;
  return true;
}

bool ReadDateTime(std::string_view text, std::int64_t& micros) noexcept {
  return ReadDateTime(text, TDateOrder::YMD, micros);
}

std::string_view TrimField(std::string_view text, bool keepTabs) noexcept {
  const auto blank = [keepTabs](char c) { return c == ' ' || (c == '\t' && !keepTabs); };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) {
    ++begin;
  }
  while (end > begin && blank(text[end - 1])) {
    --end;
  }
  // The result is a view into `text` and lives no longer than its characters; a field of blanks
  // gives an empty one.
  return text.substr(begin, end - begin);
}

}  // namespace jarheat::logs
