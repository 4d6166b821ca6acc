// A conduction jar's run on any body the own-jar file allows and any
// autoclave history a log can give (temperatures of -50 to 400 °C, minutes
// that never go back, steps included), and raw doubles beside them: a run
// either refuses its input with ECalcError or gives a well-formed result,
// finite, the F-value the sum of its parts and never below 0, the curves in
// order and split at the switch-off. No crash, no undefined behaviour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzBytes.h"
#include "calc/ACalc.h"
#include "calc/Conduction.h"

namespace {

// A byte's share of [low, high].
double Within(std::uint8_t byte, double low, double high) {
  return low + (high - low) * static_cast<double>(byte) / 255.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto byte = [&] { return Take<std::uint8_t>(data, size); };
  // The body within the file's ranges, its smallest and slowest corners
  // included; raw doubles when the first byte says so.
  const bool raw = (byte() & 0x0F) == 0;
  ACalc::TConductionBody body{Within(byte(), 5, 200), Within(byte(), 5, 400),
                              Within(byte(), 0.01, 1)};
  if (raw) {
    body.Radius = Take<double>(data, size, 40.0);
  }
  ACalc::THistory history;
  double minute = 0.0;
  const std::size_t corners = byte() % 24;
  for (std::size_t i = 0; i < corners; ++i) {
    // A step (no time) or a piece of up to half an hour: a run of a few
    // hours, so that the fuzzer makes many of them (a run's length only
    // scales its work).
    const std::uint8_t gap = byte();
    minute += gap < 32 ? 0.0 : Within(gap, 0, 30);
    history.emplace_back(minute, Within(byte(), -50, 400));
  }
  const double startTemp = Within(byte(), -50, 400);
  const double holdTemp = Within(byte(), 98, 126);
  const double switchOff = raw ? Take<double>(data, size, 60.0) : Within(byte(), 0, 240);
  const double notBefore = Within(byte(), 0, 240);
  try {
    const ACalc::TCentreSeries series(body, Within(byte(), 0.25, 2));
    const ACalc::TConductionRun run =
        ACalc::RunConduction(series, history, startTemp, holdTemp, switchOff, {}, notBefore);
    if (!std::isfinite(run.F.Total) || run.F.Heating < 0 || run.F.Cooling < 0 ||
        run.F.Total != run.F.Heating + run.F.Cooling || !std::isfinite(run.MaxTemp) ||
        !(run.TimeOver100 >= 0) || !(run.NearHolding >= 0) || run.EndMinute > 1e5 + 1) {
      std::abort();
    }
    for (const ACalc::THistory* curve : {&run.Heat, &run.Cool}) {
      for (std::size_t i = 0; i < curve->size(); ++i) {
        const auto [t, temp] = (*curve)[i];
        if (!std::isfinite(temp) || (i > 0 && !(t > (*curve)[i - 1].first))) {
          std::abort();
        }
      }
    }
    if (!run.Heat.empty() && !run.Cool.empty() && run.Heat.back().first > switchOff + 1e-9) {
      std::abort();
    }
  } catch (const ACalc::ECalcError&) {
    // Refused: an empty history, a size no body has.
  }
  return 0;
}
