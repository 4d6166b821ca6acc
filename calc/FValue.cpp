#include "calc/FValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "calc/ACalc.h"
#include "platform/text/Rounding.h"

namespace ACalc {
namespace {

constexpr double kCountedFrom = 100.0;  // the model does not follow the jar below this

// The integral of 10^((T(t) - Tref) / z) over [ta, tb] for T linear from
// tempA to tempB. With a and b the exponents (natural logarithm) at both
// ends, it is (tb - ta) (e^b - e^a) / (b - a); taken from the hotter end,
// that is (tb - ta) L(hot) (1 - e^-u) / u with u = |b - a|, whose last
// factor lies in (0, 1] and keeps its digits through expm1 when the piece is
// nearly flat. Written so, an extreme z or Tref gives 0 or infinity where
// the exact value underflows or overflows, never NaN (a rate of 0 times an
// infinite growth).
double LinearPiece(double ta, double tempA, double tb, double tempB, const TLethality& lethality) {
  const double length = tb - ta;
  if (!(length > 0.0)) {
    return 0.0;
  }
  const double rate = LethalRate(std::max(tempA, tempB), lethality);
  if (rate == 0.0 || std::isinf(rate)) {
    return rate;
  }
  const double u = std::abs(tempB - tempA) * std::numbers::ln10 / lethality.Z;
  const double spread = u == 0.0 ? 1.0 : -std::expm1(-u) / u;
  return rate * spread * length;
}

}  // namespace

void CheckLethality(const TLethality& lethality) {
  if (!std::isfinite(lethality.Tref)) {
    throw EInvalidCalc("Расчёт F невозможен: Tref должна быть конечным числом");
  }
  if (!std::isfinite(lethality.Z) || !(lethality.Z > 0.0)) {
    throw EInvalidCalc("Расчёт F невозможен: z должно быть конечным числом больше 0");
  }
}

double LethalRate(double temp, const TLethality& lethality) noexcept {
  return std::pow(10.0, (temp - lethality.Tref) / lethality.Z);
}

double LethalIntegral(double t0, double temp0, double t1, double temp1,
                      const TLethality& lethality) noexcept {
  if (!(t1 > t0)) {
    return 0.0;
  }
  const bool above0 = temp0 >= kCountedFrom;
  const bool above1 = temp1 >= kCountedFrom;
  if (above0 && above1) {
    return LinearPiece(t0, temp0, t1, temp1, lethality);
  }
  if (!above0 && !above1) {
    return 0.0;
  }
  // The piece crosses 100 °C: only the part above it counts.
  const double crossing = t0 + (kCountedFrom - temp0) / (temp1 - temp0) * (t1 - t0);
  return above0 ? LinearPiece(t0, temp0, crossing, kCountedFrom, lethality)
                : LinearPiece(crossing, kCountedFrom, t1, temp1, lethality);
}

double LethalIntegralEverywhere(double t0, double temp0, double t1, double temp1,
                                const TLethality& lethality) noexcept {
  return LinearPiece(t0, temp0, t1, temp1, lethality);
}

TFValue FValue(TCurvePoints heat, TCurvePoints cool, const TLethality& lethality) {
  CheckLethality(lethality);
  TFValue result;
  double reached = -std::numeric_limits<double>::infinity();
  bool havePrevious = false;
  std::pair<double, double> previous{};
  const auto walk = [&](TCurvePoints points, double& part) {
    for (const auto& point : points) {
      if (havePrevious) {
        const auto [t0, temp0] = previous;
        const auto [t1, temp1] = point;
        if (t1 > reached && t1 > t0) {
          // Only the minutes beyond the furthest one reached so far count,
          // at the temperature the piece has there.
          double from = t0;
          double tempFrom = temp0;
          if (reached > t0) {
            from = reached;
            tempFrom = temp0 + (temp1 - temp0) * ((reached - t0) / (t1 - t0));
          }
          part += LethalIntegral(from, tempFrom, t1, temp1, lethality);
        }
      }
      reached = std::max(reached, point.first);
      previous = point;
      havePrevious = true;
    }
  };
  walk(heat, result.Heating);
  walk(cool, result.Cooling);
  result.Total = result.Heating + result.Cooling;
  return result;
}

TModelCurve ModelCurve(const TCalc& calc) noexcept {
  // The same arithmetic as Simulate's, step by step, so that every end
  // point is the simulation's own double.
  constexpr double kRampShortfall = 2.5;
  const double T = static_cast<double>(calc.KeepTemp);
  const double K = static_cast<double>(calc.KeepTime);
  const double t0 = static_cast<double>(calc.Time100);
  double d = (T - (kCountedFrom + kRampShortfall)) / calc.HeatSpeed;
  if ((K - t0) < d) {
    d = K - t0;
  }
  // Round(d) as Simulate takes it; a d that no calculation accepts gives
  // no ramp step.
  const std::int64_t steps = jarheat::text::RoundHalfEven(d);
  const double n = steps == jarheat::text::kInvalidRound ? 0.0 : static_cast<double>(steps);
  const double rampEnd = n >= 1.0 ? n * calc.HeatSpeed + kCountedFrom : kCountedFrom;
  const double tEnd = std::min(rampEnd, T);
  const double e = t0 + d;
  const bool holding = !(e >= K);
  const double off = holding ? (K - e) + e : e;
  const double q = (rampEnd - kCountedFrom) / calc.CoolSpeed;

  TModelCurve curve;
  curve.HeatPoints[curve.HeatCount++] = {t0, kCountedFrom};
  curve.HeatPoints[curve.HeatCount++] = {e, tEnd};
  if (holding) {
    curve.HeatPoints[curve.HeatCount++] = {e, T};
    curve.HeatPoints[curve.HeatCount++] = {off, T};
  }
  curve.CoolPoints = {{{off, tEnd}, {off + q, std::min(kCountedFrom, T)}}};
  return curve;
}

TFValue ModelFValue(const TCalc& calc, const TLethality& lethality) {
  const TModelCurve curve = ModelCurve(calc);
  return FValue(curve.Heat(), curve.Cool(), lethality);
}

}  // namespace ACalc
