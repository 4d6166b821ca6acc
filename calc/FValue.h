#pragma once

// The F-value of a calculation: the lethality of the jar's temperature, in
// minutes at a reference temperature. It is computed after and apart from
// the simulation, from the temperatures the simulation gives the jar.

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace ACalc {

inline constexpr double kF0Tref = 121.1;
inline constexpr double kF0Z = 10.0;

// The reference temperature and the z-value (both °C) of a lethality. The
// defaults give F0, the figure of low-acid canning.
struct TLethality {
  double Tref = kF0Tref;
  double Z = kF0Z;
};

// Raises EInvalidCalc unless Tref is finite and Z is finite and above 0.
// The message names the parameter ("Tref" or "z").
void CheckLethality(const TLethality& lethality);

// L(T) = 10^((T - Tref) / z).
double LethalRate(double temp, const TLethality& lethality) noexcept;

// The integral of L over a piece on which the temperature runs linearly
// from temp0 at minute t0 to temp1 at minute t1, counting only the minutes
// at or above 100 °C; 0 unless t1 > t0. Exact (closed form), not sampled.
// An extreme lethality gives 0 or infinity where the exact value underflows
// or overflows a double, never NaN. The lethality must pass CheckLethality.
double LethalIntegral(double t0, double temp0, double t1, double temp1,
                      const TLethality& lethality) noexcept;

// The same integral counting every temperature, for curves that follow the
// jar everywhere (a measured log, the conduction model).
double LethalIntegralEverywhere(double t0, double temp0, double t1, double temp1,
                                const TLethality& lethality) noexcept;

// The F-value and its parts over the heating and the cooling curve.
struct TFValue {
  double Total = 0.0;
  double Heating = 0.0;
  double Cooling = 0.0;
};

// A curve as (minute, °C) points in the order they were appended.
using TCurvePoints = std::span<const std::pair<double, double>>;

// The F-value of the curve made of the heating points in order, then the
// cooling points in order, the temperature linear between two points. Time
// only counts forward: a piece adds only its minutes beyond the furthest
// minute reached so far along the curve. Nothing below 100 °C counts. The
// piece that joins the two curves counts as cooling. Raises EInvalidCalc
// for an invalid lethality (CheckLethality).
TFValue FValue(TCurvePoints heat, TCurvePoints cool, const TLethality& lethality);

struct TCalc;

// The jar's temperature as the simulation takes it, minute by minute, which
// is not quite the chart's lines: the chart draws the ramp up to the holding
// temperature and starts cooling there, while the simulation ramps to its
// last ramp step t_end (2.5 °C below at most) and cools from t_end. Heating
// runs from (Time100, 100) straight to the ramp's end (e, t_end); while
// holding, at KeepTemp from e to the switch-off; cooling from t_end down to
// 100 over the simulation's cooling length, at unrounded minutes. No
// temperature is above KeepTemp. Vertical steps between the pieces add
// nothing to an F-value.
struct TModelCurve {
  std::array<std::pair<double, double>, 4> HeatPoints{};
  std::size_t HeatCount = 0;
  std::array<std::pair<double, double>, 2> CoolPoints{};

  TCurvePoints Heat() const { return {HeatPoints.data(), HeatCount}; }
  TCurvePoints Cool() const { return {CoolPoints.data(), CoolPoints.size()}; }
};

// The curve of a calculation that Simulate accepts (for one it refuses the
// curve means nothing, but making it is harmless).
TModelCurve ModelCurve(const TCalc& calc) noexcept;

// The F-value of a linear jar's calculation: FValue of its ModelCurve. Only
// the temperatures the model gives the jar count, so it never credits the
// jar with more than the simulation does, and it grows smoothly with the
// switch-off minute. Raises EInvalidCalc for an invalid lethality.
TFValue ModelFValue(const TCalc& calc, const TLethality& lethality);

}  // namespace ACalc
