#include "platform/text/Rounding.h"

#include <cmath>

namespace jarheat::text {

std::int64_t RoundHalfEven(double x) noexcept {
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
