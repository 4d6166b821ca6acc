// Simulate on any parameters: it either refuses them with ECalcError and
// leaves the result and both curves exactly as they were, or it fills them
// with a well-formed calculation. Nothing else may happen: no crash, no read
// outside a table, no undefined behaviour.
#include "calc/ACalc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  return value;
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

  ACalc::TPointList heat;
  ACalc::TPointList cool;
  heat.AddXY(1, 2, "", ACalc::clDefault);
  cool.AddXY(3, 4, "", ACalc::clDefault);
  ACalc::TCalcResult result;
  result.Efficiency = -7;
  result.Log = {"before"};
  try {
    ACalc::Simulate(calc, result, heat, cool, ",");
  } catch (const ACalc::ECalcError&) {
    const bool untouched = heat.Points.size() == 1 && heat.Points[0].first == 1 &&
                           cool.Points.size() == 1 && cool.Points[0].first == 3 &&
                           result.Efficiency == -7 && result.Log.size() == 1;
    if (!untouched) std::abort();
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
  return 0;
}
