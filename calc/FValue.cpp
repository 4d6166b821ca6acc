#include "calc/FValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/ACalc.h"

namespace ACalc {
namespace {

constexpr double kCountedFrom = 100.0;  // the model does not follow the jar below this

// The integral of 10^((T(t) - Tref) / z) over [ta, tb] for T linear from Ta
// to Tb: L(Ta) · (tb - ta) · (e^u - 1) / u with u = (Tb - Ta) · ln 10 / z,
// written with expm1 so that a flat or nearly flat piece loses no digits.
double LinearPiece(double ta, double tempA, double tb, double tempB, const TLethality& lethality) {
  const double length = tb - ta;
  if (!(length > 0.0)) {
    return 0.0;
  }
  const double u = (tempB - tempA) * std::log(10.0) / lethality.Z;
  const double growth = u == 0.0 ? 1.0 : std::expm1(u) / u;
  return LethalRate(tempA, lethality) * length * growth;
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
      reached = havePrevious ? std::max(reached, point.first) : point.first;
      previous = point;
      havePrevious = true;
    }
  };
  walk(heat, result.Heating);
  walk(cool, result.Cooling);
  result.Total = result.Heating + result.Cooling;
  return result;
}

}  // namespace ACalc
