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

bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) noexcept {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to a date of the Gregorian calendar (the usual
// era-based count, exact for every year of the range).
std::int64_t DaysFromCivil(int year, int month, int day) noexcept {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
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
  if (result.ec != std::errc() || result.ptr != buffer.data() + k) {
    return false;
  }
  out = value;
  return true;
}

bool ReadClock(std::string_view text, std::int64_t& secondsOfDay) noexcept {
  const std::size_t colon = text.find(':');
  if (colon != 1 && colon != 2) {
    return false;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!Digits(text, 0, colon, hour) || !Digits(text, colon + 1, 2, minute)) {
    return false;
  }
  const std::size_t rest = colon + 3;
  if (text.size() == rest + 3 && text[rest] == ':') {
    if (!Digits(text, rest + 1, 2, second)) {
      return false;
    }
  } else if (text.size() != rest) {
    return false;
  }
  if (hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  secondsOfDay = (hour * 60 + minute) * 60 + second;
  return true;
}

bool ReadDateTime(std::string_view text, std::int64_t& seconds) noexcept {
  int year = 0;
  int month = 0;
  int day = 0;
  if (text.size() < 11 || !Digits(text, 0, 4, year) || text[4] != '-' ||
      !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day) ||
      (text[10] != ' ' && text[10] != 'T')) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  std::int64_t clock = 0;
  if (!ReadClock(text.substr(11), clock)) {
    return false;
  }
  seconds = DaysFromCivil(year, month, day) * 86400 + clock;
  return true;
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
  return text.substr(begin, end - begin);
}

}  // namespace jarheat::logs
