#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace jarheat::text {

// What a conversion yields when a double has no 64-bit integer neighbour:
// NaN, an infinity, or a value beyond the signed 64-bit range.
inline constexpr std::int64_t kInvalidRound = std::numeric_limits<std::int64_t>::min();

// Rounds to the nearest integer; an exact half goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -9.5 -> -10). Never depends on the floating-point
// environment's rounding mode, and never has undefined behaviour.
// Inline: the calculation calls it in its minute loops.
inline std::int64_t RoundHalfEven(double x) noexcept {
  // The range test is written so that NaN fails it too.
  if (!(x >= -0x1p63 && x < 0x1p63)) {
    return kInvalidRound;
  }
  const double whole = std::trunc(x);
  const double fraction = x - whole;  // exact for every double
  double rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    rounded = whole + 1.0;
  } else if (fraction < -0.5 || (fraction == -0.5 && std::fmod(whole, 2.0) != 0.0)) {
    rounded = whole - 1.0;
  }
  // Doubles of magnitude 2^52 and above are whole, so `rounded` stays inside
  // [-2^63, 2^63) and the conversion is exact.
  return static_cast<std::int64_t>(rounded);
}

}  // namespace jarheat::text
