#include "platform/text/NumberText.h"

#include "ReferenceDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

using jarheat::text::FormatFixed;

struct FixedCase {
  double in;
  int decimals;
  const char* out;
};

TEST(FormatFixed, Table) {
  const FixedCase cases[] = {
      {1.0142999999999998, 2, "1.01"},
      {1.4849999999999992, 2, "1.49"},  // the tail 4999...92 counts as a half
      {1.6676999999999984, 2, "1.67"},
      {41.96446, 2, "41.96"},
      {103.25, 1, "103.3"},  // an exact half goes up
      {104.55, 1, "104.6"},  // held just below 104.55
      {122.05, 1, "122.1"},  // held just below 122.05
      {109.472, 1, "109.5"},
      {99.96, 1, "100.0"},  // carry into a new integer digit
      {120.0, 1, "120.0"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},  // no minus on an all-zero text
      {-0.005, 2, "-0.01"},
      {-1.25, 1, "-1.3"},
      {0.05, 2, "0.05"},
      {0.5, 0, "1"},
      {2.5, 0, "3"},
      {12.3, 0, "12"},
      {-0.4, 0, "0"},
      {1.005, 2, "1.01"},  // 1.00499999999999989...: tail 4999...9
      // 0.124998 is held as 0.1249979999999999999799...: its 17 digits
      // carry into zeros, which are no digits, so the tail is 4998.
      {0.124998, 2, "0.13"},
      // 1.234998 is held as 1.2349980000000000401...: the 17 digits keep
      // their zeros, so the tail 4998000... ends in zeros and is no half.
      {1.234998, 2, "1.23"},
      {1e20, 2, "100000000000000000000.00"},
      {1e-20, 2, "0.00"},
      {123456789012345678.0, 1, "123456789012345680.0"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
      {-std::numeric_limits<double>::infinity(), 1, "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.in, c.decimals, "."), c.out) << c.out;
  }
}

TEST(FormatFixed, UsesTheGivenDecimalSymbol) {
  EXPECT_EQ(FormatFixed(1.0142999999999998, 2, ","), "1,01");
  EXPECT_EQ(FormatFixed(109.472, 1, ","), "109,5");
  EXPECT_EQ(FormatFixed(12.3, 0, ","), "12");
}

TEST(FormatFixed, RefusesDecimalsOutsideZeroToTwenty) {
  EXPECT_THROW(FormatFixed(1.0, -1, "."), std::out_of_range);
  EXPECT_THROW(FormatFixed(1.0, 21, "."), std::out_of_range);
}

TEST(FormatFixed, AgreesWithTheReferenceOnRandomValues) {
  std::mt19937_64 random(2212);
  std::uniform_int_distribution<std::int64_t> hundredths(-99999999, 99999999);
  std::uniform_real_distribution<double> range(-1000.0, 1000.0);
  for (int i = 0; i < 4000; ++i) {
    double v = 0;
    switch (i % 4) {
      case 0:
        v = static_cast<double>(hundredths(random)) / 1000.0;
        break;  // near halves
      case 1:
        v = range(random);
        break;
      case 2:
        v = 100.0 + static_cast<double>(i % 700) * 0.256;
        break;  // ramp temperatures
      default:
        v = std::bit_cast<double>(random() >> 2);
        break;  // any magnitude below 2^256
    }
    if (!std::isfinite(v) || std::fabs(v) > 1e40) {
      v = static_cast<double>(i) / 7.0;
    }
    for (const int decimals : {0, 1, 2}) {
      ASSERT_EQ(FormatFixed(v, decimals, "."), reference::Fixed(v, decimals, "."))
          << "decimals " << decimals;
    }
  }
}

}  // namespace
