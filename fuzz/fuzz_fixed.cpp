// The fixed-decimal form never fails on a double, has exactly the asked
// decimals, carries no minus on an all-zero text, and stays within about
// half a unit of its last decimal of the value.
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
  const int decimals = data[8] % 21;
  const std::string text = jarheat::text::FormatFixed(value, decimals, ".");
  if (!std::isfinite(value)) {
    if (text != (std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf")) std::abort();
    return 0;
  }
  const std::string comma = jarheat::text::FormatFixed(value, decimals, ",");
  std::string swapped = text;
  for (char& c : swapped) {
    if (c == '.') c = ',';
  }
  if (swapped != comma) std::abort();

  const auto dot = text.find('.');
  if (decimals == 0 ? dot != std::string::npos
                    : (dot == std::string::npos ||
                       text.size() - dot - 1 != static_cast<std::size_t>(decimals))) {
    std::abort();
  }
  if (text.find_first_not_of("-0123456789.") != std::string::npos) {
    std::abort();
  }
  if (const auto minus = text.rfind('-'); minus != std::string::npos && minus != 0) {
    std::abort();
  }
  const std::size_t firstDigit = text[0] == '-' ? 1 : 0;
  if (text[firstDigit] == '0' && text.size() > firstDigit + 1 && text[firstDigit + 1] != '.') {
    std::abort();  // no leading zeros
  }
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) {
    std::abort();  // "-0.00"
  }

  double back = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) std::abort();
  // A tail like 4980 counts as a half, so up to 0.502 of a unit can be
  // rounded away; the 17-digit first rounding and reading back add a
  // little relative error on top.
  const double unit = std::pow(10.0, -decimals);
  const double allowed = 0.5021 * unit + std::fabs(value) * 4e-16 + 5e-324;
  if (std::fabs(back - value) > allowed) std::abort();
  return 0;
}
