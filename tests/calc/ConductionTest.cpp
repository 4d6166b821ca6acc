// The centre of a conduction jar, checked three ways that share no code
// with the model: a direct summation of the series (a box of terms, the
// superposition over each piece of the history in closed form, the Bessel
// zeros found by bisection), an explicit finite-difference solution of the
// heat equation on the jar's cross-section, and the closed forms of the
// first term (fh and jh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "calc/ACalc.h"
#include "calc/Conduction.h"
#include "calc/FValue.h"

namespace {

using ACalc::TConductionBody;
using ACalc::THistory;

const TConductionBody kExampleBody{40.0, 110.0, 0.15};
const ACalc::TProgramKeys kExampleProgram{20.0, 20.0, 2.6667, 40.0};
const ACalc::TConductionProfile kExampleJar{"Тушёнка, банка 0,5 л", kExampleBody, kExampleProgram};

// ---- A direct summation ---------------------------------------------------

// The first `count` zeros of J0 by bisection between sign changes on a
// grid of π/4, far finer than the zeros' spacing of about π.
std::vector<double> ZerosByBisection(int count) {
  std::vector<double> zeros;
  double a = 0.5;
  while (static_cast<int>(zeros.size()) < count) {
    const double b = a + std::numbers::pi / 4.0;
    if (std::cyl_bessel_j(0.0, a) * std::cyl_bessel_j(0.0, b) < 0.0) {
      double lo = a;
      double hi = b;
      for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (std::cyl_bessel_j(0.0, lo) * std::cyl_bessel_j(0.0, mid) <= 0.0 ? hi : lo) = mid;
      }
      zeros.push_back(0.5 * (lo + hi));
    }
    a = b;
  }
  return zeros;
}

// The centre of `body` along `history` (corners from minute 0), uniform at
// `startTemp` at minute 0: T(t) = T0 + ∫ (1 - θ(t - s)) dTr(s), θ the step
// response Σ w e^(-rate·s) over a box of slab × cylinder modes.
class TDirectSum {
 public:
  TDirectSum(const TConductionBody& body, int slabModes, int cylinderModes) {
    const double alpha = body.Diffusivity * 60.0;
    const std::vector<double> zeros = ZerosByBisection(cylinderModes);
    for (int n = 0; n < slabModes; ++n) {
      const double k = (2 * n + 1) * std::numbers::pi;
      const double slabWeight = 4.0 * (n % 2 == 0 ? 1 : -1) / k;
      const double slabRate = alpha * k * k / (body.Height * body.Height);
      for (const double j : zeros) {
        Weights_.push_back(slabWeight * 2.0 / (j * std::cyl_bessel_j(1.0, j)));
        Rates_.push_back(slabRate + alpha * j * j / (body.Radius * body.Radius));
      }
    }
  }

  double Centre(const THistory& history, double startTemp, double t) const {
    double temp = startTemp;
    double before = startTemp;  // the autoclave just before each corner
    for (std::size_t i = 0; i < history.size() && history[i].first < t; ++i) {
      const auto [a, ta] = history[i];
      const double jump = ta - before;
      if (jump != 0.0) {
        temp += jump * (1.0 - Response(t - a));
      }
      before = ta;
      if (i + 1 < history.size() && history[i + 1].first > a) {
        const auto [b, tb] = history[i + 1];
        const double slope = (tb - ta) / (b - a);
        const double end = std::min(b, t);
        double lagged = 0.0;
        for (std::size_t k = 0; k < Rates_.size(); ++k) {
          lagged += Weights_[k] *
                    (std::exp(-Rates_[k] * (t - end)) - std::exp(-Rates_[k] * (t - a))) / Rates_[k];
        }
        temp += slope * ((end - a) - lagged);
        before = ta + slope * (end - a);
      }
    }
    return temp;
  }

 private:
  double Response(double s) const {
    double sum = 0.0;
    for (std::size_t k = 0; k < Rates_.size(); ++k) {
      sum += Weights_[k] * std::exp(-Rates_[k] * s);
    }
    return sum;
  }

  std::vector<double> Weights_;
  std::vector<double> Rates_;
};

// ---- A finite-difference solution ---------------------------------------

double AutoclaveAt(const THistory& history, double t) {
  // After the last corner at or before t (at a step, after the step).
  double temp = history.front().second;
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (history[i].first > t) {
      const auto [a, ta] = history[i - 1];
      const auto [b, tb] = history[i];
      return ta + (tb - ta) * (t - a) / (b - a);
    }
    temp = history[i].second;
  }
  return temp;
}

struct TFiniteDifference {
  double F = 0.0;
  double MaxTemp = 0.0;
  double MaxMinute = 0.0;
};

// Explicit steps on the quarter section (axis and mid-plane symmetric),
// nodes `step` mm apart, the lethality by the trapezoid at every time step.
TFiniteDifference SolveByFiniteDifferences(const TConductionBody& body, const THistory& history,
                                           double startTemp, double end, double step) {
  const double alpha = body.Diffusivity * 60.0;
  const int nr = static_cast<int>(std::lround(body.Radius / step));
  const int nz = static_cast<int>(std::lround(body.Height / 2.0 / step));
  const double dr = body.Radius / nr;
  const double dz = body.Height / 2.0 / nz;
  double dt = 0.9 / (alpha * (4.0 / (dr * dr) + 2.0 / (dz * dz)));
  const long steps = std::lround(end / dt) + 1;
  dt = end / static_cast<double>(steps);
  std::vector<double> temp(static_cast<std::size_t>((nr + 1) * (nz + 1)), startTemp);
  std::vector<double> next(temp.size());
  const auto at = [nr](std::vector<double>& v, int i, int j) -> double& {
    return v[static_cast<std::size_t>(j * (nr + 1) + i)];
  };
  TFiniteDifference result;
  double rate = ACalc::LethalRate(startTemp, {});
  for (long s = 1; s <= steps; ++s) {
    for (int j = 0; j < nz; ++j) {
      for (int i = 0; i < nr; ++i) {
        const double c = at(temp, i, j);
        const double radial =
            i == 0 ? 4.0 * (at(temp, 1, j) - c) / (dr * dr)
                   : (at(temp, i + 1, j) - 2.0 * c + at(temp, i - 1, j)) / (dr * dr) +
                         (at(temp, i + 1, j) - at(temp, i - 1, j)) / (2.0 * i * dr * dr);
        const double axial = j == 0
                                 ? 2.0 * (at(temp, i, 1) - c) / (dz * dz)
                                 : (at(temp, i, j + 1) - 2.0 * c + at(temp, i, j - 1)) / (dz * dz);
        at(next, i, j) = c + alpha * dt * (radial + axial);
      }
    }
    const double surface = AutoclaveAt(history, static_cast<double>(s) * dt);
    for (int j = 0; j <= nz; ++j) {
      at(next, nr, j) = surface;
    }
    for (int i = 0; i <= nr; ++i) {
      at(next, i, nz) = surface;
    }
    std::swap(temp, next);
    const double centre = at(temp, 0, 0);
    const double nextRate = ACalc::LethalRate(centre, {});
    result.F += 0.5 * (rate + nextRate) * dt;
    rate = nextRate;
    if (centre > result.MaxTemp) {
      result.MaxTemp = centre;
      result.MaxMinute = static_cast<double>(s) * dt;
    }
  }
  return result;
}

// ---- The tests -------------------------------------------------------------

TEST(ConductionSeries, FirstTermGivesTheClosedFormsOfFhAndJh) {
  EXPECT_NEAR(ACalc::CentreLagFactor(), 2.0397, 5e-5);
  for (const TConductionBody& body :
       {kExampleBody, TConductionBody{30.0, 60.0, 0.3}, TConductionBody{50.0, 200.0, 0.1}}) {
    SCOPED_TRACE(testing::Message()
                 << body.Radius << " " << body.Height << " " << body.Diffusivity);
    const double j = 2.404826 / body.Radius;
    const double p = std::numbers::pi / body.Height;
    const double fh = std::log(10.0) / (body.Diffusivity * (j * j + p * p)) / 60.0;
    EXPECT_NEAR(ACalc::HeatingRateFactor(body), fh, 1e-6 * fh);

    // The centre after a step from 0 to 100 °C at minute 0: once the first
    // term rules, the remaining difference falls tenfold every fh minutes
    // from jh times the step.
    const ACalc::TCentreSeries series(body);
    const THistory step = {{0.0, 100.0}};
    ACalc::TCentreStepper stepper(series, step, 0.0);
    const double t1 = 6.0 * fh;
    const double t2 = 8.0 * fh;
    const double left1 = (100.0 - stepper.At(t1)) / 100.0;
    const double left2 = (100.0 - stepper.At(t2)) / 100.0;
    EXPECT_NEAR((t2 - t1) / std::log10(left1 / left2), fh, 1e-4 * fh);
    EXPECT_NEAR(left1 * std::pow(10.0, t1 / fh), 2.0397, 5e-4);
  }
}

TEST(ConductionSeries, RampLagIsTheSteadySolutionBothWaysRound) {
  // w(0) of ∇²w = -1/α summed over the slab's modes (the model) and over
  // the cylinder's: R²/4 - Σ 2/(j J1(j)) R²/j² / cosh(j H / 2R).
  for (const TConductionBody& body :
       {kExampleBody, TConductionBody{30.0, 60.0, 0.3}, TConductionBody{50.0, 20.0, 0.1}}) {
    const double alpha = body.Diffusivity * 60.0;
    double sum = body.Radius * body.Radius / 4.0;
    for (const double j : ZerosByBisection(60)) {
      sum -= 2.0 / (j * std::cyl_bessel_j(1.0, j)) * body.Radius * body.Radius / (j * j) /
             std::cosh(j * body.Height / (2.0 * body.Radius));
    }
    EXPECT_NEAR(ACalc::TCentreSeries(body).RampLag(), sum / alpha, 1e-9 * sum / alpha)
        << body.Radius << " " << body.Height;
  }
}

TEST(ConductionSeries, SteppedTermsAgreeWithADirectSummation) {
  const struct {
    const char* Name;
    TConductionBody Body;
    THistory History;
    double StartTemp;
  } cases[] = {
      {"the example program", kExampleBody, ACalc::AutoclaveProgram(kExampleProgram, 120, 80), 20},
      {"steps up at 0 and down at 90", kExampleBody, {{0, 120}, {90, 120}, {90, 20}}, 20},
      {"switched off in the come-up", kExampleBody,
       ACalc::AutoclaveProgram(kExampleProgram, 120, 12), 20},
      {"a logged run with a dip",
       TConductionBody{30, 60, 0.3},
       {{0, 25}, {7.3, 80}, {15, 118}, {40, 119.5}, {42, 112}, {45, 119.8}, {70, 119.8}, {100, 60}},
       25},
      {"a small quick jar starting hotter",
       TConductionBody{12, 30, 0.5},
       {{0, 60}, {5, 110}, {30, 50}},
       20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ACalc::TCentreSeries series(c.Body);
    const TDirectSum direct(c.Body, 300, 120);
    ACalc::TCentreStepper stepper(series, c.History, c.StartTemp);
    EXPECT_EQ(stepper.At(0.0), c.StartTemp);
    for (double t = 0.3; t < 160.0; t += 3.7) {
      EXPECT_NEAR(stepper.At(t), direct.Centre(c.History, c.StartTemp, t), 2e-3) << t;
    }
  }
}

// A straight curve sampled every `step` minutes from minute 0 to `end`.
THistory Line(double temp0, double temp1, double end, double step) {
  THistory curve;
  const int pieces = static_cast<int>(std::lround(end / step));
  for (int i = 0; i <= pieces; ++i) {
    const double t = end * i / pieces;
    curve.emplace_back(t, temp0 + (temp1 - temp0) * t / end);
  }
  return curve;
}

TEST(LethalityAlong, ClosedFormsOfConstantAndStraightCurves) {
  const ACalc::TLethality f0;
  const auto l = [&](double temp) { return ACalc::LethalRate(temp, f0); };
  // Nothing to integrate, and a constant temperature (below 100 °C too)
  // exactly, over an even and an odd number of equal pieces.
  EXPECT_EQ(ACalc::LethalityAlong(THistory{}, f0), 0.0);
  EXPECT_EQ(ACalc::LethalityAlong(THistory{{5, 120}}, f0), 0.0);
  EXPECT_NEAR(ACalc::LethalityAlong(Line(118, 118, 10, 1), f0), 10 * l(118), 1e-14);
  EXPECT_NEAR(ACalc::LethalityAlong(Line(90, 90, 3, 1), f0), 3 * l(90), 1e-16);
  // One piece, or pieces of unequal length, are each integrated exactly.
  EXPECT_DOUBLE_EQ(ACalc::LethalityAlong(THistory{{2, 95}, {12, 121}}, f0),
                   ACalc::LethalIntegralEverywhere(2, 95, 12, 121, f0));
  EXPECT_NEAR(ACalc::LethalityAlong(THistory{{0, 100}, {1, 102}, {3, 106}, {7, 114}}, f0),
              ACalc::LethalIntegralEverywhere(0, 100, 7, 114, f0), 1e-12);
  // Above 100 °C the straight piece is LethalIntegral's.
  EXPECT_DOUBLE_EQ(ACalc::LethalityAlong(THistory{{0, 100}, {10, 120}}, f0),
                   ACalc::LethalIntegral(0, 100, 10, 120, f0));
}

TEST(LethalityAlong, SimpsonsRuleConvergesAtTheFourthPowerOfTheStep) {
  // L rises tenfold over the z-value: on 100 → 125 °C in 25 minutes the
  // rule over pairs of equal pieces is within its error bound (h k)^4 / 180 of
  // the exact integral, and halving the step cuts the error sixteenfold.
  const ACalc::TLethality f0;
  const double exact = ACalc::LethalIntegral(0, 100, 25, 125, f0);
  double previous = 0.0;
  for (const double step : {1.25, 0.625, 0.3125}) {
    const double error = ACalc::LethalityAlong(Line(100, 125, 25, step), f0) - exact;
    const double k = std::log(10.0) / 10.0 * step;
    EXPECT_GT(error, 0.0) << step;
    EXPECT_LE(error, std::pow(k, 4) / 180.0 * exact) << step;
    if (previous != 0.0) {
      EXPECT_NEAR(previous / error, 16.0, 0.25) << step;
    }
    previous = error;
  }
}

TEST(ConductionRun, TheExampleJarHeldAt120UntilMinute80) {
  const ACalc::TConductionRun run = ACalc::CalculateConduction(kExampleJar, 120, 80, {});
  // By a finite-difference solution with nodes 0.25 mm apart: F0 2.88865,
  // 2.61054 of it after the switch-off, peak 112.1076 °C at minute 95.30.
  EXPECT_NEAR(run.F.Total, 2.8886, 2e-4);
  EXPECT_NEAR(run.F.Cooling, 2.6105, 2e-4);
  EXPECT_EQ(run.F.Total, run.F.Heating + run.F.Cooling);
  EXPECT_NEAR(run.MaxTemp, 112.1076, 1e-3);
  EXPECT_NEAR(run.MaxTempMinute, 95.3, 0.05);
  EXPECT_EQ(run.NearHolding, 0.0);  // the centre never comes near 120 °C
  EXPECT_GT(run.TimeOver100, 40.0);
  EXPECT_LT(run.TimeOver100, 50.0);
  // It ends at the first point after the switch-off below 70 °C and falling.
  ASSERT_FALSE(run.Cool.empty());
  EXPECT_LT(run.Cool.back().second, ACalc::kRunEndTemp);
  EXPECT_GE(run.Cool[run.Cool.size() - 2].second, ACalc::kRunEndTemp);
  EXPECT_EQ(run.Heat.back(), run.Cool.front());
  EXPECT_EQ(run.Heat.back().first, 80.0);
  for (const THistory* curve : {&run.Heat, &run.Cool}) {
    for (std::size_t i = 1; i < curve->size(); ++i) {
      EXPECT_LE((*curve)[i].first - (*curve)[i - 1].first, 1.0);
    }
  }
  EXPECT_EQ(run.Autoclave, (THistory{{0, 20}, {20, 120}, {80, 120}, {80 + 80 / 2.6667, 40}}));
}

TEST(ConductionRun, AgreesWithAFiniteDifferenceSolution) {
  const struct {
    const char* Name;
    THistory History;
    double SwitchOff;
  } cases[] = {
      {"the example program", ACalc::AutoclaveProgram(kExampleProgram, 120, 80), 80},
      {"a step up at 0 and down at 90", {{0, 120}, {90, 120}, {90, 20}}, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ACalc::TConductionRun run = ACalc::RunConduction(ACalc::TCentreSeries(kExampleBody),
                                                           c.History, 20, 120, c.SwitchOff, {});
    const TFiniteDifference fd =
        SolveByFiniteDifferences(kExampleBody, c.History, 20, run.EndMinute, 0.5);
    EXPECT_NEAR(run.F.Total, fd.F, 5e-4 * fd.F);
    EXPECT_NEAR(run.MaxTemp, fd.MaxTemp, 5e-3);
    EXPECT_NEAR(run.MaxTempMinute, fd.MaxMinute, 0.1);
  }
}

TEST(ConductionRun, AStepOfTheAutoclaveReachesTheCentreLate) {
  const ACalc::TCentreSeries series(kExampleBody);
  const THistory history = {{0, 20}, {30, 20}, {30, 120}};
  ACalc::TCentreStepper stepper(series, history, 20.0);
  EXPECT_EQ(stepper.At(10.0), 20.0);
  EXPECT_NEAR(stepper.At(30.0), 20.0, 1e-9);  // just before the step
  EXPECT_NEAR(stepper.At(31.0), 20.0, 1e-3);  // a minute later the centre has not stirred
  const double fh = ACalc::HeatingRateFactor(kExampleBody);
  const double late = 30.0 + 3.0 * fh;
  EXPECT_NEAR(stepper.At(late), 120.0 - 100.0 * 2.0397 * std::pow(10.0, -3.0), 1e-3);

  const ACalc::TConductionRun run =
      ACalc::RunConduction(series, THistory{{0, 120}, {90, 120}, {90, 20}}, 20, 120, 90, {});
  // By finite differences with nodes 0.25 mm apart: 5.7473.
  EXPECT_NEAR(run.F.Total, 5.747, 1e-3);
}

TEST(ConductionRun, ASwitchOffDuringTheComeUpStopsTheRampWhereItIs) {
  const ACalc::TConductionRun run = ACalc::CalculateConduction(kExampleJar, 120, 12, {});
  EXPECT_EQ(run.Autoclave, (THistory{{0, 20}, {12, 80}, {12 + 40 / 2.6667, 40}}));
  EXPECT_LT(run.MaxTemp, 80.0);
  EXPECT_EQ(run.TimeOver100, 0.0);
  EXPECT_EQ(run.Heat.back().first, 12.0);
  EXPECT_LT(run.F.Total, 1e-6);
  // Never below 70 °C after it, so the run stops when it starts to fall.
  EXPECT_GT(run.EndMinute, 12.0);
  EXPECT_LT(run.Cool.back().second, run.Cool[run.Cool.size() - 2].second);
}

TEST(ConductionRun, AutoclavePrograms) {
  const struct {
    ACalc::TProgramKeys Keys;
    double Hold, SwitchOff;
    THistory Corners;
  } cases[] = {
      {{20, 20, 2, 40}, 120, 80, {{0, 20}, {20, 120}, {80, 120}, {120, 40}}},
      {{20, 20, 2, 40}, 120, 20, {{0, 20}, {20, 120}, {60, 40}}},
      {{20, 20, 2, 40}, 120, 10, {{0, 20}, {10, 70}, {25, 40}}},
      {{20, 0, 2, 40}, 120, 30, {{0, 20}, {0, 120}, {30, 120}, {70, 40}}},
      {{20, 20, 2, 40}, 120, 0, {{0, 20}}},           // below the medium: flat
      {{60, 20, 4, 40}, 110, 0, {{0, 60}, {5, 40}}},  // above it: down to it
      {{20, 600, 20, 99}, 126, 600, {{0, 20}, {600, 126}, {601.35, 99}}},
  };
  for (const auto& c : cases) {
    const THistory got = ACalc::AutoclaveProgram(c.Keys, c.Hold, c.SwitchOff);
    ASSERT_EQ(got.size(), c.Corners.size()) << c.SwitchOff;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].first, c.Corners[i].first) << c.SwitchOff << " " << i;
      EXPECT_DOUBLE_EQ(got[i].second, c.Corners[i].second) << c.SwitchOff << " " << i;
    }
  }
}

TEST(ConductionRun, EndsAtADayWhenTheCentreNeverCoolsBelow70) {
  ACalc::TConductionProfile warm = kExampleJar;
  warm.Program.CoolingMedium = 90;
  const ACalc::TConductionRun run = ACalc::CalculateConduction(warm, 120, 60, {});
  EXPECT_EQ(run.EndMinute, ACalc::kMaxRunMinutes);
  EXPECT_NEAR(run.Cool.back().second, 90.0, 0.01);
}

TEST(ConductionRun, RefusesWhatNoJarOrHistoryCanBe) {
  const double nan = std::nan("");
  for (const TConductionBody& body :
       {TConductionBody{0, 110, 0.15}, TConductionBody{40, -1, 0.15}, TConductionBody{40, 110, nan},
        TConductionBody{1e-300, 110, 0.15}, TConductionBody{40, 1001, 0.15},
        TConductionBody{40, 110, 0.0009}, TConductionBody{40, 110, 11}}) {
    EXPECT_THROW(ACalc::TCentreSeries{body}, ACalc::EInvalidCalc);
  }
  const ACalc::TCentreSeries series(kExampleBody);
  for (const THistory& history :
       {THistory{}, THistory{{0, 20}, {10, nan}}, THistory{{5, 20}, {4, 30}}, THistory{{-1, 20}}}) {
    EXPECT_THROW(ACalc::RunConduction(series, history, 20, 120, 60, {}), ACalc::EInvalidCalc);
  }
  EXPECT_THROW(ACalc::RunConduction(series, THistory{{0, 20}}, 20, 120, 60, {121.1, 0}),
               ACalc::EInvalidCalc);
}

TEST(ConductionSeries, TheSlowestJarStaysWithinItsTermsAndStillConverges) {
  // The file's extremes: the largest and slowest body needs the bound later.
  const TConductionBody slow{200, 400, 0.01};
  const ACalc::TCentreSeries series(slow);
  EXPECT_LE(series.TermCount(), 6000u);
  EXPECT_GT(series.MinuteAfterStep(), 1.0);
  const TDirectSum direct(slow, 200, 100);
  const THistory history = ACalc::AutoclaveProgram({20, 30, 1, 40}, 120, 600);
  ACalc::TCentreStepper stepper(series, history, 20);
  for (const double t : {100.0, 400.0, 900.0}) {
    EXPECT_NEAR(stepper.At(t), direct.Centre(history, 20, t), 2e-3) << t;
  }
  for (const TConductionBody& small :
       {TConductionBody{5, 5, 1}, TConductionBody{5, 400, 0.01}, TConductionBody{1, 1, 10},
        TConductionBody{1000, 1000, 0.001}}) {
    EXPECT_GE(ACalc::TCentreSeries(small).TermCount(), 1u);
  }
}

}  // namespace
