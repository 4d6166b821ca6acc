/*
 * Pins down the number texts of FormatGeneral, FormatInt and FormatShortest by fixed tables, by
 * reading texts back, and by comparison with a separate reference implementation. FormatGeneral
 * rounds twice, first to 17 significant digits and then half up to the precision asked for, so
 * several inputs are chosen where a single rounding would differ. The random tests use fixed seeds
 * and raw bit patterns, which reach magnitudes no table would cover.
 */
#include "platform/text/NumberText.h"

#include "ReferenceDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using jarheat::text::FormatGeneral;
using jarheat::text::FormatInt;

struct GeneralCase {
  double in;
  int precision;
  const char* out;
};

// Plain or exponent form is chosen after rounding. At precision 15, 1e14 has 15 integer digits and
// stays plain, while 999999999999999.9 rounds up to 16 digits and becomes "1E15". At precision 9
// the switch comes at ten digits. On the small side 0.00001 is still plain and 0.000001 is "1E-6".
// The value 63.1466666666666 ends in 6, not 7, because adding and subtracting 100 has already lost
// low digits.
TEST(FormatGeneral, Table) {
  const GeneralCase cases[] = {
      {1.0 / 3, 15, "0.333333333333333"},
      {37.0, 15, "37"},
      {36 * 0.256 + 100, 15, "109.216"},
      {37 * 0.256 + 100, 15, "109.472"},
      {(37 * 0.256 + 100 - 100) / 0.15, 15, "63.1466666666666"},
      {60 + (37 * 0.256 + 100 - 100) / 0.15, 15, "123.146666666667"},
      {-9.765625, 15, "-9.765625"},
      {0.1 + 0.2, 15, "0.3"},
      {-0.0, 15, "0"},
      {0.0, 15, "0"},
      {1e14, 15, "100000000000000"},
      {1e15, 15, "1E15"},
      {999999999999999.9, 15, "1E15"},
      {99999999999999.95, 15, "100000000000000"},
      {123456789012345678.0, 15, "1.23456789012346E17"},
      {0.00001, 15, "0.00001"},
      {0.0000123, 15, "0.0000123"},
      {0.000001, 15, "1E-6"},
      {-2.5e-7, 15, "-2.5E-7"},
      {1e-300, 15, "1E-300"},
      {std::numeric_limits<double>::denorm_min(), 15, "4.94065645841247E-324"},
      {std::numeric_limits<double>::max(), 15, "1.79769313486232E308"},
      {-123.5, 15, "-123.5"},
      {std::numeric_limits<double>::quiet_NaN(), 15, "NaN"},
      {std::numeric_limits<double>::infinity(), 15, "Inf"},
      {-std::numeric_limits<double>::infinity(), 15, "-Inf"},
      // Nine digits, as the chart's axis labels use them.
      {100.5, 9, "100.5"},
      {99.2, 9, "99.2"},
      {1234567890.0, 9, "1.23456789E9"},
      {123456789.0, 9, "123456789"},
      {0.1 + 0.2, 9, "0.3"},
      {-1.2000000000000002, 9, "-1.2"},
      // Seventeen digits: the first rounding alone.
      {0.1, 17, "0.10000000000000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.in, c.precision, "."), c.out) << c.out;
  }
}

TEST(FormatGeneral, SecondRoundingIsHalfUpOnTheSeventeenDigits) {
  // 17.14386105264315 is held as 17.1438610526431496339...: rounded to 17
  // digits that is ...43150, which then rounds up to ...432, where a single
  // rounding of the exact value to 15 digits would give ...431.
  EXPECT_EQ(FormatGeneral(17.14386105264315, 15, "."), "17.1438610526432");
  EXPECT_EQ(FormatGeneral(74.67883285422505, 15, "."), "74.6788328542251");
  // Held as 2.00000000000000044..., which is 2.0000000000000004 in 17 digits; the tail 04 rounds
  // down and the zeros are dropped.
  EXPECT_EQ(FormatGeneral(2.0000000000000005, 15, "."), "2");
  // Held as 1.0000000000000051..., so the tail 51 rounds up.
  EXPECT_EQ(FormatGeneral(1.0000000000000050, 15, "."), "1.00000000000001");
}

TEST(FormatGeneral, UsesTheGivenDecimalSymbol) {
  EXPECT_EQ(FormatGeneral(123.14666666666667, 15, ","), "123,146666666667");
  EXPECT_EQ(FormatGeneral(-2.5e-7, 15, ","), "-2,5E-7");
  // The literal is split because a hex escape would take the following 5 as another hex digit.
  EXPECT_EQ(FormatGeneral(0.5, 15, "\xD9\xAB"),
            "0\xD9\xAB"
            "5");  // Arabic decimal separator
  EXPECT_EQ(FormatGeneral(37.0, 15, ","), "37");
}

// Seventeen is where the first rounding stops, so a larger precision has no digits to draw on; it
// throws and is not clamped.
TEST(FormatGeneral, RefusesPrecisionOutsideOneToSeventeen) {
  EXPECT_THROW(FormatGeneral(1.0, 0, "."), std::out_of_range);
  EXPECT_THROW(FormatGeneral(1.0, 18, "."), std::out_of_range);
}

TEST(FormatGeneral, SeventeenDigitsReadBackToTheSameDouble) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 100000; ++i) {
    const double v = std::bit_cast<double>(random());
    // Bit patterns with all exponent bits set are infinities or NaN, about one in 2048, and have
    // no digits to read back.
    if (!std::isfinite(v)) {
      continue;
    }
    std::string text = FormatGeneral(v, 17, ".");
    // from_chars reads "E" exponents too.
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    // The whole text must be consumed; a number followed by leftovers would otherwise pass.
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    // Compared as bits, so even one unit in the last place fails. Negative zero is written "0" and
    // reads back as positive zero, hence the substitution.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v))
        << text;
  }
}

// Values that sit close to decimal halves, where the two roundings matter.
double NearDecimal(std::mt19937_64& random) {
  // Up to 18 digits, more than a double holds, so the conversion rounds, and the scaling may round
  // again. Results stay between 1e-22 and about 1e40, hence finite.
  std::uniform_int_distribution<std::int64_t> mantissa(1, 999999999999999999);
  std::uniform_int_distribution<int> scale(-22, 22);
  return static_cast<double>(mantissa(random)) * std::pow(10.0, scale(random));
}

TEST(FormatGeneral, AgreesWithTheReferenceOnRandomValues) {
  std::mt19937_64 random(1222);
  for (int i = 0; i < 4000; ++i) {
    double v = i % 2 == 0 ? std::bit_cast<double>(random()) : NearDecimal(random);
    if (!std::isfinite(v)) {
      // Replaced, not skipped, so that all 4000 rounds compare something.
      v = static_cast<double>(i);
    }
    for (const int precision : {15, 9}) {
      ASSERT_EQ(FormatGeneral(v, precision, ","), reference::General(v, precision, ","))
          << "precision " << precision;
    }
  }
}

TEST(FormatInt, PlainDigits) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(123), "123");
  EXPECT_EQ(FormatInt(-23), "-23");
  // The minimum has no positive counterpart in 64 bits, so negating it before writing the digits
  // would overflow.
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

// The shortest form keeps exactly the digits a reader needs to get the
// same double back, under any decimal symbol.
TEST(FormatShortest, ReadsBackExactlyAndTakesTheSymbol) {
  // The exponent form differs from FormatGeneral's: small "e", a sign and at least two digits. It
  // is taken where it is shorter, so 100000 becomes "1e+05", five characters against six. The
  // smallest double needs just "5e-324", since no other double is nearer to that.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},           {-0.0, "0"},        {0.1, "0.1"},
      {-2.5, "-2.5"},       {100000, "1e+05"},  {1e21, "1e+21"},
      {123.456, "123.456"}, {5e-324, "5e-324"}, {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(jarheat::text::FormatShortest(value, "."), text) << text;
  }
  EXPECT_EQ(jarheat::text::FormatShortest(0.1, ","), "0,1");
  EXPECT_EQ(jarheat::text::FormatShortest(-123.456, "\xD9\xAB"),
            "-123\xD9\xAB"
            "456");
  EXPECT_EQ(jarheat::text::FormatShortest(1e21, ","), "1e+21");

  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) {
      continue;
    }
    const std::string text = jarheat::text::FormatShortest(value, ".");
    // Starts at zero for each value, so a text that cannot be read does not match through the
    // previous result.
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back),
              std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value))
        << text;
  }
}

}  // namespace
