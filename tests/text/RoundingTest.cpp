/*
 * Runs RoundHalfEven over two tables: doubles whose rounded value fits a signed 64-bit integer,
 * and inputs with no such value, which must give kInvalidRound. The border lies at 2^63, since the
 * range ends one below it but includes -2^63.
 */
#include "platform/text/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using jarheat::text::kInvalidRound;
using jarheat::text::RoundHalfEven;

struct RoundCase {
  double in;
  std::int64_t out;
};

TEST(RoundHalfEven, NearestWithHalvesToEven) {
  // The rows beside 2.5 and 0.5 catch shortcuts in the arithmetic. Adding 0.5 to
  // 0.49999999999999994 gives 1.0 in double precision, so adding and then flooring would return 1,
  // not 0.
  const RoundCase cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-2.5, -2},
      {-9.5, -10},
      {2.4999999999999996, 2},
      {2.5000000000000004, 3},
      {0.49999999999999994, 0},
      {-1.2, -1},
      {6.5, 6},
      {4.5, 4},
      {109.472, 109},
      {63.1466666666666, 63},
      {4503599627370497.0, 4503599627370497},        // 2^52 + 1, already whole
      {9223372036854774784.0, 9223372036854774784},  // largest double below 2^63
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
}

TEST(RoundHalfEven, NoIntegerNeighbourGivesMostNegative) {
  const double cases[] = {
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      9223372036854775808.0,   // 2^63
      -9223372036854777856.0,  // first double below -2^63
      1e300,
      -1e300,
  };
  for (const double c : cases) {
    EXPECT_EQ(RoundHalfEven(c), kInvalidRound) << c;
  }
  // -2^63 itself has a neighbour: itself.
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
