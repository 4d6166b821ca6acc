// Simulate on any parameters: it either refuses them with ECalcError and
// leaves the result and both curves exactly as they were, or it fills them
// with a well-formed calculation. Nothing else may happen: no crash, no read
// outside a table, no undefined behaviour. The calculation without its
// trace must agree with it to the bit, and the F-value of its curve must
// never be NaN.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzBytes.h"
#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "platform/text/Rounding.h"

namespace {

// Phases from this length up to ACalc::kMaxPhaseMinutes are valid, and one
// of them, traced, takes milliseconds: random parameters make such phases
// all the time, and the fuzzer would spend its runs on them. The bound is
// the window's longest switch-off minute, so every phase a catalogue jar
// can have stays in; longer phases than the calculation accepts are refused
// before any step is made, cost nothing and stay in too.
constexpr double kLongestFuzzedPhase = 600.0;

bool InSlowBand(double length) {
  return std::isfinite(length) && length > kLongestFuzzedPhase &&
         length < static_cast<double>(ACalc::kMaxPhaseMinutes + 1);
}

// The phase lengths the parameters make, worked out as the calculation
// describes them (ramp, holding, cooling); only to choose the inputs.
bool MakesSlowPhases(const ACalc::TCalc& calc) {
  const double T = calc.KeepTemp;
  const double K = calc.KeepTime;
  const double t0 = calc.Time100;
  double ramp = (T - 102.5) / calc.HeatSpeed;
  if (K - t0 < ramp) {
    ramp = K - t0;
  }
  const double end = t0 + ramp;
  const double keep = end >= K ? 0.0 : K - end;
  const std::int64_t steps = jarheat::text::RoundHalfEven(ramp);
  const double top = steps >= 1 ? static_cast<double>(steps) * calc.HeatSpeed : 0.0;
  const double cool = top / calc.CoolSpeed;
  return InSlowBand(ramp) || InSlowBand(keep) || InSlowBand(cool);
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

bool SamePoints(const ACalc::TPointList& a, const ACalc::TPointList& b) {
  if (a.Points.size() != b.Points.size()) return false;
  for (std::size_t i = 0; i < a.Points.size(); ++i) {
    if (Bits(a.Points[i].first) != Bits(b.Points[i].first) ||
        Bits(a.Points[i].second) != Bits(b.Points[i].second)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto mode = Take<std::uint8_t>(data, size);
  ACalc::TCalc calc;
  calc.KeepTemp = Take<std::int32_t>(data, size);
  calc.KeepTime = Take<std::int32_t>(data, size);
  if (mode % 2 == 0) {
    // A catalogue jar, as the window and the command line pass them.
    ACalc::UseModel(calc, ACalc::Catalogue[(mode / 2) % ACalc::kModelCount]);
  } else {
    calc.Time100 = Take<std::int32_t>(data, size);
    calc.HeatSpeed = Take<double>(data, size);
    calc.CoolSpeed = Take<double>(data, size);
  }
  const ACalc::TLethality lethality{Take<double>(data, size, ACalc::kF0Tref),
                                    Take<double>(data, size, ACalc::kF0Z)};
  if (MakesSlowPhases(calc)) {
    return -1;  // not worth keeping in the corpus either
  }

  ACalc::TPointList heat;
  ACalc::TPointList cool;
  heat.AddXY(1, 2, "", ACalc::clDefault);
  cool.AddXY(3, 4, "", ACalc::clDefault);
  ACalc::TCalcResult result;
  result.Efficiency = -7;
  result.Log = {"before"};
  ACalc::TPointList quietHeat = heat;
  ACalc::TPointList quietCool = cool;
  ACalc::TCalcResult quiet = result;
  bool quietRefused = false;
  try {
    ACalc::SimulateUntraced(calc, quiet, quietHeat, quietCool);
  } catch (const ACalc::ECalcError&) {
    quietRefused = true;
  }
  try {
    ACalc::Simulate(calc, result, heat, cool, ",");
  } catch (const ACalc::ECalcError&) {
    const bool untouched = heat.Points.size() == 1 && heat.Points[0].first == 1 &&
                           cool.Points.size() == 1 && cool.Points[0].first == 3 &&
                           result.Efficiency == -7 && result.Log.size() == 1;
    if (!untouched || !quietRefused) std::abort();
    if (!SamePoints(heat, quietHeat) || !SamePoints(cool, quietCool)) std::abort();
    return 0;
  }
  // Two heating points without holding, three with; always two cooling
  // points; a trace of at least its four fixed lines, two more with holding.
  const bool holding = heat.Points.size() == 3;
  if ((heat.Points.size() != 2 && !holding) || cool.Points.size() != 2) std::abort();
  if (result.Log.size() < (holding ? 6u : 4u) || result.KeepSpent < 0) std::abort();
  if (result.Log.front().rfind("time needed = ", 0) != 0) std::abort();
  if (result.Log.back().rfind("cool time spent = ", 0) != 0) std::abort();
  if (cool.Points[1].second != 100.0) std::abort();

  if (quietRefused || !quiet.Log.empty()) std::abort();
  if (Bits(quiet.Efficiency) != Bits(result.Efficiency) ||
      Bits(quiet.MaxTemp) != Bits(result.MaxTemp) || quiet.TimeOver100 != result.TimeOver100 ||
      quiet.KeepSpent != result.KeepSpent) {
    std::abort();
  }
  if (!SamePoints(heat, quietHeat) || !SamePoints(cool, quietCool)) std::abort();

  try {
    const ACalc::TFValue f = ACalc::FValue(heat.Points, cool.Points, lethality);
    if (std::isnan(f.Total) || std::isnan(f.Heating) || std::isnan(f.Cooling)) std::abort();
    if (f.Heating < 0 || f.Cooling < 0 || f.Total != f.Heating + f.Cooling) std::abort();
    const ACalc::TFValue model = ACalc::ModelFValue(calc, lethality);
    if (std::isnan(model.Total) || model.Heating < 0 || model.Cooling < 0) std::abort();
  } catch (const ACalc::EInvalidCalc&) {
    const bool bad =
        !std::isfinite(lethality.Tref) || !std::isfinite(lethality.Z) || !(lethality.Z > 0);
    if (!bad) std::abort();
  }
  return 0;
}
