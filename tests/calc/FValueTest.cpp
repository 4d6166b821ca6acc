// The F-value of a calculation's curve, checked against lethal-rate
// integrals worked out here by other means: the antiderivative of each
// linear piece written out by hand, and a fine Simpson sum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "RecordingSeries.h"
#include "calc/ACalc.h"
#include "calc/FValue.h"

namespace {

using ACalc::TLethality;
using TPoints = std::vector<std::pair<double, double>>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const TLethality kF0{};

double Rate(double temp, double tref = 121.1, double z = 10.0) {
  return std::pow(10.0, (temp - tref) / z);
}

// The integral of the rate over `minutes` with the temperature running
// linearly from `from` to `to`: the antiderivative of 10^((T - Tref) / z)
// in T is z / ln 10 times the rate itself, and dT / dt = (to - from) /
// minutes.
double ByHand(double minutes, double from, double to, double tref = 121.1, double z = 10.0) {
  if (from == to) {
    return minutes * Rate(from, tref, z);
  }
  return (Rate(to, tref, z) - Rate(from, tref, z)) * z / std::numbers::ln10 * minutes / (to - from);
}

// Simpson's rule on 2 * 50 000 intervals.
double Simpson(double t0, double temp0, double t1, double temp1, double tref = 121.1,
               double z = 10.0) {
  constexpr int kIntervals = 100000;
  const double h = (t1 - t0) / kIntervals;
  const auto f = [&](int i) { return Rate(temp0 + (temp1 - temp0) * i / kIntervals, tref, z); };
  double sum = f(0) + f(kIntervals);
  for (int i = 1; i < kIntervals; ++i) {
    sum += (i % 2 == 1 ? 4.0 : 2.0) * f(i);
  }
  return sum * h / 3.0;
}

TEST(LethalRate, IsOneAtTheReferenceAndTenfoldPerZ) {
  EXPECT_EQ(ACalc::LethalRate(121.1, kF0), 1.0);
  EXPECT_DOUBLE_EQ(ACalc::LethalRate(131.1, kF0), 10.0);
  EXPECT_DOUBLE_EQ(ACalc::LethalRate(111.1, kF0), 0.1);
  EXPECT_DOUBLE_EQ(ACalc::LethalRate(115.0, {115.0, 8.5}), 1.0);
  EXPECT_DOUBLE_EQ(ACalc::LethalRate(106.5, {115.0, 8.5}), 0.1);
}

TEST(LethalIntegral, LinearPiecesInClosedForm) {
  // Ten minutes held at the reference temperature are ten minutes.
  EXPECT_EQ(ACalc::LethalIntegral(5, 121.1, 15, 121.1, kF0), 10.0);
  EXPECT_DOUBLE_EQ(ACalc::LethalIntegral(0, 111.1, 10, 111.1, kF0), 1.0);

  const struct {
    double T0, Temp0, T1, Temp1;
    TLethality Lethality;
  } pieces[] = {
      {0, 100, 40, 120, kF0},           // a ramp
      {60, 109.472, 123, 100, kF0},     // a cooling
      {17, 100, 44, 120, kF0},          // another ramp
      {44, 120, 60, 120, kF0},          // holding
      {0, 100, 30, 125, {115.0, 8.5}},  // another reference and z
      {3, 110, 3.5, 130, {121.1, 2.0}},
  };
  for (const auto& p : pieces) {
    SCOPED_TRACE(testing::Message() << p.T0 << " " << p.Temp0 << " " << p.T1 << " " << p.Temp1);
    const double got = ACalc::LethalIntegral(p.T0, p.Temp0, p.T1, p.Temp1, p.Lethality);
    const double byHand = ByHand(p.T1 - p.T0, p.Temp0, p.Temp1, p.Lethality.Tref, p.Lethality.Z);
    EXPECT_NEAR(got, byHand, 1e-13 * byHand);
    EXPECT_NEAR(got, Simpson(p.T0, p.Temp0, p.T1, p.Temp1, p.Lethality.Tref, p.Lethality.Z),
                1e-11 * byHand);
  }
  // Short and nearly flat, where the difference of two rates would lose
  // most of its digits.
  EXPECT_NEAR(ACalc::LethalIntegral(0, 121, 0.001, 121.0001, kF0), Simpson(0, 121, 0.001, 121.0001),
              1e-16);
}

TEST(LethalIntegral, OnlyTheMinutesAtOrAbove100Count) {
  // Rising through 100 °C at minute 10: only minutes 10 to 20 count.
  EXPECT_NEAR(ACalc::LethalIntegral(0, 90, 20, 110, kF0), ByHand(10, 100, 110), 1e-15);
  // Falling through it at minute 4.
  EXPECT_NEAR(ACalc::LethalIntegral(0, 104, 20, 84, kF0), ByHand(4, 104, 100), 1e-15);
  // Entirely below, ending exactly at 100, or going nowhere in time.
  EXPECT_EQ(ACalc::LethalIntegral(0, 98, 60, 99.999, kF0), 0.0);
  EXPECT_EQ(ACalc::LethalIntegral(0, 99, 10, 100, kF0), 0.0);
  EXPECT_EQ(ACalc::LethalIntegral(60, 98, 60, 100, kF0), 0.0);
  EXPECT_EQ(ACalc::LethalIntegral(23, 110, 13, 120, kF0), 0.0);
  // 100 °C itself counts.
  EXPECT_DOUBLE_EQ(ACalc::LethalIntegral(0, 100, 10, 100, kF0), 10 * Rate(100));
}

TEST(FValue, TheFourEntriesAtTheStartUpInputs) {
  // Each curve as the jar's catalogue entry gives it, integrated piece by piece.
  const struct {
    std::size_t Entry;
    double Heating;
    double Cooling;
  } cases[] = {
      {0, ByHand(37, 100, 109.472), ByHand(63, 109.472, 100)},
      {1, ByHand(27, 100, 120) + ByHand(16, 120, 120), ByHand(70, 120, 100)},
      {2, ByHand(14, 100, 105.6), ByHand(22, 105.6, 100)},
      {3, ByHand(20, 100, 109), ByHand(36, 109, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry);
    const jarheat::test::TRun run = jarheat::test::RunEntry(c.Entry, 120, 60);
    const ACalc::TFValue f = ACalc::FValue(run.Heat, run.Cool, kF0);
    EXPECT_NEAR(f.Heating, c.Heating, 1e-13 * c.Heating);
    EXPECT_NEAR(f.Cooling, c.Cooling, 1e-13 * c.Cooling);
    EXPECT_EQ(f.Total, f.Heating + f.Cooling);
  }
  // The start-up figures as a canner reads them.
  const jarheat::test::TRun startUp = jarheat::test::RunEntry(0, 120, 60);
  const ACalc::TFValue f = ACalc::FValue(startUp.Heat, startUp.Cool, kF0);
  EXPECT_NEAR(f.Total, 2.7958, 5e-5);
  EXPECT_NEAR(f.Heating, 1.0344, 5e-5);
  EXPECT_NEAR(f.Cooling, 1.7613, 5e-5);
}

TEST(FValue, TimeOnlyCountsForward) {
  // At 100 °C the heating curve runs (23, 100), (13, 100), (60, 100): the
  // minutes 13 to 23 come twice along it and count once.
  const jarheat::test::TRun run = jarheat::test::RunEntry(0, 100, 60);
  ASSERT_EQ(run.Heat, (TPoints{{23, 100}, {13, 100}, {60, 100}}));
  const ACalc::TFValue f = ACalc::FValue(run.Heat, run.Cool, kF0);
  EXPECT_NEAR(f.Heating, 37 * Rate(100), 1e-15);
  EXPECT_EQ(f.Cooling, 0.0);

  // A cooling curve that starts five minutes before the heating curve's
  // end counts only from minute 10, at the 110 °C it has there.
  const TPoints heat = {{0, 100}, {10, 120}};
  const TPoints cool = {{5, 120}, {15, 100}};
  const ACalc::TFValue overlap = ACalc::FValue(heat, cool, kF0);
  EXPECT_NEAR(overlap.Heating, ByHand(10, 100, 120), 1e-15);
  EXPECT_NEAR(overlap.Cooling, ByHand(5, 110, 100), 1e-15);

  // The piece that joins the curves counts as cooling.
  const ACalc::TFValue joined =
      ACalc::FValue(TPoints{{0, 121.1}, {10, 121.1}}, TPoints{{12, 121.1}, {20, 100}}, kF0);
  EXPECT_EQ(joined.Heating, 10.0);
  EXPECT_NEAR(joined.Cooling, 2 + ByHand(8, 121.1, 100), 1e-14);
}

TEST(FValue, BelowBoilingCountsNothing) {
  // 98 °C with holding: the whole curve lies at or below 100 °C.
  const jarheat::test::TRun run = jarheat::test::RunEntry(0, 98, 60);
  const ACalc::TFValue f = ACalc::FValue(run.Heat, run.Cool, kF0);
  EXPECT_EQ(f.Total, 0.0);
  // Heater off before 100 °C.
  const jarheat::test::TRun early = jarheat::test::RunEntry(0, 120, 20);
  EXPECT_EQ(ACalc::FValue(early.Heat, early.Cool, kF0).Total, 0.0);
  EXPECT_EQ(ACalc::FValue(TPoints{}, TPoints{}, kF0).Total, 0.0);
  EXPECT_EQ(ACalc::FValue(TPoints{{0, 130}}, TPoints{}, kF0).Total, 0.0);
}

TEST(FValue, AReferenceOrZNoLethalityHasIsRefused) {
  const jarheat::test::TRun run = jarheat::test::RunEntry(0, 120, 60);
  const struct {
    TLethality Lethality;
    std::string Names;
  } cases[] = {
      {{kNaN, 10}, "Tref"}, {{kInf, 10}, "Tref"},  {{-kInf, 10}, "Tref"}, {{121.1, kNaN}, "z"},
      {{121.1, kInf}, "z"}, {{121.1, -kInf}, "z"}, {{121.1, 0.0}, "z"},   {{121.1, -0.0}, "z"},
      {{121.1, -10}, "z"},  {{kNaN, -1}, "Tref"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lethality.Tref << " " << c.Lethality.Z);
    try {
      ACalc::CheckLethality(c.Lethality);
      ADD_FAILURE() << "accepted";
    } catch (const ACalc::EInvalidCalc& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(" " + c.Names + " "), std::string::npos) << message;
    }
    EXPECT_THROW(ACalc::FValue(run.Heat, run.Cool, c.Lethality), ACalc::EInvalidCalc);
  }
  EXPECT_NO_THROW(ACalc::CheckLethality({-1e308, 1e-308}));
}

TEST(FValue, ExtremeLethalitiesGiveZeroOrInfinityNeverNaN) {
  const jarheat::test::TRun run = jarheat::test::RunEntry(1, 125, 600);
  const struct {
    TLethality Lethality;
    double Total;  // NaN: some finite value above 0
  } cases[] = {
      {{121.1, 0.05}, kNaN},    // the rate at 100 °C underflows, at 125 it does not
      {{121.1, 0.01}, kInf},    // the rate at 125 °C overflows
      {{121.1, 1e-300}, kInf},  // so does the spread of every sloped piece
      {{1e300, 10}, 0.0},       // everything far below the reference
      {{-1e300, 10}, kInf},     // everything far above it
      {{121.1, 1e300}, kNaN},   // a rate of 1 everywhere: the minutes above 100
      {{121.1, 5e-324}, kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lethality.Tref << " " << c.Lethality.Z);
    const ACalc::TFValue f = ACalc::FValue(run.Heat, run.Cool, c.Lethality);
    for (const double part : {f.Total, f.Heating, f.Cooling}) {
      EXPECT_FALSE(std::isnan(part));
      EXPECT_GE(part, 0.0);
    }
    if (std::isnan(c.Total)) {
      EXPECT_TRUE(std::isfinite(f.Total) && f.Total > 0) << f.Total;
    } else {
      EXPECT_EQ(f.Total, c.Total);
    }
  }
  // With z that large every minute from 17 to 691 weighs 1.
  EXPECT_DOUBLE_EQ(ACalc::FValue(run.Heat, run.Cool, {121.1, 1e300}).Total, 691.0 - 17.0);
}

}  // namespace
