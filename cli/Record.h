#pragma once

// The batch record («Протокол варки»): what one process was, as an inspector
// reads it afterwards: the inputs with every parameter of every jar, what
// each jar reached, the minute the target needs, and the verdict. It is
// made here, without Qt, by the command line and the window alike, and
// handed as JSON text to the Qt program that lays it out on an A4 page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "cli/Calculation.h"

namespace jarheat::cli {

// The F-value most low-acid canning aims at, in minutes of F0.
inline constexpr double kDefaultTarget = 3.0;

// Bounds of a record read back, far beyond any real one.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;
inline constexpr std::size_t kMaxRecordJars = 1000;
inline constexpr std::size_t kMaxRecordPoints = 2'000'000;  // per curve
inline constexpr std::size_t kMaxRecordText = 4096;         // bytes per text

using TRecordCurve = std::vector<std::pair<double, double>>;  // (minute, °C)

// One jar of the load with its parameters and what it reached.
struct TRecordJar {
  std::string Name;
  std::string Source;  // the own-jar file it came from; empty for a built-in jar
  // Every parameter of the jar, as one line in the record's decimal symbol:
  // «до 100 °C за 23 мин; нагрев 0,256 °C/мин; охлаждение 0,15 °C/мин».
  std::string Profile;
  ACalc::TFValue F;
  // The model's own efficiency, where the jar's model defines one.
  std::optional<double> Efficiency;
  double TimeOver100 = 0.0;  // minutes
  double MaxTemp = 0.0;
  // The jar's own first switch-off minute that reaches the target.
  std::optional<std::int32_t> SolveMinute;
  // Its temperature (the centre's, as the model gives it) until the heater
  // goes off, and after.
  TRecordCurve Heat;
  TRecordCurve Cool;
};

struct TRecord {
  std::string Version;  // the program's
  // When the record was made, as a person reads it; empty: the writer
  // puts the time of writing.
  std::string Created;
  std::int32_t Temp = 120;  // holding temperature, °C
  std::int32_t Time = 60;   // switch-off minute
  double Target = kDefaultTarget;
  ACalc::TLethality Lethality;
  std::string Symbol = ",";  // decimal symbol of the record's numbers
  std::vector<TRecordJar> Jars;
  // The load's switch-off minute for the target (the latest of the jars'),
  // nothing when one of them reaches it at no minute up to kMaxTime; and
  // the position of the jar that decides it.
  std::optional<std::int32_t> LoadMinute;
  std::size_t Deciding = 0;
  // The autoclave's own temperature, where the process has a program for
  // it; empty otherwise.
  TRecordCurve Autoclave;
};

// A linear jar's parameters as TRecordJar::Profile words them.
std::string LinearProfileText(const ACalc::TModel& model, std::string_view symbol);
// A conduction jar's, likewise.
std::string ConductionProfileText(const ACalc::TConductionProfile& jar, std::string_view symbol);

// The record of the calculation of `jars` (positions in settings.Jars, at
// least one) at `temp` and `time` against `target`. Raises what the
// calculation raises.
TRecord MakeRecord(std::int32_t temp, std::int32_t time, const std::vector<std::size_t>& jars,
                   double target, const TRunSettings& settings, std::string_view version);

// The jar whose F-value is lowest (the first of equals): the one a load's
// safety hangs on. `record` must have a jar.
std::size_t WeakestJar(const TRecord& record);
// Whether every jar reached the target.
bool TargetReached(const TRecord& record);

// The record as one JSON object, and read back. A text that is not such an
// object, or breaks a bound above, raises TInputError naming the field.
std::string RecordJson(const TRecord& record);
TRecord ParseRecordJson(std::string_view json);

}  // namespace jarheat::cli
