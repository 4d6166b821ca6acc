#pragma once

// A conduction jar's centre predicted from a logged autoclave run: the
// log's autoclave temperatures drive the jar's series from the first
// sample, the heater goes off at the last sample within 0.5 °C of the
// holding temperature, and, against a target, the fewest whole minutes
// more at the holding temperature (inserted there, the rest of the run
// that much later) that would have reached it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "calc/Conduction.h"
#include "calc/FValue.h"

namespace jarheat::logs {
struct TLog;
}

namespace jarheat::cli {

// The longest extension of the holding looked for, in minutes.
inline constexpr std::int32_t kMaxExtension = 600;
// Each sample is a corner every term of the series passes: a bound on the
// work of a prediction.
inline constexpr std::size_t kMaxAutoclaveSamples = 200000;

struct TAutoclavePrediction {
  ACalc::THistory History;  // (minutes from the first sample, °C)
  double HeatingOff = 0.0;  // minutes from the first sample
  ACalc::TConductionRun AsLogged;
  // With a target: 0 when the run reached it, the minutes more that would
  // have, nothing when kMaxExtension are not enough.
  std::optional<std::int32_t> Extension;
};

// `log`'s samples hold the autoclave's temperature in their Jar field (the
// second column read). Raises TInputError naming `path` for a log too long
// or one whose autoclave never comes within 0.5 °C of `temp`.
TAutoclavePrediction PredictFromAutoclaveLog(const ACalc::TConductionProfile& jar,
                                             const logs::TLog& log, const std::string& path,
                                             std::int32_t temp, const ACalc::TLethality& lethality,
                                             std::optional<double> target);

}  // namespace jarheat::cli
