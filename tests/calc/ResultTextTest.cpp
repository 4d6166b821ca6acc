/*
 * Checks how a calculation's numbers become a colour band and Russian-labelled text, using tables
 * of inputs with exact expected results. The band is taken from the raw efficiency while the
 * labels are rounded, so the two may seem to disagree near a limit. The label tests fill a result
 * by hand and run no calculation, so they depend only on the formatting and on the default field
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/ResultText.h"

namespace {

using ACalc::TBand;

// Red runs from 0 up to but not including 1.5, orange from there up to but not including 2, and
// green takes the rest, including negative values and NaN. Negative zero compares equal to zero
// and so stays red, and the nextafter rows pin each limit to the last representable double.
TEST(EfficiencyBand, FollowsTheUnroundedValue) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double Efficiency;
    TBand Band;
  } cases[] = {
      {0.0, TBand::Red},
      {-0.0, TBand::Red},
      {std::numeric_limits<double>::denorm_min(), TBand::Red},
      {1.4849999999999992, TBand::Red},  // shows as 1.49, still red
      {std::nextafter(1.5, 0.0), TBand::Red},
      {1.5, TBand::Orange},
      {1.6676999999999984, TBand::Orange},
      {std::nextafter(2.0, 0.0), TBand::Orange},
      {2.0, TBand::Green},
      {41.95683, TBand::Green},
      {inf, TBand::Green},
      {-std::numeric_limits<double>::denorm_min(), TBand::Green},
      {-0.001, TBand::Green},
      {-inf, TBand::Green},
      {std::numeric_limits<double>::quiet_NaN(), TBand::Green},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ACalc::EfficiencyBand(c.Efficiency), c.Band) << c.Efficiency;
  }
}

TEST(EfficiencyBand, Names) {
  EXPECT_EQ(ACalc::BandName(TBand::Red), "red");
  EXPECT_EQ(ACalc::BandName(TBand::Orange), "orange");
  EXPECT_EQ(ACalc::BandName(TBand::Green), "green");
}

// Efficiency gets two decimals and the temperature one. Rounding 1.4849999999999992 directly would
// give 1.48; the expected 1.49 needs it brought to 1.485 first. A value that rounds to zero loses
// its minus sign, as -0.001 does.
TEST(ResultTexts, FormatsTheFourLabels) {
  const struct {
    double Efficiency;
    std::int32_t TimeOver100;
    double MaxTemp;
    std::int32_t KeepSpent;
    const char* Symbol;
    ACalc::TResultTexts Texts;
  } cases[] = {
      // clang-format off
      {1.0142999999999998, 100, 109.472, 0, ".", {"1.01", "100 мин.", "109.5 °C", "0 мин."}},
      {1.0142999999999998, 100, 109.472, 0, ",", {"1,01", "100 мин.", "109,5 °C", "0 мин."}},
      {1.4849999999999992, 128, 110.0, 80, ".", {"1.49", "128 мин.", "110.0 °C", "80 мин."}},
      {0.0, -23, 100.0, 0, ".", {"0.00", "-23 мин.", "100.0 °C", "0 мин."}},
      {-0.001, -2147483647 - 1, 99.96, 2147483647, ".",
       {"0.00", "-2147483648 мин.", "100.0 °C", "2147483647 мин."}},
      {41.956830000000267, 727, 125.0, 489, ".", {"41.96", "727 мин.", "125.0 °C", "489 мин."}},
      // A decimal symbol of two bytes (U+066B).
      {0.5, 0, 103.25, 0, "\xD9\xAB", {"0\xD9\xAB" "50", "0 мин.", "103\xD9\xAB" "3 °C", "0 мин."}},
      // clang-format on
  };
  for (const auto& c : cases) {
    ACalc::TCalcResult result;
    result.Efficiency = c.Efficiency;
    result.TimeOver100 = c.TimeOver100;
    result.MaxTemp = c.MaxTemp;
    result.KeepSpent = c.KeepSpent;
    const ACalc::TResultTexts texts = ACalc::ResultTexts(result, c.Symbol);
    SCOPED_TRACE(c.Texts.Efficiency + " " + c.Texts.MaxTemp);
    EXPECT_EQ(texts.Efficiency, c.Texts.Efficiency);
    EXPECT_EQ(texts.TimeOver100, c.Texts.TimeOver100);
    EXPECT_EQ(texts.MaxTemp, c.Texts.MaxTemp);
    EXPECT_EQ(texts.KeepSpent, c.Texts.KeepSpent);
  }
}

TEST(ResultTexts, SuffixesAreExactBytes) {
  ACalc::TCalcResult result;
  // The untouched result supplies the 0 minutes and 100.0 degrees expected below, so changing
  // those defaults breaks this test.
  const ACalc::TResultTexts texts = ACalc::ResultTexts(result, ".");
  // " мин." and " °C" (space, U+00B0, capital C).
  EXPECT_EQ(texts.TimeOver100, "0 \xD0\xBC\xD0\xB8\xD0\xBD.");
  // The literal is split because C is a hex digit and would otherwise be read as part of the \xB0
  // escape.
  EXPECT_EQ(texts.MaxTemp,
            "100.0 \xC2\xB0"
            "C");
}

}  // namespace

namespace {

// The name depends on exact equality, not on the printed digits: z 10.000000000000002 prints as 10
// yet gets plain F.
TEST(ResultTexts, FValueLineNamesF0OnlyForItsOwnReference) {
  const struct {
    double F;
    ACalc::TLethality Lethality;
    const char* Symbol;
    const char* Text;
  } cases[] = {
      {2.795771680606765, {}, ".", "F0 (121.1 °C, z 10 °C): 2.80 мин."},
      {2.795771680606765, {}, ",", "F0 (121,1 °C, z 10 °C): 2,80 мин."},
      {0.0, {121.1, 10.0}, ".", "F0 (121.1 °C, z 10 °C): 0.00 мин."},
      // Any other reference or z is an F of its own, even a near one.
      {131.05839258870043, {115.0, 8.5}, ",", "F (115 °C, z 8,5 °C): 131,06 мин."},
      {3.0, {121.1, 10.000000000000002}, ".", "F (121.1 °C, z 10 °C): 3.00 мин."},
      {3.0, {121.10000000000001, 10.0}, ".", "F (121.1 °C, z 10 °C): 3.00 мин."},
      {0.004, {250.0, 18.0}, ".", "F (250 °C, z 18 °C): 0.00 мин."},
      {0.005, {-1.5, 1e-3}, ".", "F (-1.5 °C, z 0.001 °C): 0.01 мин."},
      {1e300 * 1e10, {121.1, 1e-300}, ".", "F (121.1 °C, z 1E-300 °C): Inf мин."},
      {1.5,
       {100.0, 0.5},
       "\xD9\xAB",
       "F (100 °C, z 0\xD9\xAB"
       "5 °C): 1\xD9\xAB"
       "50 мин."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ACalc::FValueText(c.F, c.Lethality, c.Symbol), c.Text) << c.Text;
  }
}

}  // namespace
