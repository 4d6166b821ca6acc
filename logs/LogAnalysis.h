#pragma once

// What a measured run achieved: its F-value by the General Method (split at
// the heating-off), the minutes above 100 °C, the peak, the minutes the
// autoclave held its temperature; the jar profile of this program fitted to
// the log; and Ball's heat-penetration factors.
//
// Everything inside is in °C and minutes. Temperatures given in options and
// handed back in reports are in the log's unit (TLog::Unit); the fitted
// profile is always in °C per minute, the unit of a jar profile. The
// tolerances of the method (within 0.5 °C of the holding temperature,
// within 1 °C of a maximum or a peak) are in °C whatever the unit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/FValue.h"
#include "logs/LogReader.h"

namespace jarheat::logs {

// A refusal of the fit or of Ball's factors: the log does not allow them.
class EFitRefused : public ELogError {
 public:
  using ELogError::ELogError;
};
class EBallRefused : public ELogError {
 public:
  using ELogError::ELogError;
};

// Minutes from switch-on, both ends included.
struct TMinuteRange {
  double From = 0.0;
  double To = 0.0;
  bool operator==(const TMinuteRange&) const = default;
};

// The option texts; each raises ELogError with a message that begins with
// `option`. Numbers take "." or "," as the decimal symbol.
// "FROM:TO", finite minutes with FROM <= TO.
TMinuteRange ParseRangeOption(std::string_view text, std::string_view option);
// A temperature a log can hold (-50 to 400 °C, -58 to 752 °F) in `unit`:
// --retort-temp, --cooling-medium.
double ParseTemperatureOption(std::string_view text, std::string_view option, TTempUnit unit);
// --tref: any finite temperature. --z: finite and above 0.
double ParseTrefOption(std::string_view text);
double ParseZOption(std::string_view text);

// The reference temperature and z-value in `unit` by default: F0, 121.1 °C
// and 10 °C, or 250 °F and 18 °F.
double DefaultTref(TTempUnit unit) noexcept;
double DefaultZ(TTempUnit unit) noexcept;

struct TAnalysisOptions {
  std::optional<double> Tref;                // --tref, in the log's unit; none: DefaultTref
  std::optional<double> Z;                   // --z, in the log's unit; none: DefaultZ
  std::optional<double> RetortTemp;          // --retort-temp, in the log's unit
  std::optional<double> CoolingMedium;       // --cooling-medium, in the log's unit
  std::optional<TMinuteRange> HeatingRange;  // --fit-heating
  std::optional<TMinuteRange> CoolingRange;  // --fit-cooling
  bool Fit = false;                          // --fit

  // Any option of Ball's factors given: their refusal is then an error.
  bool AsksForBall() const noexcept {
    return RetortTemp || CoolingMedium || HeatingRange || CoolingRange;
  }
};

// The lethality in °C of the options for a log in `unit`. Raises ELogError
// naming --tref or --z for a value CheckLethality would refuse.
ACalc::TLethality LethalityFor(const TAnalysisOptions& options, TTempUnit unit);

// The autoclave's holding: Tr, the band it holds in, and the samples that
// first and last lie in the band (the come-up and the heating-off).
struct THolding {
  double RetortTemp = 0.0;        // °C
  double RetortTempAsRead = 0.0;  // in the log's unit, as given or as the median came out
  double Band = 0.0;              // half its width, °C
  double BandAsRead = 0.0;        // the same in the log's unit
  std::size_t ComeUp = 0;         // sample index
  std::size_t HeatingOff = 0;     // sample index
};

// The band of a holding: at least 0.5 °C each way, at most 2 °C; the set-
// point is sought among the samples within 2.5 °C of the top.
inline constexpr double kMinBand = 0.5;
inline constexpr double kMaxBand = 2.0;
inline constexpr double kRegulationReach = 2.5;
// Ball's factors need this many autoclave samples above 100 °C.
inline constexpr std::size_t kMinBallSamples = 10;

// Tr is `retortTemp` when given (in the log's unit), else the set-point the
// autoclave regulates around: the median of its samples within 2.5 °C of
// the top, taken again around that median. The band is 1.25 times the
// deviation from their median that 95 % of those samples keep, 0.5 to
// 2 °C. The
// heating-off is the last sample in the band, after which the autoclave
// falls for good. Raises ELogError naming --retort-temp when no sample
// comes within the band of a given Tr. The log must have an autoclave
// column.
THolding FindHolding(const TLog& log, std::optional<double> retortTempAsRead);

// Without an autoclave: the sample at which the jar starts to fall for
// good, the last one within 0.5 °C of its peak (a plateau is still
// heating).
std::size_t JarHeatingOff(const TLog& log) noexcept;

// The General Method's piece between two samples: the trapezoid of their
// lethal rates over the time between them. LogFValue and the CSV's running
// F-value add the same pieces.
inline double LethalPiece(const TSample& from, double fromRate, const TSample& to,
                          double toRate) noexcept {
  return (fromRate + toRate) / 2.0 * (to.Minute - from.Minute);
}

// The F-value of samples by the General Method: trapezoids of the lethal
// rate between samples over their real time, the whole run counted. The
// pieces that end at or before sample `split` are the heating part, the
// rest the cooling part.
ACalc::TFValue LogFValue(std::span<const TSample> samples, const ACalc::TLethality& lethality,
                         std::size_t split) noexcept;

// The minutes during which the linear interpolation of the jar (or, with
// `autoclave`, the autoclave) temperature lies within [low, high] °C, or
// within (low, high] when `strict`.
double MinutesWithin(std::span<const TSample> samples, double low, double high, bool autoclave,
                     bool strict = false) noexcept;

// The profile fitted to a log.
struct TFitReport {
  std::int32_t Time100 = 0;  // minute of reaching 100 °C, rounded half to even
  double HeatSpeed = 0.0;    // °C per minute
  double CoolSpeed = 0.0;    // °C per minute
  double RmsHeating = 0.0;   // degrees of the log's unit
  double RmsCooling = 0.0;
  double FValueModel = 0.0;  // minutes, the fitted profile's F for the log's run
  // FValueModel above the measured F-value, or below it by more than
  // kFitMismatch of it.
  bool Warning = false;

  double Time100Exact = 0.0;  // the interpolated minute before rounding
  // The samples of the two straight parts, as indices into the log.
  std::size_t HeatingFirst = 0;
  std::size_t HeatingLast = 0;
  std::size_t CoolingFirst = 0;
  std::size_t CoolingLast = 0;
  // The run the model was calculated for: holding temperature (°C) and
  // switch-off minute, each rounded half to even (TCalc holds integers).
  std::int32_t KeepTemp = 0;
  std::int32_t KeepTime = 0;
};

// Fits time100, heat_speed and cool_speed: time100 the minute the jar first
// reaches 100 °C, interpolated, rounded half to even; heat_speed the
// least-squares slope of the samples from there until the jar first comes
// within 1 °C of its peak; cool_speed minus the slope of the samples after
// its last peak sample while it stays at or above 100 °C. The model's
// F-value is that of Simulate for the run: Tr and the heating-off from
// `holding`, or else the peak and the minute of its last sample. Raises
// EFitRefused for a log that does not allow it (never at 100 °C, already
// there at its first sample, fewer than 3 samples in a part, a part that
// does not rise or fall, a time100 outside 0 to 1440, or the model
// refusing the profile, whose message it passes on).
TFitReport FitProfile(const TLog& log, const std::optional<THolding>& holding,
                      const ACalc::TLethality& lethality, double measuredFValue);

// How far the fitted profile's F-value may differ from the log's before the
// fit is said not to describe the jar.
inline constexpr double kFitMismatch = 0.2;

// Whether a fit whose model gives `modelFValue` for a log that got
// `measuredFValue` is warned of: any promise of more (the unsafe side), or
// less by more than kFitMismatch.
bool FitWarns(double modelFValue, double measuredFValue) noexcept;

// The warning text for a fit whose model promises more than the log got,
// or far less; beyond kFitMismatch either way it names the measurement of
// a conduction jar.
std::string FitWarningText(const TFitReport& fit, double measuredFValue,
                           std::string_view decimalSymbol);

struct TBallReport {
  double Fh = 0.0;  // minutes
  double Jh = 0.0;  // a ratio
  std::optional<double> Fc;
  std::optional<double> Jc;
  double ComeUp = 0.0;      // minutes
  double HeatingOff = 0.0;  // minutes
  double RetortTemp = 0.0;  // in the log's unit
  TMinuteRange HeatingRange;
  std::optional<TMinuteRange> CoolingRange;
  double R2Heating = 0.0;
  std::optional<double> R2Cooling;
  // With CoolingMedium, why fc and jc are missing; empty when they are not.
  std::string CoolingRefusal;
};

// Ball's factors of a log with an autoclave column. Heating: the
// least-squares line of log10(Tr - T) against time over the samples in
// HeatingRange, or else the straight part after the lag: the longest run
// of samples that ends at the heating-off (or at the last sample below Tr
// before it) and starts at the come-up or later, on which a quadratic
// bends from the line by no more than 0.2 % in log10 (StraightTail); fh =
// -1/slope; jh = 10^(the line at 0.58 × the come-up) / (Tr - the first
// sample). Cooling, with CoolingMedium Tw: log10(T - Tw) against minutes
// after the heating-off, over CoolingRange or else the straight part after
// the cooling's lag, ending at the last sample above Tw; fc = -1/slope; jc
// = 10^(the line at 0) / (T at the heating-off - Tw). Raises EBallRefused
// when a sample in the heating's range has no logarithm (naming its line),
// the range holds fewer than 3 samples, the line does not fall, no part is
// straight, or a denominator is not above 0; the same of the cooling
// leaves fh and jh with CoolingRefusal.
TBallReport BallFactors(const TLog& log, const THolding& holding, const TAnalysisOptions& options);

struct TLogReport {
  TTempUnit Unit = TTempUnit::Celsius;
  std::size_t Samples = 0;
  double FValue = 0.0;
  double FHeating = 0.0;
  double FCooling = 0.0;
  double Tref = 0.0;  // in Unit
  double Z = 0.0;     // in Unit
  double TimeOver100 = 0.0;
  double MaxTemp = 0.0;  // in Unit, as read
  double MaxTempMinute = 0.0;
  std::size_t MaxTempLine = 0;
  std::optional<double> TimeAtHolding;  // with an autoclave column
  std::size_t SkippedCount = 0;
  std::vector<std::size_t> SkippedLines;  // the first kSkippedListed
  std::optional<TFitReport> Fit;          // with options.Fit
  std::string FitError;                   // why Fit is missing although asked for
  TLogProblem FitProblem;                 // the same, piece by piece
  std::optional<TBallReport> Ball;
  // Why Ball's factors are missing from a log with an autoclave column.
  std::string BallRefusal;
  // The sample the F-value is split at: the autoclave's heating-off, else
  // the jar's (JarHeatingOff).
  std::size_t HeatingOff = 0;
  double HeatingOffMinute = 0.0;
  std::optional<double> RetortTemp;  // the holding's Tr, in Unit
  std::optional<double> Band;        // its half band, in Unit
};

// One probe's own figures.
struct TProbeFigures {
  std::size_t Column = 0;  // 1-based
  std::string Name;        // the header's, or the column number
  bool Named = false;      // whether Name comes from the header
  double FValue = 0.0;
  double FHeating = 0.0;
  double FCooling = 0.0;
  double TimeOver100 = 0.0;
  double MaxTemp = 0.0;  // in the log's unit, as read
  double MaxTempMinute = 0.0;
};

// A run with every probe: each probe's figures, the deciding probe (the
// coldest, with the lowest F-value: the jar that got least), and the whole
// report of the probe it is about (the deciding one unless chosen).
struct TRunReport {
  TLogReport Report;
  std::vector<TProbeFigures> Probes;
  std::size_t Deciding = 0;  // index into Probes
  std::size_t Used = 0;      // the probe Report is about
};

// Analyses every probe of `log` in turn and then `probe` (an index of the
// log's probes) or the deciding one in full; `log` is left with that probe
// selected. Raises as AnalyseLog.
TRunReport AnalyseRun(TLog& log, const TAnalysisOptions& options,
                      std::optional<std::size_t> probe = std::nullopt);

// All of it. Raises ELogError for options the log cannot take (an option of
// Ball's factors without an autoclave column, a --retort-temp the autoclave
// never comes near, a lethality that is not finite). A fit or Ball's
// factors that cannot be had leave FitError or BallRefusal instead.
TLogReport AnalyseLog(const TLog& log, const TAnalysisOptions& options);

// The samples as CSV text with a header line: line, minute, jar_temp,
// autoclave_temp (with an autoclave column), lethal_rate, f_value (the
// running F-value by trapezoids). Temperatures as read, in the log's unit;
// numbers in their shortest exact form with `decimalSymbol`; fields
// separated by ";" when the decimal symbol is ",", else by ",".
std::string LogCsv(const TLog& log, const ACalc::TLethality& lethality,
                   std::string_view decimalSymbol);

// The same CSV made a piece at a time, for a file written as it is made:
// memory for one piece, not for the whole text.
inline constexpr std::size_t kCsvPieceSamples = 4096;
class TLogCsvPieces {
 public:
  TLogCsvPieces(const TLog& log, const ACalc::TLethality& lethality,
                std::string_view decimalSymbol);
  // Appends the next piece to `out`; false once the last one is appended.
  bool Next(std::string& out);

 private:
  const TLog& Log;
  ACalc::TLethality Lethality;
  std::string Symbol;
  char Separator;
  bool HeaderDone = false;
  std::size_t Index = 0;
  double F = 0.0;
  double PreviousRate = 0.0;
};

// The field separator of a CSV text whose numbers use `decimalSymbol`: ";"
// when the symbol is ",", which cannot also separate the fields, else ",".
char CsvSeparator(std::string_view decimalSymbol);

}  // namespace jarheat::logs
