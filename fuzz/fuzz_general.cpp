// The general form never fails on a double, is well formed, and with 17
// digits reads back to the same double; with fewer digits it stays within
// half a unit of its last digit (after the first rounding to 17).
#include "platform/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) {
    return 0;
  }
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const int precision = 1 + data[8] % 17;
  const std::string text = jarheat::text::FormatGeneral(value, precision, ".");
  const std::string comma = jarheat::text::FormatGeneral(value, precision, ",");

  std::string swapped = text;
  for (char& c : swapped) {
    if (c == '.') c = ',';
  }
  if (swapped != comma) {
    std::abort();
  }
  if (!std::isfinite(value)) {
    if (text != (std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf")) std::abort();
    return 0;
  }
  // Only sign, digits, one decimal symbol, one exponent; no trailing zero
  // after the decimal symbol and never a trailing symbol.
  const auto e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const auto dot = mantissa.find('.');
  if (dot != std::string::npos && (mantissa.back() == '0' || mantissa.back() == '.')) {
    std::abort();
  }
  if (text.find_first_not_of("-0123456789.E") != std::string::npos) {
    std::abort();
  }
  std::size_t significant = 0;
  for (const char c : mantissa) {
    if (c >= '0' && c <= '9') ++significant;
  }
  if (e == std::string::npos && significant > static_cast<std::size_t>(precision) + 6) {
    std::abort();  // at most five leading zeros below 1, else the exponent form
  }

  double back = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
    // Only a value rounded up past the largest double may read back out of
    // range.
    if (!(precision < 17 && text.ends_with("E308"))) std::abort();
    return 0;
  }
  if (precision == 17) {
    if (back != value) std::abort();
  } else if (value != 0.0) {
    // Half a unit of the last digit, plus the first rounding to 17 digits
    // and the reading back, each within about one unit of the 17th digit.
    const double allowed = std::fabs(value) * (0.5 * std::pow(10.0, 1 - precision) + 3e-16);
    if (std::fabs(back - value) > allowed * 1.0000001 + 5e-324) std::abort();
  } else if (text != "0") {
    std::abort();
  }
  return 0;
}
