#pragma once

// A jar whose contents heat by conduction: a finite cylinder (inner radius
// R, height of the contents H) of thermal diffusivity α, uniform at a start
// temperature, its surface at the autoclave's temperature. The coldest
// point is the centre; its temperature for a piecewise-linear autoclave
// history is the exact solution of the heat equation: the eigenfunction
// series of a slab of thickness H times that of an infinite cylinder of
// radius R, superposed over the history (Duhamel).
//
// Each term of the series is a first-order system driven by the autoclave's
// temperature; over a linear piece of the history it is stepped exactly, so
// the cost of a run is (terms) × (points asked for), with no time step that
// could lose accuracy.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calc/FValue.h"

namespace ACalc {

// The body of a conduction jar: sizes in mm, diffusivity in mm²/s.
struct TConductionBody {
  double Radius = 0.0;
  double Height = 0.0;
  double Diffusivity = 0.0;
};

// What the autoclave does in a calculation with such a jar: from StartTemp
// (°C, the jar and the autoclave when the heater goes on) straight up to the
// holding temperature in ComeUp minutes, held until the switch-off, then
// down at CoolSpeed °C per minute to CoolingMedium °C and flat after that.
struct TProgramKeys {
  double StartTemp = 0.0;
  double ComeUp = 0.0;
  double CoolSpeed = 0.0;
  double CoolingMedium = 0.0;
};

struct TConductionProfile {
  std::string Name;  // UTF-8
  TConductionBody Body;
  TProgramKeys Program;
};

// A piecewise-linear temperature history: (minute, °C) corner points with
// minutes that never decrease. Two corners at the same minute are a step.
// Before its first corner the history stays at the first temperature,
// after its last at the last one.
using THistory = std::vector<std::pair<double, double>>;
using THistoryView = std::span<const std::pair<double, double>>;

// The bodies the series takes, far beyond any jar (the own-jar file allows
// 5 to 200 mm, 5 to 400 mm and 0.01 to 1 mm²/s): outside them the number of
// terms, or the rates, would run away.
inline constexpr double kMinBodySize = 1.0;     // mm
inline constexpr double kMaxBodySize = 1000.0;  // mm
inline constexpr double kMinBodyDiffusivity = 0.001;
inline constexpr double kMaxBodyDiffusivity = 10.0;  // mm²/s

// The first zero of J0; the centre's lag factor jh of a finite cylinder is
// (4/π)·2/(j0·J1(j0)) and its heating rate fh = ln 10 / (α (j0²/R² + π²/H²)).
inline constexpr double kFirstBesselZero = 2.404825557695773;

// Minutes between the points of a run's curve.
inline constexpr double kRunStep = 0.5;

// The heating-rate factor fh of a body in minutes (the time for the
// difference to the autoclave to fall tenfold, once the first term
// dominates) and its lag factor jh at the centre, both from the first term.
double HeatingRateFactor(const TConductionBody& body) noexcept;
double CentreLagFactor() noexcept;

// The terms of the centre's series for one body, chosen so that from a
// quarter of a minute after any step of the autoclave's temperature on,
// the terms left out change the centre by less than 10⁻⁵ of the step
// (0.001 °C for a step of 100 °C). Along a ramp they cost nothing: the lag
// a ramp settles to is summed over all terms in closed form. Very large
// and slow bodies would need hundreds of thousands of terms for that bound:
// their term count is capped at 6000, and the minute grows to the time
// (MinuteAfterStep) from which the bound holds; such a centre does not stir
// in that time.
class TCentreSeries {
 public:
  // Raises EInvalidCalc for a body outside the bounds above.
  // `minuteAfterStep` is the time after a step from which the bound must
  // hold; a history without steps can take a later one and far fewer terms
  // (SeriesFor), since at the corners of its ramps the terms left out
  // weigh far less than at a step.
  explicit TCentreSeries(const TConductionBody& body, double minuteAfterStep = kRunStep / 2.0);

  std::size_t TermCount() const noexcept { return Weights_.size(); }
  double MinuteAfterStep() const noexcept { return MinuteAfterStep_; }

  // The centre's steady lag per °C/min of a constant autoclave ramp: its
  // temperature trails a ramp of r °C/min by r·RampLag() °C in the end.
  double RampLag() const noexcept { return RampLag_; }

 private:
  friend class TCentreStepper;
  std::vector<double> Weights_;  // the centre's coefficient of each term
  std::vector<double> Rates_;    // its decay rate, per minute
  std::vector<double> Lags_;     // 1 / Rates_: each term's settled lag per °C/min
  double RampLag_ = 0.0;
  double MinuteAfterStep_ = 1.0;
};

// Walks the centre's temperature forward along a history, the body uniform
// at `startTemp` up to the history's first minute (a history that starts
// elsewhere steps there). The series and the history must outlive it.
class TCentreStepper {
 public:
  TCentreStepper(const TCentreSeries& series, THistoryView history, double startTemp);

  // The centre at `minute`, never before the last minute asked for (an
  // earlier one is taken as that one). At the minute of a step of the
  // history the centre is taken just before the step.
  double At(double minute);

  // The autoclave's temperature at the last minute asked for, before any
  // step there.
  double Autoclave() const noexcept { return Tr_; }

 private:
  void Advance(double minute);
  const std::vector<double>& FactorsFor(double dt);
  void Corner(std::size_t index);

  const TCentreSeries* Series_;
  THistoryView History_;
  std::vector<double> State_;    // each term's departure from its steady lag
  std::vector<double> Factors_;  // e^(-rate·dt) of the last dt
  double FactorsDt_ = -1.0;
  std::size_t Next_ = 0;  // the next corner to take
  double Minute_ = 0.0;
  double Tr_ = 0.0;     // the autoclave's temperature at Minute_
  double Slope_ = 0.0;  // and its slope there, °C/min
  double StartTemp_ = 0.0;
};

// The autoclave program of a calculation: from the start temperature up to
// `holdTemp` in ComeUp minutes, held to `switchOff` (a switch-off during
// the come-up stops the ramp where it is), then down at CoolSpeed to the
// cooling medium (not at all when it is already there or below) and flat.
// Its corner points, the first at minute 0.
THistory AutoclaveProgram(const TProgramKeys& keys, double holdTemp, double switchOff);

// The lowest temperature the centre's run must fall below, falling, after
// the switch-off before a calculation stops, and the longest run.
inline constexpr double kRunEndTemp = 70.0;
inline constexpr double kMaxRunMinutes = 1440.0;
// How close to the holding temperature counts as at it, °C.
inline constexpr double kNearHolding = 0.5;

// One run of a conduction jar.
struct TConductionRun {
  THistory Heat;             // the centre from minute 0 to the switch-off
  THistory Cool;             // from the switch-off (its first point) to the end
  THistory Autoclave;        // the history the run followed
  TFValue F;                 // every temperature counts; heating is up to the switch-off
  double TimeOver100 = 0.0;  // minutes the centre spends above 100 °C, interpolated
  double MaxTemp = 0.0;
  double MaxTempMinute = 0.0;
  double NearHolding = 0.0;  // minutes within kNearHolding of the holding temperature
  double EndMinute = 0.0;
};

// The lethality of a smooth curve (points in time order, every temperature
// counted): Simpson's rule over pairs of equal pieces, the exact integral of
// a straight piece for one left over. A run's F-value is this of its two
// curves.
double LethalityAlong(THistoryView curve, const TLethality& lethality) noexcept;

// Runs the centre along `autoclave` from minute 0, the body at `startTemp`
// at the start, until it is below kRunEndTemp and falling after
// `switchOff`, but not before `notBefore` (a log's end), and for at most
// kMaxRunMinutes or `notBefore` if later. Raises EInvalidCalc for an
// invalid lethality or an autoclave history whose minutes go back, are
// not finite or start before 0.
TConductionRun RunConduction(const TCentreSeries& series, THistoryView autoclave, double startTemp,
                             double holdTemp, double switchOff, const TLethality& lethality,
                             double notBefore = 0.0);

// Whether a history steps anywhere, the start at `startTemp` included.
bool HasStep(THistoryView history, double startTemp) noexcept;

// The series a run along `history` needs: the bound from a quarter minute
// after a step when it has one, else from three quarters of a minute after
// its corners (a few hundred terms instead of a few thousand; the centre is
// within 0.01 °C of the full series a quarter minute after a corner of 5
// °C/min).
TCentreSeries SeriesFor(const TConductionBody& body, THistoryView history, double startTemp);

// A calculation of a conduction jar with its own program.
TConductionRun CalculateConduction(const TConductionProfile& jar, double holdTemp, double switchOff,
                                   const TLethality& lethality);

// The diffusivity of a body of radius and height known, fitted by least
// squares of its centre driven by `autoclave` (from its first corner, the
// body uniform at `startTemp` there) against the measured `centre` points
// (minute, °C; minutes not before the autoclave's first). Searched over
// [lowest, highest] mm²/s: a scan on a logarithmic grid, then golden
// sections around the best point of it.
struct TDiffusivityFit {
  double Diffusivity = 0.0;  // mm²/s
  double Rms = 0.0;          // °C
};
TDiffusivityFit FitDiffusivity(double radius, double height, THistoryView autoclave,
                               double startTemp, THistoryView centre, double lowest,
                               double highest);

}  // namespace ACalc
