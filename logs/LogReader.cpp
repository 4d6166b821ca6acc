#include "logs/LogReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "logs/LogFields.h"
#include "logs/LogMessages.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"

namespace jarheat::logs {

double ToCelsius(double value, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? (value - 32.0) * 5.0 / 9.0 : value;
}

double FromCelsius(double celsius, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

double DifferenceToCelsius(double difference, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? difference * 5.0 / 9.0 : difference;
}

double DifferenceFromCelsius(double difference, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? difference * 9.0 / 5.0 : difference;
}

std::string_view UnitSymbol(TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? "°F" : "°C";
}

// The limits in °F are written out: -58 and 752 are exact, and a log's
// number is compared with them as it stands.
double MinLogTemp(TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? -58.0 : kMinLogCelsius;
}

double MaxLogTemp(TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? 752.0 : kMaxLogCelsius;
}

double TLog::JarAsRead(std::size_t i) const noexcept {
  return AsRead.empty() ? Samples[i].Jar : AsRead[i].first;
}

double TLog::AutoclaveAsRead(std::size_t i) const noexcept {
  return AsRead.empty() ? Samples[i].Autoclave : AsRead[i].second;
}

std::size_t TLog::FirstHighestJar() const noexcept {
  std::size_t top = 0;
  for (std::size_t i = 1; i < Samples.size(); ++i) {
    if (JarAsRead(i) > JarAsRead(top)) {
      top = i;
    }
  }
  return top;
}

std::size_t TLog::FirstHighestAutoclave() const noexcept {
  std::size_t top = 0;
  for (std::size_t i = 1; i < Samples.size(); ++i) {
    if (AutoclaveAsRead(i) > AutoclaveAsRead(top)) {
      top = i;
    }
  }
  return top;
}

namespace {

using jarheat::text::EscapeControls;
using jarheat::text::FormatInt;
using jarheat::text::QuoteInput;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr std::int64_t kSecondsPerDay = 86400;

// The lines of a buffer, numbered from 1; a final CR of a line is dropped.
class TLines {
 public:
  explicit TLines(std::string_view bytes) : Bytes(bytes) {}

  bool Next(std::string_view& line) {
    if (Pos >= Bytes.size()) {
      return false;
    }
    const char* begin = Bytes.data() + Pos;
    const std::size_t left = Bytes.size() - Pos;
    const void* newline = std::memchr(begin, '\n', left);
    const std::size_t length =
        newline == nullptr ? left
                           : static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
    line = std::string_view(begin, length);
    Pos += length + (newline == nullptr ? 0 : 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    ++Number;
    return true;
  }

  std::size_t Number = 0;

 private:
  std::string_view Bytes;
  std::size_t Pos = 0;
};

enum class TLineKind { Blank, Comment, Content };

TLineKind Classify(std::string_view line) noexcept {
  for (const char c : line) {
    if (c == '#') {
      return TLineKind::Comment;
    }
    if (c != ' ' && c != '\t') {
      return TLineKind::Content;
    }
  }
  return TLineKind::Blank;
}

bool Holds(std::string_view line, char c) noexcept {
  return !line.empty() && std::memchr(line.data(), c, line.size()) != nullptr;
}

// The fields of one line at up to three wanted 0-based indices, trimmed,
// and the number of fields.
struct TPicked {
  std::array<std::string_view, 3> Fields{};
  std::array<bool, 3> Found{};
  std::size_t Count = 0;
};

void Pick(std::string_view line, char separator, const std::array<std::size_t, 3>& wanted,
          TPicked& picked) noexcept {
  picked = TPicked{};
  const bool keepTabs = separator == '\t';
  std::size_t index = 0;
  std::size_t begin = 0;
  while (true) {
    const void* found = begin < line.size()
                            ? std::memchr(line.data() + begin, separator, line.size() - begin)
                            : nullptr;
    const std::size_t end =
        found == nullptr ? line.size()
                         : static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    for (std::size_t w = 0; w < wanted.size(); ++w) {
      if (wanted[w] == index) {
        picked.Fields[w] = TrimField(line.substr(begin, end - begin), keepTabs);
        picked.Found[w] = true;
      }
    }
    ++index;
    if (found == nullptr) {
      break;
    }
    begin = end + 1;
  }
  picked.Count = index;
}

// The fields of a header line, trimmed.
std::vector<std::string_view> SplitAll(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  const bool keepTabs = separator == '\t';
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = line.find(separator, begin);
    fields.push_back(TrimField(
        line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin),
        keepTabs));
    if (end == std::string_view::npos) {
      break;
    }
    begin = end + 1;
  }
  return fields;
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case '\t':
      return "tab";
    case ';':
      return "\";\"";
    default:
      return "\",\"";
  }
}

std::string Fields(std::size_t count) {
  return FormatInt(static_cast<std::int64_t>(count)) + (count == 1 ? " field" : " fields");
}

bool ReadsAsTime(std::string_view text, bool commaDecimal) noexcept {
  double number = 0.0;
  std::int64_t seconds = 0;
  return ReadLogNumber(text, commaDecimal, number) || ReadClock(text, seconds) ||
         ReadDateTime(text, seconds);
}

const char* FormName(TTimeForm form) {
  switch (form) {
    case TTimeForm::Clock:
      return "a clock time H:MM or HH:MM[:SS]";
    case TTimeForm::DateTime:
      return "a date and time YYYY-MM-DD HH:MM[:SS]";
    case TTimeForm::Number:
      break;
  }
  return "a number";
}

constexpr std::string_view kAnyTime =
    "a number of minutes, H:MM, HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS]";

// What a column is called in messages.
constexpr std::array<const char*, 3> kRoles = {"time", "jar temperature", "autoclave temperature"};

class TReader {
 public:
  TReader(std::string_view bytes, std::string_view name, const TReadOptions& options)
      : Options(options), Name(EscapeControls(name)) {
    // A byte order mark is not part of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
      bytes.remove_prefix(3);
    }
    Bytes = bytes;
    Log.Name = std::string(name);
    Log.Unit = options.Unit;
  }

  TLog Read() {
    Survey();
    DecideLayout();
    ReadSamples();
    return std::move(Log);
  }

 private:
  std::string Where(std::size_t line) const {
    return line == 0 ? Name + ": " : Name + ":" + FormatInt(static_cast<std::int64_t>(line)) + ": ";
  }

  [[noreturn]] void Fail(std::size_t line, const std::string& what) const {
    throw ELogError(Where(line) + what, line);
  }

  // First pass: which lines hold data, and which separators every one of
  // them holds. The first content line is kept apart: it may be the header.
  void Survey() {
    TLines lines(Bytes);
    std::string_view line;
    while (lines.Next(line)) {
      if (Classify(line) != TLineKind::Content) {
        continue;
      }
      ++ContentLines;
      if (ContentLines == 1) {
        First = line;
        FirstLine = lines.Number;
        continue;
      }
      RestAllSemicolon = RestAllSemicolon && Holds(line, ';');
      RestAllTab = RestAllTab && Holds(line, '\t');
    }
  }

  static char SeparatorFor(bool allSemicolon, bool allTab) {
    return allSemicolon ? ';' : allTab ? '\t' : ',';
  }

  bool NamesAColumn() const {
    if (!Options.Columns) {
      return false;
    }
    const TColumnChoice& columns = *Options.Columns;
    return columns.Time.Number == 0 || columns.Jar.Number == 0 ||
           (columns.Autoclave && columns.Autoclave->Number == 0);
  }

  // The header, the separator and the columns to read.
  void DecideLayout() {
    if (ContentLines == 0) {
      Fail(0, "no samples: a log needs at least " + FormatInt(kMinSamples));
    }
    // The separator the lines after the first agree on (the first alone
    // when there are no others) splits the first line for the header test.
    const bool firstSemicolon = Holds(First, ';');
    const bool firstTab = Holds(First, '\t');
    const char probe = ContentLines == 1 ? SeparatorFor(firstSemicolon, firstTab)
                                         : SeparatorFor(RestAllSemicolon, RestAllTab);
    bool header = NamesAColumn();
    if (!header) {
      const std::size_t timeColumn = Options.Columns ? Options.Columns->Time.Number - 1 : 0;
      TPicked picked;
      Pick(First, probe, {timeColumn, kNone, kNone}, picked);
      header = !picked.Found[0] || !ReadsAsTime(picked.Fields[0], probe != ',');
    }
    if (header) {
      Log.HeaderLine = FirstLine;
      Log.Separator = SeparatorFor(RestAllSemicolon, RestAllTab);
    } else {
      Log.Separator = SeparatorFor(RestAllSemicolon && firstSemicolon, RestAllTab && firstTab);
    }
    CommaDecimal = Log.Separator != ',';

    std::vector<std::string_view> names;
    if (header) {
      names = SplitAll(First, Log.Separator);
    }
    if (Options.Columns) {
      const TColumnChoice& columns = *Options.Columns;
      Log.TimeColumn = Resolve(columns.Time, names, 0);
      Log.JarColumn = Resolve(columns.Jar, names, 1);
      Log.AutoclaveColumn = columns.Autoclave ? Resolve(*columns.Autoclave, names, 2) : 0;
      const std::array<std::size_t, 3> chosen = {Log.TimeColumn, Log.JarColumn,
                                                 Log.AutoclaveColumn};
      for (std::size_t a = 0; a < chosen.size(); ++a) {
        for (std::size_t b = a + 1; b < chosen.size(); ++b) {
          if (chosen[a] != 0 && chosen[a] == chosen[b]) {
            Fail(Log.HeaderLine, std::string("--columns: the ") + kRoles[a] + " and the " +
                                     kRoles[b] + " are both column " +
                                     FormatInt(static_cast<std::int64_t>(chosen[a])));
          }
        }
      }
    } else if (header) {
      if (names.size() < 2) {
        Fail(Log.HeaderLine, "the header has only one column (separator " +
                                 SeparatorName(Log.Separator) +
                                 "): a log needs a time and a jar temperature");
      }
      UseLayout(names.size(), Log.HeaderLine);
    }
  }

  void UseLayout(std::size_t count, std::size_t line) {
    LayoutCount = count;
    LayoutLine = line;
    Log.TimeColumn = 1;
    Log.JarColumn = 2;
    Log.AutoclaveColumn = count >= 3 ? 3 : 0;
  }

  std::size_t Resolve(const TColumnRef& ref, const std::vector<std::string_view>& names,
                      std::size_t role) const {
    if (ref.Number > 0) {
      if (Log.HeaderLine != 0 && ref.Number > names.size()) {
        Fail(Log.HeaderLine, std::string("--columns: the ") + kRoles[role] + " column " +
                                 FormatInt(static_cast<std::int64_t>(ref.Number)) +
                                 " is not in the header, which has " + Fields(names.size()));
      }
      return ref.Number;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == ref.Name) {
        if (found != 0) {
          Fail(Log.HeaderLine, "--columns: " + QuoteInput(ref.Name) +
                                   " names two columns of the header, " +
                                   FormatInt(static_cast<std::int64_t>(found)) + " and " +
                                   FormatInt(static_cast<std::int64_t>(i + 1)));
        }
        found = i + 1;
      }
    }
    if (found == 0) {
      Fail(Log.HeaderLine, "--columns: no column of the header is named " + QuoteInput(ref.Name));
    }
    return found;
  }

  // A line that cannot be read: an error, or skipped and recorded.
  void Bad(std::size_t line, const std::string& what) {
    if (!Options.SkipBadLines) {
      Fail(line, what);
    }
    ++Log.SkippedCount;
    if (Log.Skipped.size() < kSkippedListed) {
      Log.Skipped.push_back({line, Where(line) + what});
    }
  }

  static std::string Role(std::size_t role, std::size_t column) {
    return std::string(kRoles[role]) + " (column " + FormatInt(static_cast<std::int64_t>(column)) +
           "): ";
  }

  void ReadSamples() {
    Log.Samples.reserve(std::min(ContentLines, kMaxSamples));
    TLines lines(Bytes);
    std::string_view line;
    TPicked picked;
    while (lines.Next(line)) {
      if (lines.Number == Log.HeaderLine || Classify(line) != TLineKind::Content) {
        continue;
      }
      const std::size_t number = lines.Number;
      if (LayoutCount == 0 && !Options.Columns) {
        // Without a header the first data line of two or more fields sets
        // the columns.
        Pick(line, Log.Separator, {kNone, kNone, kNone}, picked);
        if (picked.Count < 2) {
          Bad(number, "only one field (separator " + SeparatorName(Log.Separator) +
                          "): a time and a jar temperature are needed");
          continue;
        }
        UseLayout(picked.Count, number);
      }
      Pick(line, Log.Separator,
           {Log.TimeColumn - 1, Log.JarColumn - 1,
            Log.HasAutoclave() ? Log.AutoclaveColumn - 1 : kNone},
           picked);
      if (LayoutCount != 0 && picked.Count != LayoutCount) {
        Bad(number, Fields(picked.Count) + " where " +
                        (LayoutLine == Log.HeaderLine ? std::string("the header (line ")
                                                      : std::string("line ")) +
                        FormatInt(static_cast<std::int64_t>(LayoutLine)) +
                        (LayoutLine == Log.HeaderLine ? ") has " : " has ") +
                        FormatInt(static_cast<std::int64_t>(LayoutCount)) +
                        ": give --columns to choose the columns");
        continue;
      }
      ReadLine(number, picked);
    }
    if (Log.Samples.size() < kMinSamples) {
      std::string what = Log.Samples.empty() ? std::string("no samples")
                                             : "only " + SampleCount(Log.Samples.size());
      what += ": a log needs at least " + FormatInt(kMinSamples);
      if (Log.SkippedCount > 0) {
        what += " (" + FormatInt(static_cast<std::int64_t>(Log.SkippedCount)) +
                (Log.SkippedCount == 1 ? " line skipped)" : " lines skipped)");
      }
      Fail(0, what);
    }
  }

  // Reads a temperature field in the log's unit; false after Bad().
  bool Temperature(std::size_t number, const TPicked& picked, std::size_t role, std::size_t column,
                   double& out) {
    if (!picked.Found[role]) {
      Bad(number, Role(role, column) + "missing, the line has " + Fields(picked.Count));
      return false;
    }
    const std::string_view text = picked.Fields[role];
    if (text.empty()) {
      Bad(number, Role(role, column) + "empty");
      return false;
    }
    bool huge = false;  // beyond the double range, so outside the temperatures too
    if (!ReadLogNumber(text, CommaDecimal, out)) {
      huge = IsLogNumberOutOfRange(text, CommaDecimal);
      if (!huge) {
        Bad(number, Role(role, column) + QuoteInput(text) + " is not a number");
        return false;
      }
    }
    const TTempUnit unit = Options.Unit;
    if (huge || !(out >= MinLogTemp(unit) && out <= MaxLogTemp(unit))) {
      Bad(number, Role(role, column) + QuoteInput(text) + " is outside " +
                      FormatInt(static_cast<std::int64_t>(MinLogTemp(unit))) + " to " +
                      FormatInt(static_cast<std::int64_t>(MaxLogTemp(unit))) + " " +
                      std::string(UnitSymbol(unit)));
      return false;
    }
    return true;
  }

  // Reads the time text in the log's form (deciding the form on the first
  // readable time); false when it is not of that form.
  bool TimeValue(std::string_view text, std::size_t number, double& numberOut,
                 std::int64_t& secondsOut) {
    if (!Form) {
      if (ReadLogNumber(text, CommaDecimal, numberOut)) {
        Form = TTimeForm::Number;
      } else if (ReadClock(text, secondsOut)) {
        Form = TTimeForm::Clock;
      } else if (ReadDateTime(text, secondsOut)) {
        Form = TTimeForm::DateTime;
      } else {
        return false;
      }
      Log.TimeForm = *Form;
      UseForm(number);
      return true;
    }
    switch (*Form) {
      case TTimeForm::Number:
        return ReadLogNumber(text, CommaDecimal, numberOut);
      case TTimeForm::Clock:
        return ReadClock(text, secondsOut);
      case TTimeForm::DateTime:
        return ReadDateTime(text, secondsOut);
    }
    return false;
  }

  // The options that depend on the time form, checked once it is known.
  void UseForm(std::size_t number) {
    if (*Form != TTimeForm::Number && Options.TimeUnit == TTimeUnit::Seconds) {
      Fail(number, std::string("--time-unit: the times are ") +
                       (*Form == TTimeForm::Clock ? "clock times" : "dates and times") +
                       ", not numbers of seconds");
    }
    if (!Options.Start) {
      return;
    }
    const std::string_view start = TrimField(*Options.Start, false);
    bool fits = false;
    switch (*Form) {
      case TTimeForm::Number:
        fits = ReadLogNumber(start, true, StartNumber);
        break;
      case TTimeForm::Clock:
        fits = ReadClock(start, StartSeconds);
        break;
      case TTimeForm::DateTime:
        fits = ReadDateTime(start, StartSeconds);
        break;
    }
    if (!fits) {
      Fail(number, "--start: " + QuoteInput(*Options.Start) + " is not " + FormName(*Form) +
                       " like the log's times");
    }
  }

  void ReadLine(std::size_t number, const TPicked& picked) {
    if (!picked.Found[0]) {
      Bad(number, Role(0, Log.TimeColumn) + "missing, the line has " + Fields(picked.Count));
      return;
    }
    const std::string_view timeText = picked.Fields[0];
    double timeNumber = 0.0;
    std::int64_t seconds = 0;
    if (!TimeValue(timeText, number, timeNumber, seconds)) {
      Bad(number,
          Role(0, Log.TimeColumn) +
              (timeText.empty() ? std::string("empty")
                                : QuoteInput(timeText) + " is not " +
                                      (Form ? std::string(FormName(*Form)) + " like line " +
                                                  FormatInt(static_cast<std::int64_t>(FormLine))
                                            : std::string("a time: ") + std::string(kAnyTime))));
      return;
    }
    if (FormLine == 0) {
      FormLine = number;
    }

    // The time from switch-on, and whether it comes after the last sample's.
    double minute = 0.0;
    const bool first = Log.Samples.empty();
    if (*Form == TTimeForm::Number) {
      if (!first && !(timeNumber > PreviousNumber)) {
        Bad(number, Role(0, Log.TimeColumn) + QuoteInput(timeText) + " is not after " +
                        QuoteInput(PreviousText) + " on line " +
                        FormatInt(static_cast<std::int64_t>(PreviousLine)));
        return;
      }
      const double divisor = Options.TimeUnit == TTimeUnit::Seconds ? 60.0 : 1.0;
      minute = timeNumber / divisor - (Options.Start ? StartNumber / divisor : 0.0);
    } else {
      std::int64_t absolute = seconds;
      if (*Form == TTimeForm::Clock) {
        std::int64_t day = Day;
        if (first) {
          day = Options.Start && seconds < StartSeconds ? 1 : 0;
        } else if (seconds < PreviousSeconds) {
          ++day;  // past midnight
        } else if (seconds == PreviousSeconds) {
          Bad(number, Role(0, Log.TimeColumn) + QuoteInput(timeText) +
                          " is the same clock time as on line " +
                          FormatInt(static_cast<std::int64_t>(PreviousLine)));
          return;
        }
        CandidateDay = day;
        absolute = day * kSecondsPerDay + seconds;
      } else if (!first && !(absolute > PreviousAbsolute)) {
        Bad(number, Role(0, Log.TimeColumn) + QuoteInput(timeText) + " is not after " +
                        QuoteInput(PreviousText) + " on line " +
                        FormatInt(static_cast<std::int64_t>(PreviousLine)));
        return;
      }
      CandidateOrigin = Options.Start ? StartSeconds : first ? absolute : Origin;
      minute = static_cast<double>(absolute - CandidateOrigin) / 60.0;
      CandidateSeconds = seconds;
      CandidateAbsolute = absolute;
    }
    if (!(std::fabs(minute) <= kMaxAbsMinute)) {
      Bad(number, Role(0, Log.TimeColumn) + QuoteInput(timeText) + " is more than " +
                      FormatInt(static_cast<std::int64_t>(kMaxAbsMinute)) +
                      " minutes from the switch-on");
      return;
    }

    double jar = 0.0;
    double autoclave = 0.0;
    if (!Temperature(number, picked, 1, Log.JarColumn, jar)) {
      return;
    }
    if (Log.HasAutoclave() && !Temperature(number, picked, 2, Log.AutoclaveColumn, autoclave)) {
      return;
    }
    if (Log.Samples.size() == kMaxSamples) {
      Fail(number, "more than " + FormatInt(static_cast<std::int64_t>(kMaxSamples)) + " samples");
    }

    // The sample is good: it becomes the one later times are compared with.
    if (*Form == TTimeForm::Number) {
      PreviousNumber = timeNumber;
    } else {
      PreviousSeconds = CandidateSeconds;
      PreviousAbsolute = CandidateAbsolute;
      Day = CandidateDay;
      Origin = CandidateOrigin;
    }
    PreviousText = timeText;
    PreviousLine = number;
    const TTempUnit unit = Options.Unit;
    Log.Samples.push_back({minute, ToCelsius(jar, unit), ToCelsius(autoclave, unit), number});
    if (unit == TTempUnit::Fahrenheit) {
      if (Log.AsRead.capacity() == 0) {
        Log.AsRead.reserve(Log.Samples.capacity());
      }
      Log.AsRead.emplace_back(jar, autoclave);
    }
  }

  const TReadOptions& Options;
  std::string Name;  // escaped for messages
  std::string_view Bytes;
  TLog Log;

  std::size_t ContentLines = 0;
  std::string_view First;
  std::size_t FirstLine = 0;
  bool RestAllSemicolon = true;
  bool RestAllTab = true;
  bool CommaDecimal = false;
  std::size_t LayoutCount = 0;  // 0: no fixed number of fields
  std::size_t LayoutLine = 0;

  std::optional<TTimeForm> Form;
  std::size_t FormLine = 0;
  double StartNumber = 0.0;
  std::int64_t StartSeconds = 0;
  std::int64_t Origin = 0;
  std::int64_t Day = 0;
  std::int64_t CandidateDay = 0;
  std::int64_t CandidateOrigin = 0;
  std::int64_t CandidateSeconds = 0;
  std::int64_t CandidateAbsolute = 0;
  double PreviousNumber = 0.0;
  std::int64_t PreviousSeconds = 0;
  std::int64_t PreviousAbsolute = 0;
  std::string_view PreviousText;
  std::size_t PreviousLine = 0;
};

}  // namespace

TLog ReadLog(std::string_view bytes, std::string_view name, const TReadOptions& options) {
  return TReader(bytes, name, options).Read();
}

}  // namespace jarheat::logs
