#include "platform/text/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace jarheat::text {
namespace {

// Significant decimal digits of a positive finite double: the value is
// d[0].d[1]d[2]... x 10^exponent. Digits are ASCII.
template <std::size_t N>
struct Digits {
  std::array<char, N> d{};
  int count = 0;
  int exponent = 0;
};

// Splits the output of std::to_chars(..., scientific, precision) into digits
// and exponent. `text` is "d.ddd...e+XX" or "de+XX".
template <std::size_t N>
void SplitScientific(const char* text, const char* end, Digits<N>& out) {
  const char* e = std::find(text, end, 'e');
  out.count = 0;
  for (const char* p = text; p != e; ++p) {
    if (*p != '.') {
      out.d[static_cast<std::size_t>(out.count++)] = *p;
    }
  }
  const char* expBegin = e + 1;
  if (*expBegin == '+') {
    ++expBegin;
  }
  std::from_chars(expBegin, end, out.exponent);
}

// The digits of `magnitude` rounded to 17 significant digits, ties to even.
Digits<17> Round17(double magnitude) {
  std::array<char, 40> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, 16);
  Digits<17> digits;
  SplitScientific(buffer.data(), result.ptr, digits);
  return digits;
}

// Adds one unit in the last place of digits[0..count); returns true when the
// carry ran out of the front (all nines became zeros).
bool IncrementDigits(char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    char& c = digits[i];
    if (c == '9') {
      c = '0';
    } else {
      ++c;
      return false;
    }
  }
  return true;
}

int TrimmedCount(const char* digits, int count) {
  while (count > 1 && digits[count - 1] == '0') {
    --count;
  }
  return count;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  return value < 0 ? "-Inf" : "Inf";
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  if (exponent < 0) {
    out += '-';
  }
  std::array<char, 8> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                    exponent < 0 ? -exponent : exponent);
  out.append(buffer.data(), result.ptr);
}

// The significant digits that fixed-decimal rounding works from: exact when
// the value has at most 17 of them, otherwise rounded to 17 (ties to even)
// with zeros left by a carry dropped.
struct FixedDigits {
  std::string digits;
  int exponent = 0;
};

// A 128-bit integer holds the exact digits of most doubles that a 64-bit
// one cannot (m * 5^k for k up to 31).
__extension__ using UInt128 = unsigned __int128;

// The digits of an unsigned integer, most significant first.
std::string IntegerDigits(UInt128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

// The exact significant digits of a positive finite double as one integer
// with its decimal exponent (value = digits x 10^exponent), when they fit
// in 128 bits; false otherwise.
bool ExactAsInteger(double magnitude, UInt128& digits, int& exponent, int& digitBound) {
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int shift = binaryExponent - 53;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  shift += zeros;
  // m < 2^53 has at most 16 digits; each factor 2 adds log10(2) < 0.31 of
  // a digit, each factor 5 (of the 10^-k) log10(5) < 0.7.
  digitBound = shift >= 0 ? 17 + shift * 31 / 100 : 17 + (-shift) * 7 / 10;
  if (shift >= 0) {
    if (shift + static_cast<int>(std::bit_width(mantissa)) > 127) {
      return false;
    }
    digits = static_cast<UInt128>(mantissa) << shift;
    exponent = 0;
  } else {
    // m / 2^k = m * 5^k / 10^k; m * 5^k fits while 5^k < 2^74.
    const int k = -shift;
    if (k > 31) {
      return false;
    }
    UInt128 product = mantissa;
    for (int i = 0; i < k; ++i) {
      product *= 5;
    }
    digits = product;
    exponent = -k;
  }
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  return true;
}

FixedDigits SignificantDigits(double magnitude) {
  const Digits<17> rounded = Round17(magnitude);
  FixedDigits out;
  out.exponent = rounded.exponent;
  if (rounded.d[16] != '0') {
    // No trailing zeros: either exactly 17 digits, or rounded with no carry
    // into zeros. Both are taken as they are.
    out.digits.assign(rounded.d.data(), 17);
    return out;
  }
  // Trailing zeros are padding (the exact expansion is shorter), a carry,
  // or genuine digits the rounding kept. Only the exact expansion tells.
  std::string exact;
  int exactExponent = 0;  // of the first digit
  UInt128 integer = 0;
  int integerExponent = 0;
  int digitBound = 0;
  if (ExactAsInteger(magnitude, integer, integerExponent, digitBound)) {
    exact = IntegerDigits(integer);
    exactExponent = integerExponent + static_cast<int>(exact.size()) - 1;
  } else {
    // No double has more than 767 significant digits.
    std::array<char, 800> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, std::min(digitBound, 780));
    Digits<781> all;
    SplitScientific(buffer.data(), result.ptr, all);
    exact.assign(all.d.data(), static_cast<std::size_t>(TrimmedCount(all.d.data(), all.count)));
    exactExponent = all.exponent;
  }
  if (exact.size() <= 17) {
    out.digits = exact;
    out.exponent = exactExponent;
    return out;
  }
  const bool roundedUp = rounded.exponent != exactExponent ||
                         !std::equal(rounded.d.begin(), rounded.d.end(), exact.begin());
  const int keep = roundedUp ? TrimmedCount(rounded.d.data(), 17) : 17;
  out.digits.assign(rounded.d.data(), static_cast<std::size_t>(keep));
  return out;
}

// True when the dropped digits ask for the kept part to be increased.
bool RoundsUp(std::string_view dropped) {
  if (dropped.empty()) {
    return false;
  }
  if (dropped[0] >= '5') {
    return true;
  }
  // A tail 4999...98x / 4999...99x is a half that binary rounding lost.
  const std::size_t n = dropped.size();
  if (n < 4 || dropped[0] != '4') {
    return false;
  }
  for (std::size_t i = 1; i + 2 < n; ++i) {
    if (dropped[i] != '9') {
      return false;
    }
  }
  return dropped[n - 2] == '8' || dropped[n - 2] == '9';
}

}  // namespace

std::string FormatInt(std::int64_t value) {
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatGeneral(double value, int precision, std::string_view decimalSymbol) {
  if (precision < 1 || precision > 17) {
    throw std::out_of_range("FormatGeneral: precision must be 1 to 17");
  }
  if (!std::isfinite(value)) {
    return NonFinite(value);
  }
  if (value == 0.0) {
    return "0";  // negative zero too
  }

  Digits<17> digits = Round17(std::fabs(value));
  int count = precision;
  if (precision < 17 && digits.d[static_cast<std::size_t>(precision)] >= '5') {
    if (IncrementDigits(digits.d.data(), precision)) {
      digits.d[0] = '1';
      ++digits.exponent;
    }
  }
  count = TrimmedCount(digits.d.data(), count);
  const char* d = digits.d.data();
  const int exponent = digits.exponent;

  std::string out;
  out.reserve(static_cast<std::size_t>(count) + 8);
  if (value < 0) {
    out += '-';
  }
  if (exponent >= -5 && exponent <= precision - 1) {
    if (exponent >= 0) {
      const int integerDigits = exponent + 1;
      if (count <= integerDigits) {
        out.append(d, static_cast<std::size_t>(count));
        out.append(static_cast<std::size_t>(integerDigits - count), '0');
      } else {
        out.append(d, static_cast<std::size_t>(integerDigits));
        out += decimalSymbol;
        out.append(d + integerDigits, static_cast<std::size_t>(count - integerDigits));
      }
    } else {
      out += '0';
      out += decimalSymbol;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(d, static_cast<std::size_t>(count));
    }
  } else {
    out += d[0];
    if (count > 1) {
      out += decimalSymbol;
      out.append(d + 1, static_cast<std::size_t>(count - 1));
    }
    AppendExponent(out, exponent);
  }
  return out;
}

std::string FormatFixed(double value, int decimals, std::string_view decimalSymbol) {
  if (decimals < 0 || decimals > 20) {
    throw std::out_of_range("FormatFixed: decimals must be 0 to 20");
  }
  if (!std::isfinite(value)) {
    return NonFinite(value);
  }

  // `kept` holds the digits from the first integer place down to the last
  // shown decimal place; `dropped` everything after it, leading zeros
  // included when the value is smaller than the last shown place.
  std::string kept;
  std::string dropped;
  if (value != 0.0) {
    const FixedDigits sig = SignificantDigits(std::fabs(value));
    const int digitCount = static_cast<int>(sig.digits.size());
    // Index in sig.digits just past the last shown decimal place.
    const int cut = sig.exponent + 1 + decimals;
    if (cut >= digitCount) {
      kept = sig.digits;
      kept.append(static_cast<std::size_t>(cut - digitCount), '0');
    } else if (cut > 0) {
      kept = sig.digits.substr(0, static_cast<std::size_t>(cut));
      dropped = sig.digits.substr(static_cast<std::size_t>(cut));
    } else {
      dropped.assign(static_cast<std::size_t>(-cut), '0');
      dropped += sig.digits;
    }
  }
  // From here on `kept` is the shown number times 10^decimals, as digits,
  // with at least one integer digit (the zeros of the places above a value
  // below 1 go in front).
  if (static_cast<int>(kept.size()) < decimals + 1) {
    kept.insert(0, static_cast<std::size_t>(decimals + 1) - kept.size(), '0');
  }
  if (RoundsUp(dropped) && IncrementDigits(kept.data(), static_cast<int>(kept.size()))) {
    kept.insert(kept.begin(), '1');
  }

  const bool allZero = kept.find_first_not_of('0') == std::string::npos;
  std::string out;
  out.reserve(kept.size() + decimalSymbol.size() + 1);
  if (value < 0 && !allZero) {
    out += '-';
  }
  const std::size_t integerDigits = kept.size() - static_cast<std::size_t>(decimals);
  out.append(kept, 0, integerDigits);
  if (decimals > 0) {
    out += decimalSymbol;
    out.append(kept, integerDigits, std::string::npos);
  }
  return out;
}

namespace {

// The text in the form std::from_chars reads ("." as the decimal symbol, no
// "+", no spaces), or false when it is not of the form TryParseReal reads.
bool NormalReal(std::string_view text, std::string_view decimalSymbol, std::string& normal) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') {
    ++i;
  }
  normal.clear();
  normal.reserve(n);
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') {
      normal += '-';
    }
    ++i;
  }
  std::size_t digitCount = 0;
  auto takeDigits = [&] {
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      normal += text[i++];
      ++digitCount;
    }
  };
  takeDigits();
  if (!decimalSymbol.empty() && text.substr(i, decimalSymbol.size()) == decimalSymbol) {
    i += decimalSymbol.size();
    normal += '.';
    takeDigits();
  }
  if (digitCount == 0) {
    return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
      normal += text[i++];
    }
    const std::size_t before = digitCount;
    takeDigits();
    if (digitCount == before) {
      return false;
    }
  }
  while (i < n && text[i] == ' ') {
    ++i;
  }
  return i == n;
}

// What from_chars makes of the text, when it has the form TryParseReal reads.
std::errc ReadReal(std::string_view text, std::string_view decimalSymbol, double& out) {
  std::string normal;
  if (!NormalReal(text, decimalSymbol, normal)) {
    return std::errc::invalid_argument;
  }
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), out);
  return result.ptr == normal.data() + normal.size() ? result.ec : std::errc::invalid_argument;
}

}  // namespace

std::string FormatShortest(double value, std::string_view decimalSymbol) {
  if (value == 0.0) {
    return "0";  // also for -0
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (decimalSymbol != ".") {
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
      text.replace(point, 1, decimalSymbol);
    }
  }
  return text;
}

bool TryParseReal(std::string_view text, std::string_view decimalSymbol, double& out) {
  double value = 0.0;
  if (ReadReal(text, decimalSymbol, value) != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

bool IsRealOutOfRange(std::string_view text, std::string_view decimalSymbol) {
  double value = 0.0;
  return ReadReal(text, decimalSymbol, value) == std::errc::result_out_of_range;
}

}  // namespace jarheat::text
