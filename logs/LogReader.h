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
//   comment. A line that is empty or holds only spaces and tabs is passed
//   over like a comment: it holds no data, so nothing is lost.
// - The separator is ";" when every data line holds one, else a tab when
//   every data line holds one, else ",". The decimal symbol is "." or ","
//   (a comma only when the separator is not a comma). Spaces around a field
//   are not part of it (nor are tabs, unless the tab separates).
// - The header is the first line that is neither a comment nor empty, when
//   the field the time is read from does not read as a time (for this test
//   the line is split at the separator decided on the lines after it). When
//   --columns names a column, that first line is always the header.
// - Columns: --columns picks the time, the jar and the autoclave by 1-based
//   number or by header name; otherwise the first three columns (two when
//   the header, or without one the first data line, has two), and then
//   every data line must have as many fields as that line.
// - The time form is decided by the first data line: minutes as a number
//   (or seconds with --time-unit s), a clock time H:MM or HH:MM[:SS], or a
//   date and time YYYY-MM-DD HH:MM[:SS] with a space or "T". Clock and
//   date-time logs count from their first sample unless --start names the
//   switch-on in the same form; a numeric log counts from its numbers as
//   they stand, less --start when given. Times must grow strictly from
//   sample to sample; a clock time smaller than the one before it is on
//   the next day (also from --start to the first sample), and the same
//   clock time twice is an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jarheat::logs {

// Bad input: a log line, a log as a whole, or an option. The message is
// complete ("run.csv:7: jar temperature (column 2): "9x" is not a number",
// "--columns: ..."); `Line` is the log line it names, 0 when none.
class ELogError : public std::runtime_error {
 public:
  explicit ELogError(const std::string& message, std::size_t line = 0)
      : std::runtime_error(message), Line(line) {}
  std::size_t Line;
};

enum class TTempUnit { Celsius, Fahrenheit };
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
// What a front end should read of a file or of standard input at most.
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

struct TColumnChoice {
  TColumnRef Time;
  TColumnRef Jar;
  std::optional<TColumnRef> Autoclave;
  bool operator==(const TColumnChoice&) const = default;
};

// How to read a log; the defaults read minutes and °C from the first
// columns and stop at the first bad line.
struct TReadOptions {
  std::optional<TColumnChoice> Columns;     // --columns
  TTimeUnit TimeUnit = TTimeUnit::Minutes;  // --time-unit
  std::optional<std::string> Start;         // --start, in the log's own time form
  TTempUnit Unit = TTempUnit::Celsius;      // --unit
  bool SkipBadLines = false;                // --skip-bad-lines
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

  // For a log in °F: the jar and autoclave numbers as read, one pair per
  // sample. Empty for a log in °C, whose samples hold the numbers as read.
  std::vector<std::pair<double, double>> AsRead;
};

// Reads a log from its bytes. `name` is how messages name it (the path as
// the user gave it, or "-"). Raises ELogError for a bad line (unless
// SkipBadLines), for a log with fewer than kMinSamples or more than
// kMaxSamples samples, for a --start that does not fit the log's times,
// for --time-unit s with clock times, and for --columns that the log does
// not have. Work and memory are linear in the input; no line is copied.
TLog ReadLog(std::string_view bytes, std::string_view name, const TReadOptions& options);

}  // namespace jarheat::logs
