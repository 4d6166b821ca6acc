#pragma once

#include <cstdint>
#include <limits>

namespace jarheat::text {

// What a conversion yields when a double has no 64-bit integer neighbour:
// NaN, an infinity, or a value beyond the signed 64-bit range.
inline constexpr std::int64_t kInvalidRound = std::numeric_limits<std::int64_t>::min();

// Rounds to the nearest integer; an exact half goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -9.5 -> -10). Never depends on the floating-point
// environment's rounding mode, and never has undefined behaviour.
std::int64_t RoundHalfEven(double x) noexcept;

}  // namespace jarheat::text
