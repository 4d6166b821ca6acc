// The calculation without its trace against the traced one: the same
// figures and the same series calls, bit for bit, on every input the
// window offers, and the same refusals outside them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "RecordingSeries.h"
#include "calc/ACalc.h"

namespace {

using jarheat::test::TRecordingSeries;
using jarheat::test::TSeriesCall;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// What one path did: its result, its series calls, or its refusal.
struct TOutcome {
  ACalc::TCalcResult Result;
  std::vector<TSeriesCall> Journal;
  bool Refused = false;
  std::string Message;
};

template <class Path>
TOutcome Outcome(const ACalc::TCalc& calc, Path path) {
  TOutcome outcome;
  TRecordingSeries heat("heat", outcome.Journal);
  TRecordingSeries cool("cool", outcome.Journal);
  // Leftovers of an earlier calculation, which both paths overwrite.
  outcome.Result.Efficiency = -1;
  outcome.Result.Log = {"earlier"};
  try {
    path(calc, outcome.Result, heat, cool);
  } catch (const ACalc::ECalcError& error) {
    outcome.Refused = true;
    outcome.Message = error.what();
  }
  return outcome;
}

void ExpectSameOutcome(const ACalc::TCalc& calc) {
  const TOutcome traced =
      Outcome(calc, [](const ACalc::TCalc& c, ACalc::TCalcResult& r, ACalc::TCurveSeries& h,
                       ACalc::TCurveSeries& k) { ACalc::Simulate(c, r, h, k, "."); });
  const TOutcome untraced = Outcome(calc, ACalc::SimulateUntraced);
  ASSERT_EQ(untraced.Refused, traced.Refused) << traced.Message << untraced.Message;
  if (traced.Refused) {
    EXPECT_EQ(untraced.Message, traced.Message);
    EXPECT_TRUE(untraced.Journal.empty());
    EXPECT_EQ(untraced.Result.Efficiency, -1);
    EXPECT_EQ(untraced.Result.Log, std::vector<std::string>{"earlier"});
    return;
  }
  ASSERT_EQ(Bits(untraced.Result.Efficiency), Bits(traced.Result.Efficiency));
  ASSERT_EQ(untraced.Result.TimeOver100, traced.Result.TimeOver100);
  ASSERT_EQ(Bits(untraced.Result.MaxTemp), Bits(traced.Result.MaxTemp));
  ASSERT_EQ(untraced.Result.KeepSpent, traced.Result.KeepSpent);
  ASSERT_TRUE(untraced.Result.Log.empty());
  ASSERT_FALSE(traced.Result.Log.empty());
  ASSERT_EQ(untraced.Journal.size(), traced.Journal.size());
  for (std::size_t i = 0; i < traced.Journal.size(); ++i) {
    const TSeriesCall& a = traced.Journal[i];
    const TSeriesCall& b = untraced.Journal[i];
    ASSERT_EQ(b.Series, a.Series) << i;
    ASSERT_EQ(b.IsClear, a.IsClear) << i;
    ASSERT_EQ(Bits(b.X), Bits(a.X)) << i;
    ASSERT_EQ(Bits(b.Y), Bits(a.Y)) << i;
    ASSERT_EQ(b.Label, a.Label) << i;
    ASSERT_EQ(b.Color, a.Color) << i;
  }
}

// One catalogue entry over the window's whole input grid: 98 to 126 °C and
// every switch-off minute from 0 to 600.
class UntracedGrid : public testing::TestWithParam<std::size_t> {};

TEST_P(UntracedGrid, MatchesTheTracedCalculationBitForBit) {
  const std::size_t entry = GetParam();
  for (std::int32_t temp = ACalc::kMinCoveredTemp; temp <= ACalc::kMaxCoveredTemp; ++temp) {
    for (std::int32_t minute = 0; minute <= 600; ++minute) {
      SCOPED_TRACE(testing::Message() << entry << " " << temp << " " << minute);
      ASSERT_NO_FATAL_FAILURE(ExpectSameOutcome(jarheat::test::CalcFor(entry, temp, minute)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, UntracedGrid, testing::Range<std::size_t>(0, ACalc::kModelCount));

TEST(Untraced, RefusesWhatTheTracedCalculationRefuses) {
  // Temperatures beyond the tables, some of which still calculate when the
  // heater goes off early enough.
  for (std::size_t entry = 0; entry < ACalc::kModelCount; ++entry) {
    for (const std::int32_t temp : {kInt32Min, -1, 90, 97, 127, 128, 135, 200, kInt32Max}) {
      for (const std::int32_t minute : {0, 20, 60, 300, 600}) {
        SCOPED_TRACE(testing::Message() << entry << " " << temp << " " << minute);
        ExpectSameOutcome(jarheat::test::CalcFor(entry, temp, minute));
      }
    }
  }
  // Parameters no jar can have, and odd ones that still calculate.
  const auto calc = jarheat::test::CalcWith;
  const ACalc::TCalc cases[] = {
      calc(120, 60, 23, kNaN, 0.15),         calc(120, 60, 23, 0.256, -kInf),
      calc(120, 60, 23, 0.256, 0.0),         calc(120, kInt32Max, 0, 1e-9, 0.15),
      calc(120, 60, 23, 0.256, 1e-9),        calc(120, 100024, 23, 0.0, 0.15),
      calc(120, 60, 23, 30.0, 0.15),         calc(100, 600, 23, -3.0, 0.15),
      calc(120, 100023, 23, 0.0, 0.15),      calc(120, 60, 23, -0.001, 1e-300),
      calc(120, 60, 23, 1e308, 0.15),        calc(120, 60, kInt32Max, 0.256, 0.15),
      calc(kInt32Max, kInt32Max, 0, 20, 20), calc(115, 1440, 1440, 0.001, 20),
  };
  for (const ACalc::TCalc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.KeepTemp << " " << c.KeepTime << " " << c.Time100 << " "
                                    << c.HeatSpeed << " " << c.CoolSpeed);
    ExpectSameOutcome(c);
  }
}

}  // namespace
