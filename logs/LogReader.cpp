/*
 * Turns the text of a temperature log into a TLog with samples in minutes and °C. TLineInput hands
 * out numbered lines from a buffer or a source; TReader keeps the first content lines, decides
 * separator, titles, header, column roles, units and date order from them, then reads those lines
 * and the rest one at a time. The layout must be settled before any line is processed, since it
 * says which field goes where. A line that cannot be read raises ELogError or, with SkipBadLines,
 * is passed over. Spikes go before gaps are sought, since removing a sample widens a step.
 */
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

// For a reading: 212 °F gives (212 - 32) * 5 / 9 = 100 °C. A width between two readings must go
// through DifferenceToCelsius, which leaves out the 32.
double ToCelsius(double value, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? (value - 32.0) * 5.0 / 9.0 : value;
}

double FromCelsius(double celsius, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

// For a width such as z: 18 °F becomes 18 * 5 / 9 = 10 °C. ToCelsius would make it about -7.8.
double DifferenceToCelsius(double difference, TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? difference * 5.0 / 9.0 : difference;
}

// The way back for a width: 0.5 °C becomes 0.9 °F.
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

// The reading in the log's own unit, free of the rounding that a trip through °C and back could
// add. A °F log keeps its readings in ProbeValues when it has several probes and in AsRead when it
// has one; in a °C log with one probe or more, Samples already hold them.
double TLog::JarAsRead(std::size_t i) const noexcept {
  if (ProbeColumns.size() > 1 && Unit == TTempUnit::Fahrenheit) {
    // ProbeValues is one flat array of rows, ProbeStride() values to a sample. Probe is the index
    // last set by SelectProbe, so the answer follows the selection.
    return ProbeValues[i * ProbeStride() + Probe];
  }
  return AsRead.empty() ? Samples[i].Jar : AsRead[i].first;
}

double TLog::AutoclaveAsRead(std::size_t i) const noexcept {
  if (ProbeColumns.size() > 1 && Unit == TTempUnit::Fahrenheit) {
    // In a °F log with several probes the row ends with the autoclave reading, right after the
    // probes; ReadLine appends it there.
    return ProbeValues[i * ProbeStride() + ProbeColumns.size()];
  }
  return AsRead.empty() ? Samples[i].Autoclave : AsRead[i].second;
}

// The strict comparison keeps the first sample of a plateau: for 120, 121, 121 the answer is 1. An
// empty log gives 0, which is no valid index, so the caller must know there are samples.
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

std::string_view RoleName(TColumnRole role) noexcept {
  switch (role) {
    case TColumnRole::Time:
      return "time";
    case TColumnRole::Date:
      return "date";
    case TColumnRole::Probe:
      return "probe";
    case TColumnRole::Autoclave:
      return "autoclave";
    case TColumnRole::Other:
      break;
  }
  return "other";
}

// Falls back to the column's number when the log has no header or the name is blank. Columns are
// numbered from 1, hence the - 1 below. `at` throws std::out_of_range for a probe the log does not
// have.
std::string TLog::ProbeName(std::size_t probe) const {
  const std::size_t column = ProbeColumns.at(probe);
  if (column >= 1 && column <= Columns.size() && !Columns[column - 1].Name.empty()) {
    return Columns[column - 1].Name;
  }
  return jarheat::text::FormatInt(static_cast<std::int64_t>(column));
}

// Makes another probe the jar without reading the log again: the jar temperature of each sample is
// computed anew from ProbeValues. An index past the last probe changes nothing. FindProbe gives
// the index expected here.
void TLog::SelectProbe(std::size_t probe) {
  if (probe >= ProbeColumns.size()) {
    return;
  }
  Probe = probe;
  JarColumn = ProbeColumns[probe];
  const std::size_t count = ProbeColumns.size();
  // With a single probe ProbeValues is empty, and Samples already hold that probe.
  if (count < 2) {
    return;
  }
  for (std::size_t i = 0; i < Samples.size(); ++i) {
    Samples[i].Jar = ToCelsius(ProbeValues[i * ProbeStride() + probe], Unit);
  }
}

// Gives an index into ProbeColumns, not a column number. If probes are columns 3 and 5, a
// reference to column 5 gives 1. A column that exists but is not a probe, such as the time, is
// refused as well.
std::size_t TLog::FindProbe(const TColumnRef& ref, std::string_view option) const {
  for (std::size_t k = 0; k < ProbeColumns.size(); ++k) {
    const std::size_t column = ProbeColumns[k];
    // A Number of 0 means the reference goes by name. When two probes share a name, the first one
    // is taken.
    if (ref.Number != 0 ? ref.Number == column
                        : column <= Columns.size() && Columns[column - 1].Name == ref.Name) {
      return k;
    }
  }
  throw ELogError(jarheat::text::EscapeControls(Name) + ": " + std::string(option) + ": " +
                  (ref.Number != 0
                       ? "column " + jarheat::text::FormatInt(static_cast<std::int64_t>(ref.Number))
                       : jarheat::text::QuoteInput(ref.Name)) +
                  " is not a probe of the log");
}

namespace {

using jarheat::text::EscapeControls;
using jarheat::text::FormatInt;
using jarheat::text::QuoteInput;

// Stands for "no column yet" and "no slot". It cannot be 0, because 0 is a valid index in both
// uses.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr std::int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;

std::string Num(std::size_t value) { return FormatInt(static_cast<std::int64_t>(value)); }

// The lines of a buffer or of a source read a piece at a time, numbered
// from 1; a final CR of a line is dropped, and so is a byte order mark.
class TLineInput {
 public:
  TLineInput(std::string_view bytes, std::string name) : Bytes(bytes), Name(std::move(name)) {}
  TLineInput(TLogSource& source, std::string name) : Source(&source), Name(std::move(name)) {}

  // A buffer can be read twice at will; a source only if ProbeRewind found that it can go back.
  bool CanRewind() const noexcept { return Source == nullptr || Rewindable; }

  bool Rewind() {
    if (Source != nullptr && !Source->Rewind()) {
      return false;
    }
    Pos = 0;
    Begin = End = 0;
    Eof = false;
    Number = 0;
    return true;
  }

  // The view points into the buffer and holds until the next call, which may move or reallocate
  // the bytes. Whoever keeps a line longer has to copy it, as CollectLayoutLines does.
  bool Next(std::string_view& line) {
    if (!(Source == nullptr ? NextInBytes(line) : NextInSource(line))) {
      return false;
    }
    ++Number;
    // Done on the first line alone: left in place, the three bytes would become part of the first
    // header name or spoil the first number.
    if (Number == 1 && line.starts_with("\xEF\xBB\xBF")) {
      line.remove_prefix(3);
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    return true;
  }

  // Whether the source can go back, found out once, before any reading.
  void ProbeRewind() { Rewindable = Source != nullptr && Source->Rewind(); }

  std::size_t Number = 0;

 private:
  bool NextInBytes(std::string_view& line) {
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
    // A last line without a newline is still handed out, while text that ends in a newline gives
    // no empty line after it.
    Pos += length + (newline == nullptr ? 0 : 1);
    return true;
  }

  // Looks for a newline in the bytes at hand, and when there is none makes room, reads more and
  // looks again. The search restarts at Begin after each read, so a line may arrive in any number
  // of pieces.
  bool NextInSource(std::string_view& line) {
    while (true) {
      if (Begin < End) {
        const void* newline = std::memchr(Buffer.data() + Begin, '\n', End - Begin);
        if (newline != nullptr) {
          const std::size_t at =
              static_cast<std::size_t>(static_cast<const char*>(newline) - Buffer.data());
          line = std::string_view(Buffer.data() + Begin, at - Begin);
          Begin = at + 1;
          return true;
        }
      }
      if (Eof) {
        // The source has ended with bytes left over: they are the last line, without its newline.
        // The next call finds the range empty and returns false.
        if (Begin < End) {
          line = std::string_view(Buffer.data() + Begin, End - Begin);
          Begin = End;
          return true;
        }
        return false;
      }
      // Moves the unfinished line to the front, so that the room taken by lines already handed out
      // is used again. This is what makes earlier views invalid.
      if (Begin > 0) {
        std::memmove(Buffer.data(), Buffer.data() + Begin, End - Begin);
        End -= Begin;
        Begin = 0;
      }
      // The buffer is full and holds one unfinished line, as the move above has put its start at
      // 0. It starts at 65536 bytes and doubles until it is larger than kMaxLineBytes; a line that
      // still does not end is then refused, which bounds the memory a file without newlines can
      // take.
      if (End == Buffer.size()) {
        if (Buffer.size() > kMaxLineBytes) {
          TLogProblem longLine;
          longLine.Kind = TLogProblemKind::LineTooLong;
          longLine.Expected = kMaxLineBytes;
          throw ELogError(EscapeControls(Name) + ":" + Num(Number + 1) +
                              ": the line is longer than " + Num(kMaxLineBytes) + " bytes",
                          Number + 1, std::move(longLine));
        }
        Buffer.resize(Buffer.empty() ? std::size_t{1} << 16 : Buffer.size() * 2);
      }
      // There is room for at least one byte here, so a result of 0 means the end and not a request
      // for nothing.
      const std::size_t got = Source->Read(Buffer.data() + End, Buffer.size() - End);
      if (got == 0) {
        Eof = true;
      }
      End += got;
    }
  }

  std::string_view Bytes;
  std::size_t Pos = 0;
  TLogSource* Source = nullptr;
  bool Rewindable = false;
  std::string Name;
  std::vector<char> Buffer;
  // Buffer holds the bytes from Begin up to End that have been read from the source but not yet
  // handed out as lines.
  std::size_t Begin = 0;
  std::size_t End = 0;
  bool Eof = false;
};

enum class TLineKind { Blank, Comment, Content };

TLineKind Classify(std::string_view line) noexcept {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '#') {
      // "#;time;…": the header of a counter column, not a comment.
      std::size_t next = i + 1;
      while (next < line.size() && line[next] == ' ') {
        ++next;
      }
      // After "#" and spaces, a separator makes the line content, so "# ;time;jar" can be a
      // header, while "#1;20" stays a comment.
      if (next < line.size() && (line[next] == ';' || line[next] == ',' || line[next] == '\t')) {
        return TLineKind::Content;
      }
      return TLineKind::Comment;
    }
    if (c != ' ' && c != '\t') {
      return TLineKind::Content;
    }
  }
  return TLineKind::Blank;
}

// The callback ignores the fields because only the count is wanted. The count is 0 for a line with
// a broken quote.
std::size_t CountFields(std::string_view line, char separator) {
  return SplitFields(line, separator, [](std::size_t, std::string_view, bool) {});
}

std::vector<std::string> SplitAll(std::string_view line, char separator) {
  std::vector<std::string> fields;
  SplitFields(line, separator,
              [&](std::size_t, std::string_view text, bool) { fields.emplace_back(text); });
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

std::string QuoteFault(std::size_t column) {
  return "column " + Num(column) + ": a quote that does not close, or text after a closing quote";
}

std::string Fields(std::size_t count) { return Num(count) + (count == 1 ? " field" : " fields"); }

// What a field reads as, for the layout's decisions.
enum class TKind { Empty, Number, Clock, Date, DateTime, Text };

// The order of the dates is not decided yet at this point, so a text that reads in one of the two
// orders counts as a date.
bool ReadsAsDate(std::string_view text, std::int64_t& days) noexcept {
  return ReadDate(text, TDateOrder::DMY, days) || ReadDate(text, TDateOrder::MDY, days);
}

// The order of the tests decides: a text goes to the first form it reads as. The caller passes
// `commaDecimal` true for a quoted field too, since a comma inside quotes does not separate.
TKind KindOf(std::string_view text, bool commaDecimal) noexcept {
  if (text.empty()) {
    return TKind::Empty;
  }
  double number = 0.0;
  std::int64_t micros = 0;
  // A number too large for a double is still a number here, so its column keeps its kind;
  // Temperature refuses the value later as out of range.
  if (ReadLogNumber(text, commaDecimal, number) || IsLogNumberOutOfRange(text, commaDecimal)) {
    return TKind::Number;
  }
  if (ReadClock(text, micros)) {
    return TKind::Clock;
  }
  if (ReadsAsDate(text, micros)) {
    return TKind::Date;
  }
  if (ReadDateTime(text, TDateOrder::DMY, micros) || ReadDateTime(text, TDateOrder::MDY, micros)) {
    return TKind::DateTime;
  }
  return TKind::Text;
}

// A header name in lower case (ASCII and Cyrillic), for the words of roles.
std::string Lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      // In UTF-8 the small letters а–п follow the capitals in the same block, 0x20 further on, but
      // р–я sit under the next lead byte: "Р" is D0 A0 and "р" is D1 80. That is why the second
      // range changes both bytes and subtracts.
      if (d >= 0x90 && d <= 0x9F) {  // А–П
        out += '\xD0';
        out += static_cast<char>(d + 0x20);
      } else if (d >= 0xA0 && d <= 0xAF) {  // Р–Я
        out += '\xD1';
        out += static_cast<char>(d - 0x20);
      } else if (d == 0x81) {  // Ё
        out += "\xD1\x91";
      } else {
        out += static_cast<char>(c);
        out += static_cast<char>(d);
      }
      // Both bytes of the pair have been written, so the second must not be looked at again as a
      // character of its own.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The words of a name: runs of letters and digits (bytes of UTF-8
// sequences count as letters).
std::vector<std::string> Words(std::string_view lower) {
  // The input is expected in lower case: capital ASCII letters would split words. "temp_c, probe
  // 1" gives temp, c, probe and 1. The degree sign counts as a letter, so "°c" is one word and not
  // the word "c".
  std::vector<std::string> words;
  std::string word;
  for (const char ch : lower) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

// Whole words only, for short marks such as "s" or "c" that would turn up inside many names.
bool HasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
  for (const std::string& word : words) {
    for (const std::string_view w : any) {
      if (word == w) {
        return true;
      }
    }
  }
  return false;
}

// Finds a stem anywhere in the name, so that one entry covers several endings: "влажн" matches
// "влажность" and "влажная".
bool Contains(std::string_view lower, std::initializer_list<std::string_view> any) {
  for (const std::string_view w : any) {
    if (lower.find(w) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// What a header name says of its column.
struct TNameSays {
  bool Counter = false;
  bool NotTemperature = false;  // humidity and other measures
  // Goes into the note of a column that gets no role, to say why it was left out.
  std::string Why;
  bool Autoclave = false;
  bool TimeLike = false;
  std::optional<TTimeUnit> TimeUnit;
  std::optional<TTempUnit> Unit;
};

// The checks run from what rules a column out to what describes it. A counter or another measure
// returns at once, so a name such as "humidity chamber" is not taken for the autoclave.
TNameSays ReadName(std::string_view name) {
  TNameSays says;
  const std::string lower = Lower(name);
  const std::vector<std::string> words = Words(lower);
  // A counter word counts when it is the whole name: "Sample" is a counter, but "Sample 1" has two
  // words and may be a temperature.
  if (lower == "#" || lower == "№" ||
      (words.size() == 1 && HasWord(words, {"no", "n", "nr", "num", "index", "idx", "record",
                                            "point", "sample", "номер", "id"}))) {
    says.Counter = true;
    says.Why = "a counter";
    return says;
  }
  if (lower.find('%') != std::string::npos || HasWord(words, {"rh", "humidity", "hum"}) ||
      Contains(lower, {"humid", "влажн"})) {
    says.NotTemperature = true;
    says.Why = "humidity, not a temperature";
    return says;
  }
  if (Contains(lower, {"pressure", "давлен", "batt", "volt", "напряж", "kpa", "psi", "mbar",
                       "status", "event", "logged", "detached", "attached", "connected",
                       "end of file", "dew", "точка росы"})) {
    says.NotTemperature = true;
    says.Why = "not a temperature";
    return says;
  }
  says.Autoclave =
      Contains(lower, {"автоклав", "камер", "реторт", "autoclave", "retort", "chamber"});
  // A hint, not a verdict: ChooseRoles uses it for a column of numbers, after columns of clock
  // times have had their turn.
  says.TimeLike =
      HasWord(words, {"time",   "date",    "timestamp", "datetime", "время",  "дата", "t",   "min",
                      "minute", "minutes", "мин",       "минуты",   "минут",  "s",    "sec", "secs",
                      "second", "seconds", "сек",       "секунды",  "секунд", "с"});
  if (HasWord(words, {"s", "sec", "secs", "second", "seconds", "сек", "секунды", "секунд", "с"})) {
    says.TimeUnit = TTimeUnit::Seconds;
  } else if (HasWord(words, {"min", "minute", "minutes", "мин", "минуты", "минут"})) {
    says.TimeUnit = TTimeUnit::Minutes;
  }
  // Both tests are needed. "Jar °F" has the word "°f", which a search for the whole word "f"
  // misses, while in "Jar F" there is no sign to find and the word decides.
  if (Contains(lower, {"°f", "ºf", "fahrenheit", "(f)", "[f]", "degf", "deg f", "_f"}) ||
      HasWord(words, {"f", "degf"})) {
    says.Unit = TTempUnit::Fahrenheit;
  } else if (Contains(lower, {"°c", "ºc", "celsius", "(c)", "[c]", "degc", "deg c", "_c"}) ||
             HasWord(words, {"c", "degc"})) {
    says.Unit = TTempUnit::Celsius;
  }
  return says;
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

// The slots of the fields a data line is read into.
constexpr std::size_t kTimeSlot = 0;
// The date slot stays unused in a log without a date column, and the autoclave slot likewise;
// FoundSlot then remains false for them.
constexpr std::size_t kDateSlot = 1;
constexpr std::size_t kAutoclaveSlot = 2;
constexpr std::size_t kFirstProbeSlot = 3;

// A content line copied out of the input with its line number. The copy is needed because these
// lines are gone over several times.
struct TLayoutLine {
  std::size_t Number = 0;
  std::string Text;
};

// Reads one log and is then spent, since Read moves the result out. It keeps references to the
// input and the options, which must outlive it.
class TReader {
 public:
  TReader(TLineInput& input, std::string_view name, const TReadOptions& options)
      : Input(input), Options(options), Name(EscapeControls(name)) {
    // Log.Name keeps the name as given, while the member Name is escaped once for use in messages.
    Log.Name = std::string(name);
  }

  TLog Read() {
    std::size_t lineCount = 0;
    // A first pass counts the lines so that the samples can be given their room at once. The count
    // takes in comments and the header too, so it is an upper bound. An input that cannot go back
    // skips this and Grow makes room step by step.
    if (Input.CanRewind()) {
      std::string_view line;
      while (Input.Next(line)) {
        ++lineCount;
      }
      Input.Rewind();
    }
    CollectLayoutLines();
    DecideLayout();
    Log.Samples.reserve(lineCount != 0 ? std::min(lineCount, kMaxSamples) : 1024);
    // The lines kept for the layout are samples too, apart from titles and header, which Process
    // passes over. They go first because times are checked in file order.
    for (const TLayoutLine& line : Layout) {
      Process(line.Number, line.Text);
    }
    if (HaveRest) {
      // The one line read past the layout's comes next, before the input is read on, or its sample
      // would be missing.
      Process(RestNumber, Rest);
      std::string_view line;
      while (Input.Next(line)) {
        Process(Input.Number, line);
      }
    }
    Finish();
    return std::move(Log);
  }

 private:
  std::string Where(std::size_t line) const {
    return line == 0 ? Name + ": " : Name + ":" + Num(line) + ": ";
  }

  // Ends the reading even with SkipBadLines. Faults of the layout, the options or the whole log
  // come straight here; faults of a single line go through Bad.
  [[noreturn]] void Fail(std::size_t line, const std::string& what,
                         TLogProblem problem = {}) const {
    throw ELogError(Where(line) + what, line, std::move(problem));
  }

  static TLogProblem Problem(TLogProblemKind kind, TColumnRole role = TColumnRole::Other,
                             std::size_t column = 0, std::string_view text = {}) {
    TLogProblem problem;
    problem.Kind = kind;
    problem.Role = role;
    problem.Column = column;
    problem.Text = std::string(text);
    return problem;
  }

  void CollectLayoutLines() {
    std::string_view line;
    while (Input.Next(line)) {
      if (Classify(line) != TLineKind::Content) {
        continue;
      }
      // The limit is tested after a content line has been read, so that line cannot be dropped:
      // the input may be unable to go back.
      if (Layout.size() == kLayoutLines) {
        // One line past the layout's, kept until they are read.
        Rest = std::string(line);
        RestNumber = Input.Number;
        HaveRest = true;
        return;
      }
      Layout.push_back({Input.Number, std::string(line)});
      LastLayoutNumber = Input.Number;
    }
  }

  // A column name given in the options can only be looked up in a header, so it settles that the
  // first line of the table is one, even where the line would read as data.
  bool NamesAColumn() const {
    const auto byName = [](const TColumnRef& ref) { return ref.Number == 0; };
    if (Options.Columns) {
      const TColumnChoice& columns = *Options.Columns;
      if (byName(columns.Time) || byName(columns.Jar) ||
          (columns.Autoclave && byName(*columns.Autoclave))) {
        return true;
      }
    }
    return std::any_of(Options.Probes.begin(), Options.Probes.end(), byName) ||
           (Options.Autoclave && byName(*Options.Autoclave));
  }

  // The separator, the title lines and the header.
  void DecideLayout() {
    if (Layout.empty()) {
      TLogProblem few = Problem(TLogProblemKind::TooFewSamples);
      few.Expected = kMinSamples;
      Fail(0, "no samples: a log needs at least " + FormatInt(kMinSamples), std::move(few));
    }
    if (Options.Columns && (!Options.Probes.empty() || Options.Autoclave)) {
      Fail(0, std::string("--columns excludes ") +
                  (Options.Probes.empty() ? "--autoclave" : "--probes") +
                  ": choose the columns one way");
    }
    // What the layout lines look like when split at one separator.
    struct TCandidate {
      char Separator;
      std::size_t Count = 0;  // of the last line
      std::size_t First = 0;  // the first line with that count
      std::size_t Agreeing = 0;
      bool Consistent = false;
    };
    std::array<TCandidate, 3> candidates = {{{';'}, {'\t'}, {','}}};
    for (TCandidate& c : candidates) {
      std::vector<std::size_t> counts;
      for (const TLayoutLine& line : Layout) {
        counts.push_back(CountFields(line.Text, c.Separator));
      }
      // The last line that splits at all (one with a quote that does not
      // close splits into none) gives the table's number of fields.
      c.Count = 0;
      for (std::size_t i = counts.size(); i-- > 0 && c.Count == 0;) {
        c.Count = counts[i];
      }
      // Lines ahead of First have another number of fields and may be titles; from First on, the
      // table should have Count throughout.
      c.First = static_cast<std::size_t>(std::find(counts.begin(), counts.end(), c.Count) -
                                         counts.begin());
      c.Agreeing = static_cast<std::size_t>(
          std::count(counts.begin() + static_cast<std::ptrdiff_t>(c.First), counts.end(), c.Count));
      // For "time;jar", "0;20,5" and "1;21,0" the semicolon gives 2, 2, 2 and is consistent from
      // the first line. The comma gives 1, 2, 2, so it is consistent too, from the second line.
      c.Consistent = c.Count >= 2 && c.Agreeing == counts.size() - c.First;
    }
    const TCandidate* chosen = nullptr;
    // The first consistent candidate wins, in the order semicolon, tab, comma. This is what keeps
    // a decimal comma from being taken as the separator in a log such as "0;20,5".
    for (const TCandidate& c : candidates) {
      if (c.Consistent) {
        chosen = &c;
        break;
      }
    }
    if (chosen == nullptr) {
      // Comes before the choice by majority, since a table that changes its separator halfway
      // would otherwise get a message about field counts on some later line.
      CheckMixedSeparators();
      for (const TCandidate& c : candidates) {
        // No separator fits all lines, so the one with the most agreeing lines is taken and the
        // odd lines are left for Process to report. On a tie the earlier candidate stays.
        if (c.Count >= 2 && (chosen == nullptr || c.Agreeing > chosen->Agreeing)) {
          chosen = &c;
        }
      }
    }
    if (chosen == nullptr) {
      // One field everywhere: the line's own separator names it in the message.
      const std::string& first = Layout.front().Text;
      chosen = &candidates[first.find(';') != std::string::npos    ? 0
                           : first.find('\t') != std::string::npos ? 1
                                                                   : 2];
      chosen = &*std::find_if(candidates.begin(), candidates.end(), [&](const TCandidate& c) {
        return c.Separator == chosen->Separator;
      });
    }
    // A count of 0 means that none of the layout lines could be split, so all of them have a
    // broken quote; the first is reported.
    if (chosen->Count == 0) {
      std::size_t broken = 0;
      SplitFields(
          Layout.front().Text, chosen->Separator, [](std::size_t, std::string_view, bool) {},
          &broken);
      Fail(Layout.front().Number, QuoteFault(broken),
           Problem(TLogProblemKind::OpenQuote, TColumnRole::Other, broken));
    }
    if (chosen->Count > kMaxFields) {
      TLogProblem many = Problem(TLogProblemKind::TooManyColumns);
      many.Count = chosen->Count;
      many.Expected = kMaxFields;
      Fail(Layout[chosen->First].Number,
           Fields(chosen->Count) + " (separator " + SeparatorName(chosen->Separator) +
               "): a log has at most " + Num(kMaxFields) + " columns",
           std::move(many));
    }
    Log.Separator = chosen->Separator;
    // With a comma between the fields, an unquoted comma cannot be a decimal symbol. A quoted
    // field such as "20,5" still may hold one, which is why the uses below add `quoted`.
    CommaDecimal = Log.Separator != ',';
    // A line ahead of the table is a title only when it does not look like
    // a sample that lacks a field: that one is the table's, and its error.
    std::size_t tableStart = 0;
    while (tableStart < chosen->First) {
      const std::string& text = Layout[tableStart].Text;
      TKind kind = TKind::Text;
      const std::size_t fields = SplitFields(
          text, Log.Separator, [&](std::size_t index, std::string_view field, bool quoted) {
            if (index == 0) {
              kind = KindOf(field, CommaDecimal || quoted);
            }
          });
      // Take "0;20" above lines of three fields: it starts with a number, so the table begins here
      // and the line is later reported for its field count rather than lost as a title.
      if (fields >= 2 && kind != TKind::Text && kind != TKind::Empty) {
        break;
      }
      if (fields >= 2 && Log.Separator == ',' && tableStart + 1 == chosen->First) {
        // "time,jar" over "0,20,5": the header of a table whose commas are
        // decimal symbols too, not a title.
        TLogProblem count = Problem(TLogProblemKind::FieldCount);
        count.Count = chosen->Count;
        count.Other = Layout[tableStart].Number;
        count.Expected = fields;
        count.CommaBoth = true;
        Fail(Layout[chosen->First].Number,
             Fields(chosen->Count) + " where line " + Num(Layout[tableStart].Number) + " has " +
                 Num(fields) + ": a comma cannot be both the separator and the decimal symbol",
             std::move(count));
      }
      ++tableStart;
    }
    LayoutCount = chosen->Count;
    Log.TitleLines = tableStart;
    const TLayoutLine& first = Layout[tableStart];

    // The kinds of the columns' data: what most of the lines after the
    // first hold, so that one bad field does not decide.
    std::vector<TKind> kinds(LayoutCount, TKind::Empty);
    // The first line may be a header, so it has no vote. It is used when it is the only line there
    // is.
    const std::size_t from = tableStart + 1 < Layout.size() ? tableStart + 1 : tableStart;
    {
      constexpr std::size_t kKinds = static_cast<std::size_t>(TKind::Text) + 1;
      std::vector<std::array<std::size_t, kKinds>> votes(LayoutCount);
      for (std::size_t i = from; i < Layout.size(); ++i) {
        SplitFields(
            Layout[i].Text, Log.Separator,
            [&](std::size_t index, std::string_view text, bool quoted) {
              // A line may have more fields than the table; the extra ones belong to no column and
              // are ignored.
              if (index < votes.size()) {
                ++votes[index][static_cast<std::size_t>(KindOf(text, CommaDecimal || quoted))];
              }
            });
      }
      for (std::size_t c = 0; c < LayoutCount; ++c) {
        // Text only where nothing else is: a few bad fields do not hide a
        // column of numbers.
        std::size_t best = 0;
        // Text and Empty are left out of this round. Two numbers against five texts make a column
        // of numbers, and its texts are then reported as bad fields. On a tie the kind that comes
        // first in TKind wins.
        for (std::size_t k = 1; k + 1 < kKinds; ++k) {
          if (votes[c][k] > best) {
            best = votes[c][k];
            kinds[c] = static_cast<TKind>(k);
          }
        }
        // Reached with `best` at 0, so the column holds nothing but text and blanks. With blanks
        // alone its kind stays Empty.
        for (std::size_t k = kKinds - 1; best == 0 && k < kKinds; ++k) {
          if (votes[c][k] > best) {
            best = votes[c][k];
            kinds[c] = static_cast<TKind>(k);
          }
        }
      }
    }
    bool header = NamesAColumn();
    if (!header) {
      bool readsAsData = false;
      bool any = false;
      SplitFields(first.Text, Log.Separator,
                  [&](std::size_t index, std::string_view text, bool quoted) {
                    // Columns of text or blanks say nothing about a header, since a name looks
                    // like their data.
                    if (index >= kinds.size() || kinds[index] == TKind::Empty ||
                        kinds[index] == TKind::Text) {
                      return;
                    }
                    any = true;
                    const TKind kind = KindOf(text, CommaDecimal || quoted);
                    readsAsData = readsAsData || kind == kinds[index];
                  });
      // One field that reads like the data below it is enough to make the line a sample: "0;--"
      // above numbers is a sample with a bad field, while "time;jar" has no number and is a
      // header.
      header = any && !readsAsData;
      // No column below holds values to compare with. The first of several such lines is taken as
      // the header.
      if (!any && from != tableStart) {
        header = true;
      }
    }
    std::vector<std::string> names;
    if (header) {
      Log.HeaderLine = first.Number;
      names = SplitAll(first.Text, Log.Separator);
      // Pads with empty names to the width of the table, so that indexing by column stays valid
      // for a shorter line.
      names.resize(LayoutCount);
      if (LayoutCount < 2) {
        Fail(Log.HeaderLine,
             "the header has only one column (separator " + SeparatorName(Log.Separator) +
                 "): a log needs a time and a jar temperature",
             Problem(TLogProblemKind::OneField));
      }
    }
    // The line that later messages point to as the measure for the number of fields.
    LayoutLine = header ? Log.HeaderLine : first.Number;
    // Title lines are passed over; so is the header.
    FirstTableLine = first.Number;
    ChooseRoles(names, kinds);
    DecideDateOrder();
  }

  // Returns quietly when the separators agree. For "0;20" followed by a line split with tabs, the
  // first line has two fields with its own separator and one with the tab, so it is reported
  // against the last line.
  void CheckMixedSeparators() const {
    const auto own = [](const std::string& text) {
      return text.find(';') != std::string::npos    ? ';'
             : text.find('\t') != std::string::npos ? '\t'
                                                    : ',';
    };
    const char last = own(Layout.back().Text);
    for (std::size_t i = Layout.size(); i-- > 0;) {
      const char mine = own(Layout[i].Text);
      // Both conditions are needed: a line that also splits with the last line's separator may
      // just hold the other character inside a field.
      if (mine != last && (mine != ',' || last != ',') && CountFields(Layout[i].Text, mine) >= 2 &&
          CountFields(Layout[i].Text, last) < 2) {
        TLogProblem mixed = Problem(TLogProblemKind::MixedSeparators);
        mixed.Text = std::string(1, mine);
        mixed.Previous = std::string(1, last);
        mixed.Other = Layout.back().Number;
        Fail(Layout[i].Number,
             "mixed separators: this line separates its fields with " + SeparatorName(mine) +
                 ", line " + Num(Layout.back().Number) + " with " + SeparatorName(last) +
                 ": a log uses one separator",
             std::move(mixed));
      }
    }
  }

  // Turns a reference into a column number counted from 1. A number is checked against the width
  // of the table and a name against the header; both raise an error when nothing fits, so the
  // result is never 0.
  std::size_t Resolve(const TColumnRef& ref, const std::vector<std::string>& names,
                      const std::string& what, const char* option) const {
    if (ref.Number > 0) {
      if (ref.Number > LayoutCount) {
        Fail(LayoutLine, std::string(option) + ": the " + what + " column " + Num(ref.Number) +
                             " is not in the " + (Log.HeaderLine != 0 ? "header" : "table") +
                             ", which has " + Fields(LayoutCount));
      }
      return ref.Number;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == ref.Name) {
        // A name that stands in the header twice could mean either column, so it is refused
        // instead of taking the first.
        if (found != 0) {
          Fail(Log.HeaderLine, std::string(option) + ": " + QuoteInput(ref.Name) +
                                   " names two columns of the header, " + Num(found) + " and " +
                                   Num(i + 1));
        }
        found = i + 1;
      }
    }
    if (found == 0) {
      Fail(Log.HeaderLine,
           std::string(option) + ": no column of the header is named " + QuoteInput(ref.Name));
    }
    return found;
  }

  // Settles what each column is, then the units, and last the slots through which Process picks
  // its fields. Column numbers kept in Log count from 1, with 0 for "none", while `c` in the loops
  // over names and kinds counts from 0.
  void ChooseRoles(const std::vector<std::string>& names, const std::vector<TKind>& kinds) {
    const bool header = !names.empty();
    std::vector<TNameSays> says(LayoutCount);
    Log.Columns.resize(LayoutCount);
    for (std::size_t c = 0; c < LayoutCount; ++c) {
      Log.Columns[c].Number = c + 1;
      if (header) {
        Log.Columns[c].Name = names[c];
        says[c] = ReadName(names[c]);
      }
    }
    const auto timeAt = [&](std::size_t c) {
      // A date column with a clock column after it make the time together,
      // whichever of the two was named.
      if (kinds[c] == TKind::Date && c + 1 < LayoutCount && kinds[c + 1] == TKind::Clock) {
        Log.DateColumn = c + 1;
        Log.TimeColumn = c + 2;
      } else if (kinds[c] == TKind::Clock && c > 0 && kinds[c - 1] == TKind::Date) {
        Log.DateColumn = c;
        Log.TimeColumn = c + 1;
      } else {
        Log.TimeColumn = c + 1;
      }
    };
    std::vector<std::size_t> probes;
    if (Options.Columns) {
      const TColumnChoice& columns = *Options.Columns;
      const std::size_t time = Resolve(columns.Time, names, "time", "--columns");
      const std::size_t jar = Resolve(columns.Jar, names, "jar temperature", "--columns");
      const std::size_t autoclave =
          columns.Autoclave
              ? Resolve(*columns.Autoclave, names, "autoclave temperature", "--columns")
              : 0;
      const std::array<std::pair<std::size_t, const char*>, 3> chosen = {
          {{time, "time"}, {jar, "jar temperature"}, {autoclave, "autoclave temperature"}}};
      for (std::size_t a = 0; a < chosen.size(); ++a) {
        for (std::size_t b = a + 1; b < chosen.size(); ++b) {
          // ParseColumnsOption compared the references as text; here a number and a name that lead
          // to the same column meet. An autoclave of 0 means none was given and is not compared.
          if (chosen[a].first != 0 && chosen[a].first == chosen[b].first) {
            Fail(Log.HeaderLine, std::string("--columns: the ") + chosen[a].second + " and the " +
                                     chosen[b].second + " are both column " + Num(chosen[a].first));
          }
        }
      }
      timeAt(time - 1);
      // timeAt may have joined a neighbouring column to the time that was asked for as a
      // temperature. The explicit choice wins: the pair is given up and the time is the named
      // column alone.
      if (Log.DateColumn != 0 && (Log.TimeColumn == jar || Log.TimeColumn == autoclave ||
                                  Log.DateColumn == jar || Log.DateColumn == autoclave)) {
        Log.DateColumn = 0;
        Log.TimeColumn = time;
      }
      probes.push_back(jar);
      Log.AutoclaveColumn = autoclave;
    } else {
      // The time: the first column of clock times or dates, else of numbers
      // whose name says time, else the first of numbers.
      std::size_t time = kNone;
      if (Options.Time) {
        time = Resolve(*Options.Time, names, "time", "the time column") - 1;
      } else if (!header) {
        // Without names there is nothing to go by but the position.
        time = 0;
      } else {
        // Clock times come first because their form alone gives them away. A date counts if a
        // clock column follows it; timeAt then joins the two.
        for (std::size_t c = 0; c < LayoutCount && time == kNone; ++c) {
          if (!says[c].Counter && !says[c].NotTemperature &&
              (kinds[c] == TKind::Clock || kinds[c] == TKind::DateTime ||
               (kinds[c] == TKind::Date && c + 1 < LayoutCount && kinds[c + 1] == TKind::Clock))) {
            time = c;
          }
        }
        for (std::size_t c = 0; c < LayoutCount && time == kNone; ++c) {
          if (says[c].TimeLike && !says[c].Counter && kinds[c] == TKind::Number) {
            time = c;
          }
        }
        // The last resort looks at names and not at kinds: the first column that is no counter, no
        // other measure and not the autoclave.
        for (std::size_t c = 0; c < LayoutCount && time == kNone; ++c) {
          if (!says[c].Counter && !says[c].NotTemperature && !says[c].Autoclave) {
            time = c;
          }
        }
        if (time == kNone) {
          Fail(Log.HeaderLine, "no column of the header can be the time: give --columns",
               Problem(TLogProblemKind::NoTimeColumn));
        }
      }
      timeAt(time);
      std::vector<std::size_t> givenProbes;
      for (const TColumnRef& ref : Options.Probes) {
        givenProbes.push_back(Resolve(ref, names, "probe", "--probes"));
      }
      const std::size_t givenAutoclave =
          Options.Autoclave ? Resolve(*Options.Autoclave, names, "autoclave", "--autoclave") : 0;
      for (std::size_t c = 1; c <= LayoutCount; ++c) {
        if (c == Log.TimeColumn || c == Log.DateColumn) {
          // An option that asks for the time column as a temperature is an error; left alone, the
          // request would be dropped without a word.
          if (std::find(givenProbes.begin(), givenProbes.end(), c) != givenProbes.end() ||
              c == givenAutoclave) {
            Fail(LayoutLine, "column " + Num(c) + " is the log's time, not a temperature");
          }
          continue;
        }
        // With --probes the list is final: no column is added by its name, not even an autoclave.
        // The probes end up in the order of the columns, whatever the order in the option, and one
        // given twice through number and name counts once.
        if (!givenProbes.empty()) {
          if (std::find(givenProbes.begin(), givenProbes.end(), c) != givenProbes.end()) {
            if (c == givenAutoclave) {
              Fail(LayoutLine, "column " + Num(c) + " is given both with --probes and --autoclave");
            }
            probes.push_back(c);
          }
          continue;
        }
        if (c == givenAutoclave) {
          continue;
        }
        const TNameSays& s = says[c - 1];
        // This filter needs a header. Without one, every column beside the time and a given
        // autoclave becomes a probe, whatever it holds.
        if (header && (s.Counter || s.NotTemperature || kinds[c - 1] != TKind::Number)) {
          continue;
        }
        // The first column named like an autoclave takes the role. A second one, or any such
        // column when --autoclave chose another, falls through and becomes a probe.
        if (header && s.Autoclave && givenAutoclave == 0 && Log.AutoclaveColumn == 0) {
          Log.AutoclaveColumn = c;
          continue;
        }
        probes.push_back(c);
      }
      if (givenAutoclave != 0) {
        Log.AutoclaveColumn = givenAutoclave;
      }
      // An autoclave log read on its own has no need of a jar column, provided its autoclave
      // column is already known.
      if (probes.empty() && !(Options.AutoclaveOnly && Log.AutoclaveColumn != 0)) {
        Fail(LayoutLine,
             LayoutCount < 2 ? "only one field (separator " + SeparatorName(Log.Separator) +
                                   "): a time and a jar temperature are needed"
                             : std::string("no column holds a jar temperature") +
                                   (header ? "" : "") + ": give --probes",
             Problem(LayoutCount < 2 ? TLogProblemKind::OneField : TLogProblemKind::NoProbeColumn));
      }
    }
    if (Options.AutoclaveOnly) {
      // The autoclave's log alone: its column is the one temperature read,
      // as the samples' autoclave and jar both.
      if (Log.AutoclaveColumn == 0 && !probes.empty()) {
        Log.AutoclaveColumn = probes.front();
      }
      if (Log.AutoclaveColumn == 0) {
        Fail(LayoutLine, "no column holds the autoclave's temperature: give --autoclave",
             Problem(TLogProblemKind::NoAutoclaveColumn));
      }
      // From here the one column is the single probe. Its value goes through the probe slot, and
      // ReadLine copies it into the autoclave field of the sample.
      probes = {Log.AutoclaveColumn};
      AutoclaveIsProbe = true;
    }
    Log.ProbeColumns = probes;
    Log.JarColumn = probes.front();

    // The roles and notes of every column.
    for (std::size_t c = 1; c <= LayoutCount; ++c) {
      TLogColumn& column = Log.Columns[c - 1];
      const TNameSays& s = says[c - 1];
      if (c == Log.TimeColumn) {
        column.Role = TColumnRole::Time;
      } else if (c == Log.DateColumn) {
        column.Role = TColumnRole::Date;
      } else if (c == Log.AutoclaveColumn) {
        column.Role = TColumnRole::Autoclave;
      } else if (std::find(probes.begin(), probes.end(), c) != probes.end()) {
        column.Role = TColumnRole::Probe;
      } else {
        column.Role = TColumnRole::Other;
        // The reason given by the name comes first, then the kind of the data; "not chosen" is
        // left for a column of numbers that the options passed over.
        column.Note = !s.Why.empty()                  ? s.Why
                      : kinds[c - 1] != TKind::Number ? std::string("not numbers")
                                                      : std::string("not chosen");
      }
    }

    // The time unit of numbers, and the unit of the temperatures.
    const std::optional<TTimeUnit> named =
        header ? says[Log.TimeColumn - 1].TimeUnit : std::optional<TTimeUnit>();
    Log.TimeUnitFromHeader = named.has_value();
    // The option wins over the header, and minutes are assumed when neither says anything. UseForm
    // resets this to minutes when the times turn out not to be plain numbers.
    Log.TimeUnit = Options.TimeUnit.value_or(named.value_or(TTimeUnit::Minutes));
    std::optional<TTempUnit> headerUnit;
    std::size_t headerUnitColumn = 0;
    for (std::size_t c = 1; c <= LayoutCount; ++c) {
      const TColumnRole role = Log.Columns[c - 1].Role;
      // Units in the names of unused columns do not count, so a °F column that was not chosen
      // cannot clash with a °C probe.
      if ((role != TColumnRole::Probe && role != TColumnRole::Autoclave) || !says[c - 1].Unit) {
        continue;
      }
      const TTempUnit unit = *says[c - 1].Unit;
      Log.Columns[c - 1].Note = std::string(UnitSymbol(unit)) + " by its header";
      if (headerUnit && *headerUnit != unit) {
        TLogProblem units =
            Problem(TLogProblemKind::UnitsDisagree, TColumnRole::Other, headerUnitColumn);
        units.Other = c;
        units.Unit = *headerUnit;
        Fail(Log.HeaderLine,
             "column " + Num(headerUnitColumn) + " is in " + std::string(UnitSymbol(*headerUnit)) +
                 " and column " + Num(c) + " in " + std::string(UnitSymbol(unit)) +
                 " by their names: give --probes and --autoclave of one unit",
             std::move(units));
      }
      headerUnit = unit;
      headerUnitColumn = c;
    }
    // The option may fill in a unit that the header leaves open, but not contradict one it states:
    // reading 250 °F as 250 °C would pass the range check and give a false log.
    if (Options.Unit && headerUnit && *Options.Unit != *headerUnit) {
      TLogProblem unit =
          Problem(TLogProblemKind::UnitAgainstHeader, TColumnRole::Other, headerUnitColumn);
      unit.Unit = *headerUnit;
      Fail(Log.HeaderLine,
           "--unit: column " + Num(headerUnitColumn) + " is in " +
               std::string(UnitSymbol(*headerUnit)) + " by its name, not in " +
               std::string(UnitSymbol(*Options.Unit)),
           std::move(unit));
    }
    Log.Unit = Options.Unit.value_or(headerUnit.value_or(TTempUnit::Celsius));

    // The slot of each column.
    Slots.assign(LayoutCount, kNone);
    Slots[Log.TimeColumn - 1] = kTimeSlot;
    if (Log.DateColumn != 0) {
      Slots[Log.DateColumn - 1] = kDateSlot;
    }
    if (Log.AutoclaveColumn != 0 && !AutoclaveIsProbe) {
      // Skipped when the autoclave is read as the probe: one column can have one slot, and the
      // loop below assigns it.
      Slots[Log.AutoclaveColumn - 1] = kAutoclaveSlot;
    }
    for (std::size_t k = 0; k < probes.size(); ++k) {
      Slots[probes[k] - 1] = kFirstProbeSlot + k;
    }
    // Sized once here and reused for each line, so that splitting a line needs no new memory for
    // them.
    Picked.assign(kFirstProbeSlot + probes.size(), {});
    Quoted.assign(Picked.size(), false);
    FoundSlot.assign(Picked.size(), false);
  }

  // The order of the dates: as given, else the export's convention by the
  // dates' separator ("." day first, "/" month first), unless the dates of
  // the first lines read only the other way.
  void DecideDateOrder() {
    std::vector<std::string> dates;
    for (const TLayoutLine& line : Layout) {
      // Works on the layout lines alone, without titles and header. Later dates are held to the
      // order found here.
      if (line.Number < FirstTableLine || line.Number == Log.HeaderLine) {
        continue;
      }
      std::string_view text;
      const std::size_t column = Log.DateColumn != 0 ? Log.DateColumn : Log.TimeColumn;
      SplitFields(line.Text, Log.Separator, [&](std::size_t index, std::string_view field, bool) {
        if (index + 1 == column) {
          text = field;
        }
      });
      // Date and time share one field, so the date is what stands before the space or the "T":
      // "2024-05-01T10:00" gives "2024-05-01". A plain number or clock time has neither and is
      // passed over.
      if (Log.DateColumn == 0) {
        const std::size_t split = text.find_first_of(" T");
        if (split == std::string_view::npos) {
          continue;
        }
        text = text.substr(0, split);
      }
      std::int64_t days = 0;
      if (ReadsAsDate(text, days)) {
        dates.emplace_back(text);
      }
    }
    // No dates means no order to decide: DateOrder stays empty.
    if (dates.empty()) {
      return;
    }
    if (Options.DateOrder) {
      Log.DateOrder = *Options.DateOrder;
      return;
    }
    char separator = 0;
    std::int64_t days = 0;
    // This call is made for `separator`; the day count it yields is not used. The second order is
    // tried only if the first does not read.
    ReadDate(dates.front(), TDateOrder::DMY, days, separator) ||
        ReadDate(dates.front(), TDateOrder::MDY, days, separator);
    const TDateOrder usual = separator == '/' ? TDateOrder::MDY : TDateOrder::DMY;
    const TDateOrder other = usual == TDateOrder::MDY ? TDateOrder::DMY : TDateOrder::MDY;
    const auto readsAll = [&](TDateOrder order) {
      return std::all_of(dates.begin(), dates.end(), [order](const std::string& d) {
        std::int64_t out = 0;
        return ReadDate(d, order, out);
      });
    };
    const bool yearFirst = dates.front().size() > 4 && dates.front()[4] < '0';
    if (yearFirst) {
      Log.DateOrder = TDateOrder::YMD;
      return;
    }
    const bool usualReads = readsAll(usual);
    const bool otherReads = readsAll(other);
    // With "25/04/2024" the slash suggests the month first, but 25 is no month, so the day-first
    // order is taken. If neither order reads all the dates, the usual one stays and the lines that
    // do not fit are reported one by one.
    Log.DateOrder = usualReads || !otherReads ? usual : other;
    // "03/04/2024" reads both ways, so the order is a convention and not a finding. The flag tells
    // the caller so.
    Log.DateOrderAssumed = usualReads && otherReads;
  }

  // A line that cannot be read: an error, or skipped and recorded.
  void Bad(std::size_t line, const std::string& what, TLogProblem problem = {}) {
    // With SkipBadLines this returns, so whoever calls it must drop the line itself, as ReadLine
    // does by returning at once.
    if (!Options.SkipBadLines) {
      Fail(line, what, std::move(problem));
    }
    ++Log.SkippedCount;
    // The list stops growing at kSkippedListed while the count goes on, so a long broken file
    // cannot fill the memory with messages.
    if (Log.Skipped.size() < kSkippedListed) {
      Log.Skipped.push_back({line, Where(line) + what});
    }
  }

  static std::string Role(const char* role, std::size_t column) {
    return std::string(role) + " (column " + Num(column) + "): ";
  }

  // A time that does not come after the last sample's.
  TLogProblem NotAfter(std::size_t column, std::string_view text) const {
    TLogProblem problem = Problem(TLogProblemKind::NotAfter, TColumnRole::Time, column, text);
    problem.Previous = PreviousText;
    problem.Other = PreviousLine;
    return problem;
  }

  void Process(std::size_t number, std::string_view line) {
    // Line numbers decide what is passed over, not contents, so a later line that repeats the
    // header is read as data and reported.
    if (number < FirstTableLine || number == Log.HeaderLine ||
        Classify(line) != TLineKind::Content) {
      return;
    }
    // Picked and Quoted keep the values of the line before; FoundSlot is what says whether they
    // belong to this one. The views in Picked point into `line` and are of no use once it is gone.
    std::fill(FoundSlot.begin(), FoundSlot.end(), false);
    std::size_t broken = 0;
    const std::size_t count = SplitFields(
        line, Log.Separator,
        [&](std::size_t index, std::string_view text, bool quoted) {
          if (index < Slots.size() && Slots[index] != kNone) {
            Picked[Slots[index]] = text;
            Quoted[Slots[index]] = quoted;
            FoundSlot[Slots[index]] = true;
          }
        },
        &broken);
    if (count == 0) {
      Bad(number, QuoteFault(broken),
          Problem(TLogProblemKind::OpenQuote, TColumnRole::Other, broken));
      return;
    }
    if (LayoutCount < 2 && !Options.Columns) {
      Bad(number,
          "only one field (separator " + SeparatorName(Log.Separator) +
              "): a time and a jar temperature are needed",
          Problem(TLogProblemKind::OneField));
      return;
    }
    // With --columns the number of fields may vary from line to line, as long as the chosen ones
    // are there; a missing one is caught when its slot is read.
    if (count != LayoutCount && !Options.Columns) {
      TLogProblem fields = Problem(TLogProblemKind::FieldCount);
      fields.Count = count;
      fields.Expected = LayoutCount;
      fields.Other = LayoutLine;
      // A comma-separated line that is too long points to decimal commas: "0,20,5" has three
      // fields where two were meant. The message then names that cause.
      fields.CommaBoth = Log.Separator == ',' && count > LayoutCount;
      Bad(number,
          Fields(count) + " where " +
              (LayoutLine == Log.HeaderLine ? std::string("the header (line ")
                                            : std::string("line ")) +
              Num(LayoutLine) + (LayoutLine == Log.HeaderLine ? ") has " : " has ") +
              Num(LayoutCount) +
              (Log.Separator == ',' && count > LayoutCount
                   ? ": a comma cannot be both the separator and the decimal symbol"
                   : ": give --columns to choose the columns"),
          std::move(fields));
      return;
    }
    ReadLine(number, count);
  }

  // Reads a temperature field in the log's unit; false after Bad().
  bool Temperature(std::size_t number, std::size_t slot, const char* role, TColumnRole kind,
                   std::size_t column, std::size_t count, double& out) {
    // Happens with --columns, where a shorter line gets this far. A field that is there but blank
    // is a different fault and has its own message.
    if (!FoundSlot[slot]) {
      TLogProblem missing = Problem(TLogProblemKind::Missing, kind, column);
      missing.Count = count;
      Bad(number, Role(role, column) + "missing, the line has " + Fields(count),
          std::move(missing));
      return false;
    }
    const std::string_view text = Picked[slot];
    if (text.empty()) {
      Bad(number, Role(role, column) + "empty", Problem(TLogProblemKind::Empty, kind, column));
      return false;
    }
    const bool comma = CommaDecimal || Quoted[slot];
    bool huge = false;  // beyond the double range, so outside the temperatures too
    if (!ReadLogNumber(text, comma, out)) {
      huge = IsLogNumberOutOfRange(text, comma);
      if (!huge) {
        Bad(number, Role(role, column) + QuoteInput(text) + " is not a number",
            Problem(TLogProblemKind::NotANumber, kind, column, text));
        return false;
      }
    }
    const TTempUnit unit = Log.Unit;
    // `huge` is tested first because `out` holds no reading in that case. The limits are in the
    // log's unit, so the text is compared before any conversion.
    if (huge || !(out >= MinLogTemp(unit) && out <= MaxLogTemp(unit))) {
      TLogProblem range = Problem(TLogProblemKind::OutOfRange, kind, column, text);
      range.Low = MinLogTemp(unit);
      range.High = MaxLogTemp(unit);
      range.Unit = unit;
      Bad(number,
          Role(role, column) + QuoteInput(text) + " is outside " +
              FormatInt(static_cast<std::int64_t>(MinLogTemp(unit))) + " to " +
              FormatInt(static_cast<std::int64_t>(MaxLogTemp(unit))) + " " +
              std::string(UnitSymbol(unit)),
          std::move(range));
      return false;
    }
    return true;
  }

  // DMY stands in when no dates were found among the layout lines.
  TDateOrder Order() const noexcept { return Log.DateOrder.value_or(TDateOrder::DMY); }

  // Reads the time text in the log's form (deciding the form on the first
  // readable time); false when it is not of that form.
  bool TimeValue(std::string_view text, bool comma, std::size_t number, double& numberOut,
                 std::int64_t& microsOut) {
    // The first time that reads fixes the form for the whole log, even if its line is refused
    // afterwards for another field. A number is tried before a clock and a clock before a date
    // with time.
    if (!Form) {
      // With a date column of its own, the time field must be a clock time; ReadLine adds the
      // date.
      if (Log.DateColumn != 0 && ReadClock(text, microsOut)) {
        Form = TTimeForm::DateTime;
      } else if (Log.DateColumn == 0 && ReadLogNumber(text, comma, numberOut)) {
        Form = TTimeForm::Number;
      } else if (Log.DateColumn == 0 && ReadClock(text, microsOut)) {
        Form = TTimeForm::Clock;
      } else if (Log.DateColumn == 0 && ReadDateTime(text, Order(), microsOut)) {
        Form = TTimeForm::DateTime;
      } else {
        return false;
      }
      Log.TimeForm = *Form;
      // Runs once, right after the form is fixed, so that a wrong --start or --time-unit is
      // reported before the first sample is stored.
      UseForm(number);
      return true;
    }
    // The form is DateTime here, but the field itself holds just the clock part.
    if (Log.DateColumn != 0) {
      return ReadClock(text, microsOut);
    }
    switch (*Form) {
      case TTimeForm::Number:
        return ReadLogNumber(text, comma, numberOut);
      case TTimeForm::Clock:
        return ReadClock(text, microsOut);
      case TTimeForm::DateTime:
        return ReadDateTime(text, Order(), microsOut);
    }
    return false;
  }

  // The options that depend on the time form, checked once it is known.
  void UseForm(std::size_t number) {
    // Raised through Fail and not Bad: the option contradicts the whole log, so skipping the line
    // would not help.
    if (*Form != TTimeForm::Number && Options.TimeUnit == TTimeUnit::Seconds) {
      Fail(number, std::string("--time-unit: the times are ") +
                       (*Form == TTimeForm::Clock ? "clock times" : "dates and times") +
                       ", not numbers of seconds");
    }
    if (*Form != TTimeForm::Number) {
      Log.TimeUnit = TTimeUnit::Minutes;
    }
    if (!Options.Start) {
      return;
    }
    const std::string_view start = TrimField(*Options.Start, false);
    bool fits = false;
    // Puts the start on the same scale as the log's times, into StartNumber or StartMicros. A date
    // is read in the order already found for the log, which is why DecideDateOrder has to come
    // first.
    switch (*Form) {
      case TTimeForm::Number:
        fits = ReadLogNumber(start, true, StartNumber);
        break;
      case TTimeForm::Clock:
        fits = ReadClock(start, StartMicros);
        break;
      case TTimeForm::DateTime:
        fits = ReadDateTime(start, Order(), StartMicros);
        break;
    }
    if (!fits) {
      Fail(number, "--start: " + QuoteInput(*Options.Start) + " is not " + FormName(*Form) +
                       " like the log's times");
    }
  }

  static std::string Real(double value) {
    // Inside this class the name hides the free Real of LogMessages.h, which asks for 15 digits
    // instead of 6. From a million up the value is written as a whole number: 1234567.8 gives
    // 1234568.
    return std::fabs(value) >= 1e6 ? FormatInt(static_cast<std::int64_t>(std::llround(value)))
                                   : jarheat::text::FormatGeneral(value, 6, ".");
  }

  // Called for the first sample only. `minutesBefore` is the time from switch-on to that sample; 0
  // is allowed, as is kMaxStep itself.
  void CheckStart(std::size_t number, std::string_view timeText, double minutesBefore) {
    if (minutesBefore < 0.0) {
      Fail(number, "--start: " + QuoteInput(*Options.Start) + " is after the first sample (" +
                       QuoteInput(timeText) + "): the switch-on comes before the log's samples");
    }
    if (minutesBefore > kMaxStep) {
      Fail(number, "--start: " + QuoteInput(*Options.Start) + " is " + Real(minutesBefore) +
                       " minutes before the first sample (" + QuoteInput(timeText) +
                       "), more than " + Real(kMaxStep) + ": the log must start with the run");
    }
  }

  // Reads time, date, minute and temperatures in that order and returns at the first fault.
  // Nothing that later lines are compared with is changed until the whole line has proved good;
  // until then the new values wait in the Candidate fields.
  void ReadLine(std::size_t number, std::size_t count) {
    const std::size_t timeColumn = Log.TimeColumn;
    if (!FoundSlot[kTimeSlot]) {
      TLogProblem missing = Problem(TLogProblemKind::Missing, TColumnRole::Time, timeColumn);
      missing.Count = count;
      Bad(number, Role("time", timeColumn) + "missing, the line has " + Fields(count),
          std::move(missing));
      return;
    }
    const std::string_view timeText = Picked[kTimeSlot];
    double timeNumber = 0.0;
    std::int64_t micros = 0;
    if (timeText.empty()) {
      Bad(number, Role("time", timeColumn) + "empty",
          Problem(TLogProblemKind::Empty, TColumnRole::Time, timeColumn));
      return;
    }
    if (!TimeValue(timeText, CommaDecimal || Quoted[kTimeSlot], number, timeNumber, micros)) {
      TLogProblem notTime =
          Problem(TLogProblemKind::NotATime, TColumnRole::Time, timeColumn, timeText);
      notTime.Other = Form ? FormLine : 0;
      Bad(number,
          Role("time", timeColumn) + QuoteInput(timeText) + " is not " +
              (Form ? std::string(Log.DateColumn != 0 ? FormName(TTimeForm::Clock)
                                                      : FormName(*Form)) +
                          " like line " + Num(FormLine)
                    : std::string("a time: ") + std::string(kAnyTime)),
          std::move(notTime));
      return;
    }
    if (Log.DateColumn != 0) {
      std::int64_t days = 0;
      const std::string_view dateText = Picked[kDateSlot];
      if (!FoundSlot[kDateSlot] || !ReadDate(dateText, Order(), days)) {
        TLogProblem notDate =
            Problem(TLogProblemKind::NotADate, TColumnRole::Date, Log.DateColumn, dateText);
        // Before any date has been read there is no earlier line to refer to, so the message names
        // the line itself.
        notDate.Other = FormLine == 0 ? number : FormLine;
        Bad(number,
            Role("date", Log.DateColumn) + QuoteInput(dateText) + " is not a date in the " +
                std::string(DateOrderName(Order())) + " order like line " +
                Num(FormLine == 0 ? number : FormLine),
            std::move(notDate));
        return;
      }
      // `micros` was the time of day; with the days added it is a point on one continuous scale,
      // so midnight needs no special care here.
      micros += days * kMicrosPerDay;
    }
    if (FormLine == 0) {
      FormLine = number;
    }

    // The time from switch-on, and whether it comes after the last sample's.
    double minute = 0.0;
    // Asks for stored samples, not for line numbers: if the first data line was skipped, the next
    // good one takes its place as the first.
    const bool first = Log.Samples.empty();
    if (*Form == TTimeForm::Number) {
      // Equal times are refused along with earlier ones, so minutes rise strictly from sample to
      // sample.
      if (!first && !(timeNumber > PreviousNumber)) {
        Bad(number,
            Role("time", timeColumn) + QuoteInput(timeText) + " is not after " +
                QuoteInput(PreviousText) + " on line " + Num(PreviousLine),
            NotAfter(timeColumn, timeText));
        return;
      }
      const double divisor = Log.TimeUnit == TTimeUnit::Seconds ? 60.0 : 1.0;
      if (first && Options.Start) {
        CheckStart(number, timeText, (timeNumber - StartNumber) / divisor);
      }
      // In seconds, 90 with a start of 30 gives 1.5 - 0.5 = 1 minute. Without --start a log of
      // numbers keeps its own zero: a first time of 5 stays minute 5.
      minute = timeNumber / divisor - (Options.Start ? StartNumber / divisor : 0.0);
    } else {
      std::int64_t absolute = micros;
      if (*Form == TTimeForm::Clock) {
        std::int64_t day = Day;
        if (first) {
          // A start later on the clock than the first sample is taken to lie on the evening
          // before: from 23:50 to 00:05 is 1440 + 5 - 1430 = 15 minutes.
          day = Options.Start && micros < StartMicros ? 1 : 0;
          if (Options.Start) {
            // A clock start half a day or more "before" is after the first
            // sample on the same day.
            double before = static_cast<double>(day * kMicrosPerDay + micros - StartMicros) /
                            static_cast<double>(kMicrosPerMinute);
            // With a start of 10:10 and a first sample at 10:00 the sum gives 1430 minutes. Less a
            // day it is -10, and CheckStart reports a start after the first sample.
            if (before >= 720.0) {
              before -= 1440.0;
            }
            CheckStart(number, timeText, before);
          }
        } else if (micros < PreviousMicros) {
          // Past midnight, when that is a step a log takes.
          const double step = static_cast<double>(micros + kMicrosPerDay - PreviousMicros) /
                              static_cast<double>(kMicrosPerMinute);
          // Compared by time of day alone: 23:59 followed by 00:01 is a step of 2 minutes into the
          // next day. 10:05 followed by 10:00 would be a step of 1435 and is refused as a clock
          // that ran back.
          if (step > kMaxStep) {
            TLogProblem back = NotAfter(timeColumn, timeText);
            back.Kind = TLogProblemKind::ClockBack;
            back.Value = step;
            back.Limit = kMaxStep;
            Bad(number,
                Role("time", timeColumn) + QuoteInput(timeText) + " is earlier than " +
                    QuoteInput(PreviousText) + " on line " + Num(PreviousLine) +
                    ": on the next day it would be a step of " + Real(step) +
                    " minutes, more than " + Real(kMaxStep),
                std::move(back));
            return;
          }
          ++day;
        } else if (micros == PreviousMicros) {
          TLogProblem same = NotAfter(timeColumn, timeText);
          same.Kind = TLogProblemKind::SameClock;
          Bad(number,
              Role("time", timeColumn) + QuoteInput(timeText) +
                  " is the same clock time as on line " + Num(PreviousLine),
              std::move(same));
          return;
        }
        CandidateDay = day;
        // The days counted so far turn the clock time into a scale that keeps rising: 00:01 on day
        // 1 is minute 1441.
        absolute = day * kMicrosPerDay + micros;
      } else if (!first && !(absolute > PreviousAbsolute)) {
        Bad(number,
            Role("time", timeColumn) + QuoteInput(timeText) + " is not after " +
                QuoteInput(PreviousText) + " on line " + Num(PreviousLine),
            NotAfter(timeColumn, timeText));
        return;
      } else if (first && Options.Start) {
        CheckStart(
            number, timeText,
            static_cast<double>(absolute - StartMicros) / static_cast<double>(kMicrosPerMinute));
      }
      // The zero of the minutes: the switch-on if given, else the first sample, which then gets
      // minute 0. Later samples reuse the Origin stored with the first good one.
      CandidateOrigin = Options.Start ? StartMicros : first ? absolute : Origin;
      minute =
          static_cast<double>(absolute - CandidateOrigin) / static_cast<double>(kMicrosPerMinute);
      CandidateMicros = micros;
      CandidateAbsolute = absolute;
    }
    // Written as a negation so that a value that is not a number fails too.
    if (!(std::fabs(minute) <= kMaxAbsMinute)) {
      TLogProblem far = Problem(TLogProblemKind::TooFar, TColumnRole::Time, timeColumn, timeText);
      far.Limit = kMaxAbsMinute;
      Bad(number,
          Role("time", timeColumn) + QuoteInput(timeText) + " is more than " +
              FormatInt(static_cast<std::int64_t>(kMaxAbsMinute)) + " minutes from the switch-on",
          std::move(far));
      return;
    }

    const std::size_t probes = Log.ProbeColumns.size();
    ProbeRow.resize(probes);
    for (std::size_t k = 0; k < probes; ++k) {
      // One bad probe drops the whole line, so that each stored row has a value for every probe.
      if (!Temperature(number, kFirstProbeSlot + k, "jar temperature",
                       AutoclaveIsProbe ? TColumnRole::Autoclave : TColumnRole::Probe,
                       Log.ProbeColumns[k], count, ProbeRow[k])) {
        return;
      }
    }
    double autoclave = 0.0;
    if (AutoclaveIsProbe) {
      autoclave = ProbeRow[0];
    } else if (Log.HasAutoclave() &&
               !Temperature(number, kAutoclaveSlot, "autoclave temperature", TColumnRole::Autoclave,
                            Log.AutoclaveColumn, count, autoclave)) {
      return;
    }
    // The limit itself is allowed; one sample more ends the reading even with SkipBadLines,
    // because a log cut short would pass for a whole one.
    if (Log.Samples.size() == kMaxSamples) {
      TLogProblem many = Problem(TLogProblemKind::TooManySamples);
      many.Expected = kMaxSamples;
      Fail(number, "more than " + FormatInt(static_cast<std::int64_t>(kMaxSamples)) + " samples",
           std::move(many));
    }

    // The sample is good: it becomes the one later times are compared with.
    if (*Form == TTimeForm::Number) {
      PreviousNumber = timeNumber;
    } else {
      // Taken over only now. Had a skipped line just after midnight already raised Day, the next
      // line would still compare with 23:59, count midnight again and land a day late.
      PreviousMicros = CandidateMicros;
      PreviousAbsolute = CandidateAbsolute;
      Day = CandidateDay;
      Origin = CandidateOrigin;
    }
    PreviousText.assign(timeText);
    PreviousLine = number;
    const TTempUnit unit = Log.Unit;
    // Must run before the push, which would otherwise let the vector pick its own growth.
    Grow();
    const double jar = ProbeRow[0];
    // Without an autoclave column the field is 0.0, a filler and no reading. The line number stays
    // with the sample so that later checks can name it.
    Log.Samples.push_back({minute, ToCelsius(jar, unit),
                           Log.HasAutoclave() ? ToCelsius(autoclave, unit) : 0.0, number});
    // Several probes are kept as read in ProbeValues, whatever the unit, since Samples have room
    // for one. In °F the autoclave reading closes the row, 0.0 if there is none, so that rows keep
    // one length.
    if (probes > 1) {
      Log.ProbeValues.insert(Log.ProbeValues.end(), ProbeRow.begin(), ProbeRow.end());
      if (unit == TTempUnit::Fahrenheit) {
        Log.ProbeValues.push_back(autoclave);
      }
    } else if (unit == TTempUnit::Fahrenheit) {
      Log.AsRead.emplace_back(jar, autoclave);
    }
  }

  // Room for one more sample. A log whose lines were counted has it
  // already; otherwise the room grows by a quarter, so that the copy on the
  // way never takes more than a little over twice the samples.
  void Grow() {
    const std::size_t size = Log.Samples.size();
    if (size == Log.Samples.capacity()) {
      // At 100000 samples the next room is 125000, and a small log grows by at least 1024. The
      // limit is no obstacle, since ReadLine has already refused a sample beyond it.
      const std::size_t next = std::min(kMaxSamples, size + std::max<std::size_t>(size / 4, 1024));
      Log.Samples.reserve(next);
    }
    const std::size_t capacity = Log.Samples.capacity();
    const std::size_t probes = Log.ProbeColumns.size();
    // The arrays beside Samples follow its capacity, so that all of them grow at the same moments.
    if (Log.Unit == TTempUnit::Fahrenheit && probes == 1 && Log.AsRead.capacity() < capacity) {
      Log.AsRead.reserve(capacity);
    }
    if (probes > 1 && Log.ProbeValues.capacity() < capacity * Log.ProbeStride()) {
      Log.ProbeValues.reserve(capacity * Log.ProbeStride());
    }
  }

  void Finish() {
    if (Log.Samples.size() < kMinSamples) {
      // The skipped lines are named in the message because they may be the reason why so few
      // samples are left.
      std::string what = Log.Samples.empty() ? std::string("no samples")
                                             : "only " + SampleCount(Log.Samples.size());
      what += ": a log needs at least " + FormatInt(kMinSamples);
      if (Log.SkippedCount > 0) {
        what += " (" + FormatInt(static_cast<std::int64_t>(Log.SkippedCount)) +
                (Log.SkippedCount == 1 ? " line skipped)" : " lines skipped)");
      }
      TLogProblem few = Problem(TLogProblemKind::TooFewSamples);
      few.Count = Log.Samples.size();
      few.Expected = kMinSamples;
      few.Skipped = Log.SkippedCount;
      Fail(0, what, std::move(few));
    }
    // In this order: a removed spike joins its two neighbours into one longer step, which FindGaps
    // then has to judge.
    FindSpikes();
    FindGaps();
    // Plain numbers are left out because they carry no clock that could be set wrong. More than 48
    // hours gives a warning, not an error.
    if (Log.TimeForm != TTimeForm::Number) {
      const double span = Log.Samples.back().Minute - Log.Samples.front().Minute;
      if (span > 48.0 * 60.0) {
        Log.Warnings.push_back(Where(0) + "the clock times span " + Real(span / 60.0) +
                               " hours: check the log's clock and --start");
      }
    }
  }

  static std::string SampleCount(std::size_t count) {
    return Num(count) + (count == 1 ? " sample" : " samples");
  }

  double ProbeCelsius(std::size_t i, std::size_t k) const {
    const std::size_t probes = Log.ProbeColumns.size();
    // Compared in °C for every log, so that the limit for spikes means the same in °F.
    return probes > 1 ? ToCelsius(Log.ProbeValues[i * Log.ProbeStride() + k], Log.Unit)
                      : Log.Samples[i].Jar;
  }

  // A sample far off both its neighbours the same way is a glitch of the
  // probe: refused, or left out and listed.
  void FindSpikes() {
    std::vector<TSample>& s = Log.Samples;
    const std::size_t probes = Log.ProbeColumns.size();
    std::vector<bool> drop;
    // The first and last samples have one neighbour and cannot be judged. A glitch that lasts two
    // samples stays as well: in 100, 150, 150, 100 each high value agrees with one neighbour.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      for (std::size_t k = 0; k < probes; ++k) {
        const double t = ProbeCelsius(i, k);
        const double before = t - ProbeCelsius(i - 1, k);
        const double after = t - ProbeCelsius(i + 1, k);
        // Both differences must have the same sign, so a steep rise is no spike: there the sample
        // is above one neighbour and below the other.
        if ((before > kSpikeCelsius && after > kSpikeCelsius) ||
            (before < -kSpikeCelsius && after < -kSpikeCelsius)) {
          const double asRead = probes > 1 ? Log.ProbeValues[i * Log.ProbeStride() + k]
                                           : (Log.AsRead.empty() ? s[i].Jar : Log.AsRead[i].first);
          const std::string what = Role("jar temperature", Log.ProbeColumns[k]) + Real(asRead) +
                                   " " + std::string(UnitSymbol(Log.Unit)) +
                                   " is a spike, more than " + Real(kSpikeCelsius) + " °C " +
                                   (before > 0 ? "above" : "below") + " both lines " +
                                   Num(s[i - 1].Line) + " and " + Num(s[i + 1].Line);
          TLogProblem spike = Problem(
              TLogProblemKind::Spike,
              AutoclaveIsProbe ? TColumnRole::Autoclave : TColumnRole::Probe, Log.ProbeColumns[k]);
          spike.Value = asRead;
          spike.Unit = Log.Unit;
          spike.Limit = kSpikeCelsius;
          spike.Above = before > 0;
          spike.Other = s[i - 1].Line;
          spike.Other2 = s[i + 1].Line;
          // Raises the error unless bad lines are skipped. In that case the code below marks the
          // sample instead of removing it at once, so that further comparisons still see the
          // original neighbours.
          Bad(s[i].Line, what, std::move(spike));
          if (drop.empty()) {
            drop.assign(s.size(), false);
          }
          drop[i] = true;
          // The place is listed as a gap between the two neighbours, since nothing usable was
          // measured there.
          Log.Gaps.push_back(
              {s[i].Line, s[i - 1].Minute, s[i + 1].Minute, Where(s[i].Line) + what});
          // One bad probe condemns the sample, so the other probes need no look and the line is
          // counted once.
          break;
        }
      }
    }
    if (drop.empty()) {
      return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (drop[i]) {
        continue;
      }
      // Closes up the samples in place. `kept` is never ahead of `i`, so no row is overwritten
      // before it has been moved.
      s[kept] = s[i];
      // AsRead and ProbeValues are matched to Samples by index and have to be closed up in the
      // same step, or readings would shift to other samples.
      if (!Log.AsRead.empty()) {
        Log.AsRead[kept] = Log.AsRead[i];
      }
      const std::size_t stride = Log.ProbeStride();
      for (std::size_t k = 0; probes > 1 && k < stride; ++k) {
        Log.ProbeValues[kept * stride + k] = Log.ProbeValues[i * stride + k];
      }
      ++kept;
    }
    s.resize(kept);
    if (!Log.AsRead.empty()) {
      Log.AsRead.resize(kept);
    }
    if (probes > 1) {
      Log.ProbeValues.resize(kept * Log.ProbeStride());
    }
    // Checked again, because Finish counted the samples before the spikes were taken out.
    if (s.size() < kMinSamples) {
      TLogProblem few = Problem(TLogProblemKind::TooFewSamples);
      few.Count = s.size();
      few.Expected = kMinSamples;
      few.AfterSpikes = true;
      Fail(0,
           "only " + SampleCount(s.size()) + " left without the spikes: a log needs at least " +
               FormatInt(kMinSamples),
           std::move(few));
    }
  }

  // Steps longer than an hour or ten times the median step: the jar was
  // not watched there.
  void FindGaps() {
    const std::vector<TSample>& s = Log.Samples;
    // Needs at least two samples for a step to exist; Finish and FindSpikes have refused logs
    // below kMinSamples before this runs.
    std::vector<double> steps;
    steps.reserve(s.size() - 1);
    for (std::size_t i = 1; i < s.size(); ++i) {
      steps.push_back(s[i].Minute - s[i - 1].Minute);
    }
    // Puts the middle step in place without a full sort. With an even number of steps it is the
    // upper of the two middle ones: 1, 1, 5, 5 gives 5.
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    const double median = *middle;
    // The median was copied out first, as this ends the life of what `middle` points to.
    steps = {};
    // The median makes the limit fit the log: one sampled every few seconds is held to a short
    // gap, while for a slow one kMaxStep takes over.
    const double limit = std::min(kMaxStep, kMaxStepRatio * median);
    for (std::size_t i = 1; i < s.size(); ++i) {
      const double step = s[i].Minute - s[i - 1].Minute;
      if (step <= limit) {
        continue;
      }
      const std::string what =
          "a gap of " + Real(step) + " minutes after line " + Num(s[i - 1].Line) + ", more than " +
          (limit == kMaxStep
               ? Real(kMaxStep) + " minutes"
               : Real(kMaxStepRatio) + " times the median step of " + Real(median) + " minutes");
      // Gaps have a switch of their own: SkipBadLines does not accept them, since no line is at
      // fault that could be skipped.
      if (!Options.AllowGaps) {
        TLogProblem gap = Problem(TLogProblemKind::Gap);
        gap.Value = step;
        gap.Other = s[i - 1].Line;
        gap.Limit = limit;
        if (limit != kMaxStep) {
          gap.Ratio = kMaxStepRatio;
          gap.Median = median;
        }
        Fail(s[i].Line, what + ": give --allow-gaps to accept it", std::move(gap));
      }
      Log.Gaps.push_back({s[i].Line, s[i - 1].Minute, s[i].Minute, Where(s[i].Line) + what});
    }
  }

  TLineInput& Input;
  const TReadOptions& Options;
  std::string Name;  // escaped for messages
  TLog Log;

  std::vector<TLayoutLine> Layout;
  std::size_t LastLayoutNumber = 0;
  std::string Rest;
  std::size_t RestNumber = 0;
  bool HaveRest = false;
  std::size_t FirstTableLine = 0;
  bool CommaDecimal = false;
  std::size_t LayoutCount = 0;
  std::size_t LayoutLine = 0;
  std::vector<std::size_t> Slots;
  // Views into the line being processed, indexed by slot; see FoundSlot for whether a slot was
  // filled.
  std::vector<std::string_view> Picked;
  std::vector<bool> Quoted;
  std::vector<bool> FoundSlot;
  std::vector<double> ProbeRow;
  bool AutoclaveIsProbe = false;  // AutoclaveOnly: one column read as both

  std::optional<TTimeForm> Form;
  // The line that later messages about the time's form refer to; 0 until one line has given a time
  // and, where needed, a date.
  std::size_t FormLine = 0;
  double StartNumber = 0.0;
  std::int64_t StartMicros = 0;
  std::int64_t Origin = 0;
  // Midnights passed since the day of the first sample or, with a clock start, since the day of
  // the start.
  std::int64_t Day = 0;
  // These four hold the values of the line at hand until it is accepted.
  std::int64_t CandidateDay = 0;
  std::int64_t CandidateOrigin = 0;
  std::int64_t CandidateMicros = 0;
  std::int64_t CandidateAbsolute = 0;
  double PreviousNumber = 0.0;
  // The time of day for clock logs, without the days; PreviousAbsolute includes them and serves
  // logs with dates.
  std::int64_t PreviousMicros = 0;
  std::int64_t PreviousAbsolute = 0;
  std::string PreviousText;
  std::size_t PreviousLine = 0;
};

}  // namespace

// Expects a log that was read with its numbers taken as minutes, and judges whether those numbers
// look more like seconds. It changes nothing in the log.
TTimeUnit GuessTimeUnit(const TLog& log) noexcept {
  if (log.TimeForm != TTimeForm::Number || log.Samples.size() < 2) {
    return TTimeUnit::Minutes;
  }
  // A unit named in the header is better evidence than the size of the steps, so no guess is made.
  if (log.TimeUnitFromHeader) {
    return log.TimeUnit;
  }
  // The log as read in minutes: its middle step and its span.
  const std::vector<TSample>& s = log.Samples;
  std::vector<double> steps;
  try {
    steps.reserve(s.size() - 1);
    for (std::size_t i = 1; i < s.size(); ++i) {
      steps.push_back(s[i].Minute - s[i - 1].Minute);
    }
  } catch (...) {
    // The function is noexcept, so a failed allocation must not leave it; it answers with the
    // default unit instead.
    return TTimeUnit::Minutes;
  }
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  const double span = s.back().Minute - s.front().Minute;
  // Samples every 10 seconds read as minutes show a middle step of 10 and count as seconds. Steps
  // of 1 are judged by the span: 900 of them exceed 720 and mean seconds, 90 stay minutes.
  return *middle >= 10.0 || span > 720.0 ? TTimeUnit::Seconds : TTimeUnit::Minutes;
}

std::string_view DateOrderName(TDateOrder order) noexcept {
  switch (order) {
    case TDateOrder::MDY:
      return "MDY";
    case TDateOrder::YMD:
      return "YMD";
    case TDateOrder::DMY:
      break;
  }
  return "DMY";
}

TLog ReadLog(std::string_view bytes, std::string_view name, const TReadOptions& options) {
  // `bytes` is not copied, so it must stay in place until the reading is done. The input is a
  // local that outlives the reader using it.
  TLineInput input(bytes, std::string(name));
  return TReader(input, name, options).Read();
}

TLog ReadLog(TLogSource& source, std::string_view name, const TReadOptions& options) {
  TLineInput input(source, std::string(name));
  // Has to come before Read, which asks CanRewind to decide on the counting pass. For a source
  // that cannot go back, the log is read in a single pass.
  input.ProbeRewind();
  return TReader(input, name, options).Read();
}

}  // namespace jarheat::logs
