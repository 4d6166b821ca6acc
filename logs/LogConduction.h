#pragma once

// A conduction jar measured with one logged run: its diffusivity fitted to
// the log's jar temperatures, the centre driven by the log's own autoclave
// temperatures, and the autoclave program read off the same log.

#include <cstddef>
#include <string>

#include "calc/Conduction.h"
#include "logs/LogReader.h"

namespace jarheat::logs {

// A log with more samples is fitted on an even selection of this many.
inline constexpr std::size_t kMaxFitSamples = 20000;

struct TConductionFitReport {
  ACalc::TConductionProfile Profile;  // no name
  double Rms = 0.0;                   // °C, of the fitted centre against the jar samples
  double HoldTemp = 0.0;              // °C
  double HeatingOff = 0.0;            // minutes from the first sample
};

// Fits a jar of `radius` and `height` (mm) to `log`, which must have an
// autoclave column (ELogError otherwise). The program's keys: the holding
// temperature is the median of the autoclave samples within 1.5 °C of its
// highest, heating-off the last of those; start_temp the first jar sample;
// come_up the minutes from the first sample until the autoclave first
// comes within 0.5 °C of the holding temperature; autoclave_cool_speed the
// falling slope of the least-squares line through the autoclave samples
// from heating-off until the first within 2 °C of its last sample;
// cooling_medium the last autoclave sample. The diffusivity is searched
// from `lowest` to `highest` mm²/s.
TConductionFitReport FitConduction(const TLog& log, double radius, double height, double lowest,
                                   double highest);

}  // namespace jarheat::logs
