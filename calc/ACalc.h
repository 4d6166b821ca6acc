#pragma once

// The calculation: the jar catalogue, the parameter and result records, the
// two effect tables and the minute-by-minute simulation of one jar.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ACalc {

// One catalogue entry: how one kind of jar in one heating medium behaves
// around and above 100 °C.
struct TModel {
  std::string Name;          // display name, UTF-8
  std::int32_t Time100 = 0;  // minutes from heater on until 100 °C
  double HeatSpeed = 0.0;    // °C per minute above 100 °C, heater on
  double CoolSpeed = 0.0;    // °C per minute after switch-off
};

inline constexpr std::size_t kModelCount = 4;

// The built-in catalogue, in selector order (index 0 to 3).
extern const std::array<TModel, kModelCount> Catalogue;

// The inputs of one calculation; all fields start at zero.
struct TCalc {
  std::int32_t KeepTemp = 0;  // holding temperature, °C
  std::int32_t KeepTime = 0;  // minute at which the heater is switched off
  std::int32_t Time100 = 0;
  double HeatSpeed = 0.0;
  double CoolSpeed = 0.0;
};

// The outputs of one calculation, filled in place by Simulate.
struct TCalcResult {
  double Efficiency = 0.0;
  std::int32_t TimeOver100 = 0;
  double MaxTemp = 100.0;
  std::int32_t KeepSpent = 0;
  std::vector<std::string> Log;  // the calculation trace, one line per entry
};

// A point colour with no colour of its own: the series draws it in its pen.
using TColor = std::uint32_t;
inline constexpr TColor clDefault = 0x20000000u;

// Copies the heating and cooling profile of a catalogue entry (Time100,
// HeatSpeed, CoolSpeed) into `calc`.
void UseModel(TCalc& calc, const TModel& model) noexcept;

// The parameters of one calculation with a catalogue entry.
TCalc CalcFor(const TModel& model, std::int32_t keepTemp, std::int32_t keepTime) noexcept;

// How the calculation sees a curve: clear all points, append one at the end.
// Implementations keep points in append order and must not paint, block or
// fail in either operation.
class TCurveSeries {
 public:
  virtual void Clear() = 0;
  // Returns the new point's index (the number of points before the call).
  virtual int AddXY(double x, double y, std::string_view label, TColor color) = 0;

 protected:
  TCurveSeries() = default;
  TCurveSeries(const TCurveSeries&) = default;
  TCurveSeries& operator=(const TCurveSeries&) = default;
  ~TCurveSeries() = default;
};

// A curve that only keeps its points' x and y, in append order: for front
// ends that print the points rather than draw them.
class TPointList final : public TCurveSeries {
 public:
  void Clear() override { Points.clear(); }
  int AddXY(double x, double y, std::string_view /*label*/, TColor /*color*/) override {
    Points.emplace_back(x, y);
    return static_cast<int>(Points.size()) - 1;
  }

  std::vector<std::pair<double, double>> Points;
};

// Holding temperatures for which every catalogue entry with a switch-off
// minute from 0 to 600 stays inside both effect tables.
inline constexpr std::int32_t kMinCoveredTemp = 98;
inline constexpr std::int32_t kMaxCoveredTemp = 126;

// Longest phase (ramp, holding or cooling) Simulate walks through, in
// minutes; about 69 days, far beyond any real jar. It bounds the work and the
// trace of a parameter set made by hand.
inline constexpr std::int64_t kMaxPhaseMinutes = 100000;

// Longest time100 a jar profile may have, in minutes (a day): the rule of the
// own-jar file, which a profile fitted from a log must also meet to be saved.
inline constexpr std::int32_t kMaxTime100 = 1440;

// Base of the errors Simulate raises; it raises them before it changes
// anything. Messages are in Russian, like the window's texts, and end without
// a full stop.
class ECalcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when a holding temperature would take an effect-table lookup outside
// its table.
class EOutOfTable : public ECalcError {
 public:
  EOutOfTable(std::int32_t keepTemp, const std::string& message)
      : ECalcError(message), KeepTemp(keepTemp) {}
  std::int32_t KeepTemp;
};

// Raised for parameters no jar can have: a speed that is infinite or not a
// number, a phase that never ends or lasts longer than kMaxPhaseMinutes, or
// minutes above 100 °C beyond the 32-bit range. Catalogue entries with a
// switch-off minute from 0 to 600 never raise it, whatever the temperature.
class EInvalidCalc : public ECalcError {
 public:
  using ECalcError::ECalcError;
};

// Effect per minute during the ramp and cooling, per 2.5 °C above 100 °C.
inline constexpr std::array<double, 10> StepEffect = {0.006, 0.01,  0.012, 0.013, 0.015,
                                                      0.019, 0.026, 0.037, 0.05,  0.07};
// Effect per minute while holding, per 5 °C of holding temperature above 100 °C.
inline constexpr std::array<double, 6> KeepEffect = {0.0033, 0.0117, 0.0142,
                                                     0.0222, 0.0416, 0.0833};

// Runs one calculation. Computes everything first; on success clears both
// series, appends the new curve points and overwrites every field of
// `result`. On an ECalcError nothing has been touched. Trace reals use
// `decimalSymbol`; the four-argument form uses the process-wide symbol.
void Simulate(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
              TCurveSeries& coolline, std::string_view decimalSymbol);
void Simulate(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
              TCurveSeries& coolline);

// The same calculation without its trace, for callers that would throw the
// trace away: the figures of `result` and the points of both series come out
// exactly as Simulate makes them, to the last bit, and result.Log is left
// empty. It refuses what Simulate refuses, with the same errors, before it
// touches anything.
void SimulateUntraced(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
                      TCurveSeries& coolline);

}  // namespace ACalc
