#include "platform/text/StrToInt.h"

#include <cstdint>
#include <limits>

namespace jarheat::text {
namespace {

// Value of `c` as a digit, or a number >= every base when it is none.
unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a') + 10u;
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A') + 10u;
  }
  return 99u;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept {
  if (text.size() > kMaxIntegerTextLength) {
    return std::nullopt;
  }
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < n && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < n && text[i] == '&') {
    base = 8;
    ++i;
  }
  if (i == n) {
    return std::nullopt;  // no digit at all
  }
  // The magnitude may reach 2^31 for the most negative number; a text whose
  // number goes beyond it is refused as soon as that shows.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = DigitValue(text[i]);
    if (digit >= base) {
      return std::nullopt;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) {
      return std::nullopt;
    }
  }
  if (negative) {
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(magnitude);
}

std::string InvalidIntegerMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 24);
  message += '"';
  message += text;
  message += "\" is an invalid integer";
  return message;
}

std::int32_t StrToInt(std::string_view text) {
  if (const auto value = TryStrToInt(text)) {
    return *value;
  }
  throw EConvertError(InvalidIntegerMessage(text));
}

}  // namespace jarheat::text
