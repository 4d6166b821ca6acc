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

namespace jarheat::logs {
struct TLog;
struct TAnalysisOptions;
}  // namespace jarheat::logs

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
  // Its temperature (the centre's, as the model gives it: the curve its
  // F-value is summed over) until the heater goes off, and after.
  TRecordCurve Heat;
  TRecordCurve Cool;
};

// One probe of a measured run and what it reached.
struct TRecordProbe {
  std::string Name;
  ACalc::TFValue F;
  double TimeOver100 = 0.0;    // minutes
  double MaxTemp = 0.0;        // °C
  double MaxTempMinute = 0.0;  // minutes
  TRecordCurve Curve;          // (minute, °C)
};

// A stretch of the holding in which the autoclave was below its band.
struct TRecordDeviation {
  double From = 0.0;  // minutes
  double To = 0.0;
  double Lowest = 0.0;  // °C
};

// A measured run: the log it was read from, its probes, and the process
// the autoclave's column shows. Temperatures in °C whatever the log's unit.
struct TRecordLog {
  std::string Path;  // as given
  std::uint64_t Size = 0;
  // Of the bytes read, lower-case hex; empty: the writer reads the file
  // (and refuses one that is no longer Size bytes).
  std::string Sha256;
  bool Fahrenheit = false;  // the log's own unit
  std::vector<TRecordProbe> Probes;
  std::size_t Deciding = 0;  // the probe with the lowest F-value
  // From the autoclave's column, where the log has one.
  std::optional<double> ComeUp;       // minute the holding band is reached
  std::optional<double> HoldingTemp;  // °C
  std::optional<double> HoldingBand;  // half its width, °C
  std::optional<double> HoldingMinutes;
  std::optional<double> HeatingOff;  // minute
  std::vector<TRecordDeviation> Deviations;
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
  // it or a log a column of it; empty otherwise.
  TRecordCurve Autoclave;
  // A measured run instead of calculated jars (Jars then empty).
  std::optional<TRecordLog> Log;
  // Sentences the record adds under its verdict, such as what a logged
  // autoclave run gave the jar.
  std::vector<std::string> Notes;
};

// The record of a measured run: every probe of `log` analysed with
// `analysis` (its Tref and z) against `target`; `path` and `size` are the
// file's. Raises what the analysis raises.
TRecord MakeLogRecord(logs::TLog log, const logs::TAnalysisOptions& analysis,
                      const std::string& path, std::uint64_t size, double target,
                      std::string_view symbol, std::string_view version);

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
// Whether every jar, or every probe of a log, reached the target.
bool TargetReached(const TRecord& record);
// The lowest F-value of the record's jars or probes.
double LowestFValue(const TRecord& record);

// The MINUTES of --target: "." or "," or `symbol` as the decimal point,
// above 0. Raises TInputError naming --target.
double ParseTarget(const std::string& text, std::string_view symbol);

// Has jarheat-record, the first of `helpers` that is there, lay `record`
// out as a PDF at `path`. Raises TInputError naming --report: no helper,
// or what the helper says of a file it could not write.
void WriteReport(const std::string& path, const TRecord& record,
                 const std::vector<std::string>& helpers);

// The record as one JSON object, and read back. A text that is not such an
// object, or breaks a bound above, raises TInputError naming the field.
std::string RecordJson(const TRecord& record);
TRecord ParseRecordJson(std::string_view json);

}  // namespace jarheat::cli
