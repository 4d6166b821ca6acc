#pragma once

// Temperature logs of a real run: one sample per line (the time, the jar's
// temperature and, optionally, the autoclave's), as a thermometer probe or a
// data logger writes them. The reader takes the bytes of a log and hands
// back its samples in °C and minutes from the heater's switch-on; every line
// it cannot read is an error naming the line, or, when the caller asks,
// skipped and reported.
//
// What a log looks like:
// - UTF-8, with or without a byte order mark; lines end in LF or CR LF.
//   Line numbers count every line from 1, comments and the header included.
// - A line whose first character other than spaces and tabs is "#" is a
//   comment, unless a separator follows the "#" (a counter column's
//   header). A line that is empty or holds only spaces and tabs is passed
//   over like a comment: it holds no data, so nothing is lost.
// - The layout is decided on the first kLayoutLines lines that are not
//   comments: the separator is ";", else a tab, else "," (the first with
//   which the lines from some line on all have the same number of fields,
//   at least two); lines before the first with that number of fields are
//   titles a logger writes ahead of its table. A field may be quoted ("…")
//   with the separator inside. The decimal symbol is "." or "," (a comma
//   only when the separator is not a comma, or inside quotes).
// - The first line of the table is the header unless one of its fields
//   reads as that column's data. Naming a column by header name makes it
//   the header in any case.
// - Columns get roles: the time (a date column and a time column may make
//   it together), the probes in the jars, the autoclave, and others left
//   out. From the header: the autoclave by its name (autoclave, retort,
//   chamber, автоклав, камера, реторта), counters (#, №, index …) and
//   humidity (RH, %, humidity, влажность) or other measures (pressure,
//   battery …) left out, and so is a column whose data are not numbers;
//   "°F" or "°C" in a name sets that column's unit. Without a header the
//   time is first and every other column is a probe; the autoclave only
//   when chosen. --columns TIME,JAR[,AUTOCLAVE], --probes and --autoclave
//   choose by hand.
// - The time form is decided by the first data line: minutes as a number
//   (or seconds with --time-unit s, or with a header naming seconds), a
//   clock time H:MM or HH:MM[:SS[.fff]] (also with AM/PM), a date and time
//   (YYYY-MM-DD, DD.MM.YYYY, DD.MM.YY, MM/DD/YY …, then a space or "T", the
//   clock, and optionally "Z" or an offset), or a date column and a clock
//   column. Clock and date-time logs count from their first sample unless
//   --start names the switch-on in the same form (at most an hour before
//   the first sample, never after it); a numeric log counts from its
//   numbers as they stand, less --start when given. Times must grow
//   strictly from sample to sample; a clock time smaller than the one
//   before it is on the next day when that makes a step of at most
//   kMaxStep minutes, and is an error otherwise.
// - Steps of time longer than kMaxStep minutes or ten times the log's
//   median step are gaps, refused with their line unless AllowGaps; a jar
//   sample more than kSpikeCelsius off both neighbours the same way is a
//   spike, refused with its line or, with SkipBadLines, left out and
//   listed. What the samples miss is listed in TLog::Gaps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logs/LogFields.h"

namespace jarheat::logs {

enum class TTempUnit { Celsius, Fahrenheit };
enum class TColumnRole { Time, Date, Probe, Autoclave, Other };

// What is wrong with a log, for a front end that says it in its own words
// and offers its own ways out: the message is the command line's, in
// English and naming its options. Kind Other leaves it to the message.
enum class TLogProblemKind {
  Other,
  Missing,          // the Role's Column is missing; Count: the line's fields
  Empty,            // the Role's Column is empty
  NotANumber,       // Text in the Role's Column
  OutOfRange,       // Text outside Low to High (the log's Unit)
  NotATime,         // Text; Other: the line that set the times' form, 0 none yet
  NotADate,         // Text; Other: the line that set the form
  NotAfter,         // the time Text is not after Previous on line Other
  ClockBack,        // the clock time Text is earlier than Previous on line Other;
                    // Value: the step it would be on the next day, Limit the longest
  SameClock,        // the clock time Text is the one on line Other
  TooFar,           // the time Text is more than Limit minutes from the switch-on
  Spike,            // the reading Value (in Unit) is more than Limit °C above
                    // (Above) or below both lines Other and Other2
  Gap,              // a step of Value minutes after line Other, more than Limit
                    // minutes, or (Median > 0) Ratio times the median step Median
  TooFewSamples,    // Count samples of at least Expected; Skipped lines skipped,
                    // AfterSpikes: once the spikes were left out
  TooManySamples,   // more than Expected
  FieldCount,       // Count fields where line Other has Expected; CommaBoth: a
                    // comma that would be the separator and the decimal symbol
  OneField,         // a line or header of one field: no time and temperature
  OpenQuote,        // in Column: a quote that does not close, or text after one
  MixedSeparators,  // this line separates with Text, line Other with Previous
  LineTooLong,      // longer than Expected bytes
  TooManyColumns,   // Count columns, at most Expected
  NoTimeColumn,
  NoProbeColumn,
  NoAutoclaveColumn,
  UnitsDisagree,      // the header puts Column in Unit and column Other in the other unit
  UnitAgainstHeader,  // the header puts Column in Unit, the other unit was chosen
  // A profile's fit that the log does not allow (logs::FitProfile).
  FitNeverAt100,    // the jar's highest is Value (in Unit), on line Other
  FitAlreadyAt100,  // the jar is at Value (in Unit) on its first line, Other
  FitTime100Range,  // 100 °C at minute Value, outside 0 to Limit
  FitFewHeating,    // Count samples from line Other to Other2 while heating
  FitNoRise,        // no rise from line Other to Other2
  FitFewCooling,    // Count samples after the peak on line Other
  FitNoFall,        // no fall from line Other to Other2
  FitBeyondRange,   // the fitted figures are beyond a calculation's
};

struct TLogProblem {
  TLogProblemKind Kind = TLogProblemKind::Other;
  TColumnRole Role = TColumnRole::Other;
  std::size_t Column = 0;  // 1-based, 0 none
  std::string Text;        // the field as the file has it
  std::string Previous;
  std::size_t Other = 0;  // another line the message names
  std::size_t Other2 = 0;
  std::size_t Count = 0;
  std::size_t Expected = 0;
  std::size_t Skipped = 0;
  double Value = 0.0;
  double Limit = 0.0;
  double Low = 0.0;
  double High = 0.0;
  double Median = 0.0;
  double Ratio = 0.0;
  TTempUnit Unit = TTempUnit::Celsius;
  bool Above = false;
  bool AfterSpikes = false;
  bool CommaBoth = false;
};

// Bad input: a log line, a log as a whole, or an option. The message is
// complete ("run.csv:7: jar temperature (column 2): "9x" is not a number",
// "--columns: ..."); `Line` is the log line it names, 0 when none, and
// `Problem` what the message says, piece by piece.
class ELogError : public std::runtime_error {
 public:
  explicit ELogError(const std::string& message, std::size_t line = 0, TLogProblem problem = {})
      : std::runtime_error(message), Line(line), Problem(std::move(problem)) {}
  std::size_t Line;
  TLogProblem Problem;
};

enum class TTimeUnit { Minutes, Seconds };
enum class TTimeForm { Number, Clock, DateTime };

// Temperatures and temperature differences between a unit and °C.
double ToCelsius(double value, TTempUnit unit) noexcept;
double FromCelsius(double celsius, TTempUnit unit) noexcept;
double DifferenceToCelsius(double difference, TTempUnit unit) noexcept;
double DifferenceFromCelsius(double difference, TTempUnit unit) noexcept;
// "°C" or "°F".
std::string_view UnitSymbol(TTempUnit unit) noexcept;

// The temperatures a log may hold: -50 to 400 °C (-58 to 752 °F).
inline constexpr double kMinLogCelsius = -50.0;
inline constexpr double kMaxLogCelsius = 400.0;
double MinLogTemp(TTempUnit unit) noexcept;
double MaxLogTemp(TTempUnit unit) noexcept;

// A log needs this many samples.
inline constexpr std::size_t kMinSamples = 3;
// At most this many samples are read (58 days at one a second): memory
// stays bounded whatever the input holds.
inline constexpr std::size_t kMaxSamples = 4'000'000;
// Lines a layout is decided on.
inline constexpr std::size_t kLayoutLines = 64;
// A table with more columns than this is no logger's (and --columns names
// at most this one).
inline constexpr std::size_t kMaxFields = 10000;
// A line longer than this is no logger's.
inline constexpr std::size_t kMaxLineBytes = 1u << 20;
// The longest step between samples, in minutes, and how many times the
// median step a step may be.
inline constexpr double kMaxStep = 60.0;
inline constexpr double kMaxStepRatio = 10.0;
// A jar sample this far off both its neighbours in the same direction is
// a glitch of the probe, not the jar.
inline constexpr double kSpikeCelsius = 10.0;
// What a front end that reads a log whole should read of a file at most
// (ReadLogFile reads a piece at a time and needs no such bound).
inline constexpr std::size_t kMaxLogBytes = 256u * 1024u * 1024u;
// Times from switch-on beyond this many minutes (about 19 000 years) are
// refused, so that every later sum stays finite.
inline constexpr double kMaxAbsMinute = 1e10;
// How many skipped lines are listed by number (all are counted).
inline constexpr std::size_t kSkippedListed = 10;

// One column of --columns: by 1-based number when Number > 0, else by the
// header name Name.
struct TColumnRef {
  std::size_t Number = 0;
  std::string Name;
  bool operator==(const TColumnRef&) const = default;
};

// A list of columns: "A,B,…" of --probes.
std::vector<TColumnRef> ParseColumnListOption(std::string_view text, std::string_view option);
TColumnRef ParseColumnOption(std::string_view text, std::string_view option);
// "DMY", "MDY" or "YMD".
TDateOrder ParseDateOrderOption(std::string_view text);
std::string_view DateOrderName(TDateOrder order) noexcept;

struct TColumnChoice {
  TColumnRef Time;
  TColumnRef Jar;
  std::optional<TColumnRef> Autoclave;
  bool operator==(const TColumnChoice&) const = default;
};

// How to read a log; the defaults read minutes and °C from the first
// columns and stop at the first bad line.
struct TReadOptions {
  std::optional<TColumnChoice> Columns;  // --columns
  std::vector<TColumnRef> Probes;        // --probes; empty: from the header
  std::optional<TColumnRef> Autoclave;   // --autoclave
  std::optional<TColumnRef> Time;        // the time column, chosen by hand (with Probes)
  std::optional<TTimeUnit> TimeUnit;     // --time-unit; none: from the header, else minutes
  std::optional<TDateOrder> DateOrder;   // --date-order; none: the export's convention
  std::optional<std::string> Start;      // --start, in the log's own time form
  std::optional<TTempUnit> Unit;         // --unit; none: from the header, else °C
  bool SkipBadLines = false;             // --skip-bad-lines
  bool AllowGaps = false;                // --allow-gaps
  // A log of the autoclave alone (time and autoclave columns): the column
  // the header names the autoclave, or Autoclave, or else the first
  // temperature column, is read as both TSample::Autoclave and
  // TSample::Jar; it is the log's only probe.
  bool AutoclaveOnly = false;
};

// The option texts. Each raises ELogError with a message that begins with
// the option's name.
// "TIME,JAR" or "TIME,JAR,AUTOCLAVE": each a 1-based column number (digits
// only) or a header name; spaces around an item are dropped.
TColumnChoice ParseColumnsOption(std::string_view text);
// "min" or "s".
TTimeUnit ParseTimeUnitOption(std::string_view text);
// "C" or "F".
TTempUnit ParseUnitOption(std::string_view text);
// A --start text: a number, a clock time or a date and time. Which of them
// the log needs is only known when it is read; ReadLog checks that.
std::string ParseStartOption(std::string_view text);

// One sample: minutes from switch-on, temperatures in °C, and the line it
// came from. Autoclave is 0 when the log has no autoclave column.
struct TSample {
  double Minute = 0.0;
  double Jar = 0.0;
  double Autoclave = 0.0;
  std::size_t Line = 0;
};

struct TSkippedLine {
  std::size_t Line = 0;
  std::string Reason;  // the error the line would have raised
};

std::string_view RoleName(TColumnRole role) noexcept;

// One column of the log's table and what it was taken for.
struct TLogColumn {
  std::size_t Number = 0;  // 1-based
  std::string Name;        // from the header; empty without one
  TColumnRole Role = TColumnRole::Other;
  std::string Note;  // why it was left out, or where its unit came from
};

// A stretch the samples do not cover as they should: a gap of time
// (accepted with AllowGaps) or a spike left out with SkipBadLines.
struct TLogGap {
  std::size_t Line = 0;  // the line after the gap, or the spike's
  double FromMinute = 0.0;
  double ToMinute = 0.0;
  std::string Reason;
};

struct TLog {
  std::string Name;                     // the display name messages use
  TTempUnit Unit = TTempUnit::Celsius;  // the unit of the file's numbers
  TTimeForm TimeForm = TTimeForm::Number;
  char Separator = ',';
  std::size_t HeaderLine = 0;  // 0: no header
  // The 1-based columns read; AutoclaveColumn 0 when there is none.
  std::size_t TimeColumn = 0;
  std::size_t JarColumn = 0;
  std::size_t AutoclaveColumn = 0;
  std::vector<TSample> Samples;
  // The lines skipped with SkipBadLines: how many, and the first
  // kSkippedListed of them with their reason.
  std::size_t SkippedCount = 0;
  std::vector<TSkippedLine> Skipped;

  bool HasAutoclave() const noexcept { return AutoclaveColumn != 0; }
  // A sample's temperatures exactly as the file gave them (in Unit): the
  // conversion to °C and back could change the last digit.
  double JarAsRead(std::size_t i) const noexcept;
  double AutoclaveAsRead(std::size_t i) const noexcept;
  // The first sample at the highest jar or autoclave temperature as read
  // (0 for a log without samples).
  std::size_t FirstHighestJar() const noexcept;
  std::size_t FirstHighestAutoclave() const noexcept;

  // For a log in °F with one probe: the jar and autoclave numbers as read,
  // one pair per sample. Empty for a log in °C, whose samples hold the
  // numbers as read, and for one of several probes, whose ProbeValues do.
  std::vector<std::pair<double, double>> AsRead;

  // Every column of the table with its role, in order.
  std::vector<TLogColumn> Columns;
  // The probe columns (1-based); JarColumn is ProbeColumns[Probe] and the
  // samples' Jar that probe's temperature.
  std::vector<std::size_t> ProbeColumns;
  std::size_t Probe = 0;
  std::size_t DateColumn = 0;               // 0: the dates, if any, are in the time column
  std::size_t TitleLines = 0;               // lines before the table that were passed over
  TTimeUnit TimeUnit = TTimeUnit::Minutes;  // of a numeric time
  bool TimeUnitFromHeader = false;          // the time's header named its unit
  std::optional<TDateOrder> DateOrder;      // of a log with dates
  bool DateOrderAssumed = false;            // no date of the log told the orders apart
  std::vector<TLogGap> Gaps;
  std::vector<std::string> Warnings;  // complete messages

  // With more than one probe: every probe's number as read (in Unit), and
  // in °F then the autoclave's, one row of ProbeStride() per sample.
  std::vector<double> ProbeValues;

  std::size_t ProbeCount() const noexcept { return ProbeColumns.size(); }
  std::size_t ProbeStride() const noexcept {
    return ProbeColumns.size() + (ProbeColumns.size() > 1 && Unit == TTempUnit::Fahrenheit ? 1 : 0);
  }
  // The header name of a probe, else its column number as text.
  std::string ProbeName(std::size_t probe) const;
  // Makes probe `probe` the jar of the samples.
  void SelectProbe(std::size_t probe);
  // The probe that `ref` names; raises ELogError naming `option` when none.
  std::size_t FindProbe(const TColumnRef& ref, std::string_view option) const;
};

// The unit a log read in minutes more likely has: seconds when its header
// names seconds, or when it has numeric times whose usual step is 10 or
// more, or that span more than 12 hours (no run of a canner's autoclave
// lasts that long, many a log in seconds does).
TTimeUnit GuessTimeUnit(const TLog& log) noexcept;

// Where a log's bytes come from: a file or standard input read a piece at
// a time, so that no log is held whole in memory.
class TLogSource {
 public:
  virtual ~TLogSource() = default;
  // Up to `size` bytes into `buffer`; 0 at the end. Raises on a failure.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Back to the first byte; false when the source cannot go back.
  virtual bool Rewind() { return false; }
};

// Reads a log from its bytes. `name` is how messages name it (the path as
// the user gave it, or "-"). Raises ELogError for a bad line (unless
// SkipBadLines), for a log with fewer than kMinSamples or more than
// kMaxSamples samples, for a --start that does not fit the log's times,
// for --time-unit s with clock times, and for --columns that the log does
// not have. Work and memory are linear in the input; no line is copied.
TLog ReadLog(std::string_view bytes, std::string_view name, const TReadOptions& options);
// The same from a source read a piece at a time. A source that can rewind
// is read twice (first to count its lines), so that the samples take no
// more memory than they need.
TLog ReadLog(TLogSource& source, std::string_view name, const TReadOptions& options);

}  // namespace jarheat::logs
