/*
 * Keeps one table of command-line options and derives from it the rules for reading arguments, the
 * help text, the check of which options go together and the filling of a TLogCommand. Whether an
 * option takes a value follows from how its ValueName is written, and where its text or flag is
 * stored follows from a pointer to a TLogCommand member, so a new row reaches these users without
 * further code. Apart from two lists built on first use, the functions keep no state.
 * SetLogOptions does not consult OptionConflict, so a caller that wants conflicts reported has to
 * ask for them itself.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cstddef>

namespace jarheat::cli {
namespace {

using C = TLogCommand;
using enum TScope;

// The order is the help's. It is also the order in which the checks look
// for options that do not go together, so that of two faults on one line
// the same one is always named: keep a new option of a calculation after
// those it might be given with, and the log command's options last.
constexpr TOption kOptions[] = {
    {.Name = "--temp",
     .ValueName = "TEXT",
     .Help = "Holding temperature, °C (default 120).",
     .Examples = {"jarheat-cli --temp 115"}},
    {.Name = "--time",
     .ValueName = "MINUTES",
     .Help = "Minute at which the heater is switched off, 0 to 600 (default 60).",
     .Examples = {"jarheat-cli --time 90"}},
    {.Name = "--jar",
     .ValueName = "JAR",
     .Help = "Jar profile: its index (digits only) or its exact name, as --list-jars shows them "
             "(default 0). Given more than once, the jars are one mixed load: each is calculated "
             "in turn, and --solve or --solve-f find the minute that is enough for all of them.",
     .Examples = {"jarheat-cli --jar 2",
                  "jarheat-cli --jars examples/jars.toml --jar 0 --jar \"Банка 1 л\" --solve-f 3"},
     .Repeatable = true},
    {.Name = "--tref",
     .ValueName = "T",
     .Scope = Shared,
     .Help = "Reference temperature of the F-value (default 121.1 °C; 250 °F for a log read with "
             "--unit F).",
     .Examples = {"jarheat-cli --tref 115"},
     .LogText = &C::Tref},
    {.Name = "--z",
     .ValueName = "Z",
     .Scope = Shared,
     .Help = "z-value of the F-value, above 0 (default 10 °C; 18 °F for a log read with --unit "
             "F).",
     .Examples = {"jarheat-cli --tref 115 --z 8.5"},
     .LogText = &C::Z},
    {.Name = "--batch",
     .Help = "Read \"TEMP TIME JAR\" lines from standard input, write JSON Lines.",
     .Examples = {"printf '120 60 0\\n115 90 2\\n' | jarheat-cli --batch"},
     .Excludes = "--temp --time --jar"},
    {.Name = "--threads",
     .ValueName = "N",
     .Scope = Anywhere,
     .Help = "Threads a batch is calculated on, 1 to 256 (default: one per core the program may "
             "use).",
     .Examples = {"jarheat-cli --batch --threads 1 < examples/batch.txt"}},
    {.Name = "--list-jars",
     .Help = "List the jar profiles.",
     .Examples = {"jarheat-cli --list-jars --json"},
     .Excludes = "--temp --time --jar --trace --batch --tref --z"},
    {.Name = "--jars",
     .ValueName = "FILE",
     .Scope = Shared,
     .Help = "Read your own jar profiles from FILE instead of $XDG_CONFIG_HOME/jarheat/jars.toml "
             "(by default ~/.config/jarheat/jars.toml, read when it exists); --save-jar adds to "
             "it.",
     .Examples = {"jarheat-cli --jars examples/jars.toml --list-jars"},
     .LogText = &C::Jars},
    {.Name = "--solve",
     .ValueName = "[TARGET]",
     .Help = "Find the smallest switch-off minute, 0 to 600, whose efficiency reaches TARGET "
             "(default 2, the green band).",
     .Examples = {"jarheat-cli --temp 118 --solve 2.5"},
     .Excludes = "--time --trace --batch --list-jars --solve-f"},
    {.Name = "--solve-f",
     .ValueName = "MINUTES",
     .Help = "Find the smallest switch-off minute, 0 to 600, whose F-value reaches MINUTES.",
     .Examples = {"jarheat-cli --jar 2 --solve-f 3"},
     .Excludes = "--time --trace --batch --list-jars"},
    {.Name = "--autoclave-log",
     .ValueName = "FILE",
     .Help = "Predict the centre of the conduction jar --jar from a logged run of the autoclave "
             "(its time and autoclave temperature: the column the header names the autoclave, "
             "else the first temperature column, unless --columns TIME,AUTOCLAVE says "
             "otherwise); --temp is the holding temperature that was set. "
             "With --solve-f, how many minutes more at --temp at the log's heating-off (the last "
             "time the autoclave is within 0.5 °C of --temp) the run needed to reach the target: "
             "JSON \"extension\", exit code 1 when 600 more are not enough.",
     .Examples = {"jarheat-cli --jars examples/stew.toml --jar 4 --autoclave-log "
                  "examples/stew-autoclave.csv --temp 120 --solve-f 2.89"},
     .Excludes = "--time --trace --batch --list-jars --solve --csv"},
    {.Name = "--trace",
     .Help = "Add the calculation's trace.",
     .Examples = {"jarheat-cli --trace"}},
    {.Name = "--csv",
     .ValueName = "FILE",
     .Scope = Shared,
     .Help = "Also write the curve points of the calculation to FILE as CSV: a header line, then "
             "one line per point with the jar, the curve (heat or cool), the minute and the jar's "
             "temperature; fields separated by \",\" (by \";\" when the decimal symbol is \",\"). "
             "With --log, the samples with their lethal rate and running F-value. FILE is "
             "replaced in one step; \"-\" writes the CSV to standard output and the report to "
             "standard error.",
     .Examples = {"jarheat-cli --time 90 --csv curve.csv"},
     .Excludes = "--batch --list-jars --solve --solve-f",
     .LogText = &C::Csv},
    {.Name = "--report",
     .ValueName = "FILE",
     .Scope = Shared,
     .Help = "Also write the batch record («Протокол варки») of the calculation to FILE: one A4 "
             "page of PDF with lines for the product, batch, retort, operator and signature, the "
             "inputs with every jar's parameters, the chart, each jar's F-value and its parts, "
             "minutes above 100 °C, peak and verdict against --target, and the earliest "
             "switch-off minute that reaches it. Several --jar make a mixed load. With --log, "
             "the log's file, size and SHA-256, the autoclave's come-up, holding and its "
             "deviations, and each probe's figures. It is laid out by jarheat-record, installed "
             "beside jarheat-cli. FILE is replaced in one step.",
     .Examples = {"jarheat-cli --jar 0 --jar 2 --report record.pdf"},
     .Excludes = "--batch --list-jars --solve --solve-f --autoclave-log",
     .LogText = &C::Report},
    {.Name = "--target",
     .ValueName = "MINUTES",
     .Scope = Shared,
     .Help = "The F-value the record of --report judges the process against, in minutes (default "
             "3, the usual least F0 of low-acid canning).",
     .Examples = {"jarheat-cli --time 75 --report record.pdf --target 5"},
     .Excludes = "--batch --list-jars --solve --solve-f --autoclave-log",
     .LogText = &C::Target},
    {.Name = "--json",
     .Scope = Shared,
     .Help = "Write JSON instead of text.",
     .Examples = {"jarheat-cli --json --time 75"},
     .LogFlag = &C::Json},
    {.Name = "--decimal-symbol",
     .ValueName = "C",
     .Scope = Shared,
     .Help = "Decimal symbol of the texts (default: from the locale).",
     .Examples = {"jarheat-cli --decimal-symbol ,"}},
    {.Name = "--help",
     .Scope = Anywhere,
     .Help = "Show this text and exit.",
     .Examples = {"jarheat-cli --help"},
     .Alias = "-h",
     .EndsReading = true},
    {.Name = "--version",
     .Scope = Anywhere,
     .Help = "Show the version and exit.",
     .Examples = {"jarheat-cli --version"},
     .EndsReading = true},
    // The log command's.
    {.Name = "--log",
     .ValueName = "FILE",
     .Scope = Log,
     .Help = "Read a temperature log of a real run (\"-\": standard input) and report what it "
             "achieved: loggers' own exports are read as they are (title lines, a counter, "
             "quoted fields, 12-hour clocks, dates with day or month first, ISO times). Each "
             "probe is analysed; the coldest (the lowest F-value) decides the figures. At most "
             "4000000 samples: a longer log is refused at its first sample past the limit.",
     .Examples = {"jarheat-cli --log examples/run.csv", "jarheat-cli --log - < examples/run.csv"},
     .LogText = &C::Log},
    {.Name = "--columns",
     .ValueName = "TIME,JAR[,AUTOCLAVE]",
     .Scope = Log,
     .Help = "The time, one jar probe and the autoclave by 1-based number or header name "
             "(default: the roles the header's names give, the report lists them; without a "
             "header the time first and every other column a probe, no autoclave); with "
             "--autoclave-log TIME,AUTOCLAVE.",
     .Examples = {"jarheat-cli --log examples/long-run.csv --columns minute,jar"},
     .Excludes = "--probes --autoclave",
     .AlsoWith = "--autoclave-log",
     .LogText = &C::Columns},
    {.Name = "--probes",
     .ValueName = "A,B,...",
     .Scope = Log,
     .Help = "The columns of the jar probes, by number or header name.",
     .Examples = {"jarheat-cli --log examples/three-jars.csv --probes middle,top"},
     .LogText = &C::Probes},
    {.Name = "--autoclave",
     .ValueName = "COLUMN",
     .Scope = Log,
     .Help = "The column of the autoclave's temperature, by number or header name.",
     .Examples = {"jarheat-cli --log examples/three-jars.csv --autoclave 5"},
     .LogText = &C::Autoclave},
    {.Name = "--probe",
     .ValueName = "NAME",
     .Scope = Log,
     .Help = "The probe whose figures, fit, profile and Ball's factors are reported (default: "
             "the coldest, with the lowest F-value; the report still names that one).",
     .Examples = {"jarheat-cli --log examples/three-jars.csv --probe top"},
     .LogText = &C::Probe},
    {.Name = "--time-unit",
     .ValueName = "min|s",
     .Scope = Log,
     .Help = "Unit of numeric times in the log (default: seconds when the time's header says "
             "so, else min), also of --autoclave-log.",
     .AlsoWith = "--autoclave-log",
     .LogText = &C::TimeUnit},
    {.Name = "--date-order",
     .ValueName = "DMY|MDY|YMD",
     .Scope = Log,
     .Help = "Order of day, month and year in the log's dates (default: the export's "
             "convention, day first for dots and month first for slashes, unless the dates "
             "read only the other way; the report says which).",
     .Examples = {"jarheat-cli --log examples/three-jars.csv --date-order DMY"},
     .LogText = &C::DateOrder},
    {.Name = "--start",
     .ValueName = "TIME",
     .Scope = Log,
     .Help = "Time of the heater's switch-on, in the form of the log's times: at most an hour "
             "before the first sample, never after it.",
     .Examples = {"jarheat-cli --log examples/run.csv --start 09:55"},
     .LogText = &C::Start},
    {.Name = "--unit",
     .ValueName = "C|F",
     .Scope = Log,
     .Help = "Temperatures of the log and of every temperature option (default: as the header "
             "says, else C).",
     .LogText = &C::Unit},
    {.Name = "--allow-gaps",
     .Scope = Log,
     .Help = "Accept steps of time longer than an hour or ten times the log's usual step, and "
             "list them (without it they are refused with their line).",
     .LogFlag = &C::AllowGaps},
    {.Name = "--skip-bad-lines",
     .Scope = Log,
     .Help = "Skip and report log lines that cannot be read, and spikes of a probe (more than "
             "10 °C off both neighbours the same way).",
     .LogFlag = &C::SkipBadLines},
    {.Name = "--fit",
     .Scope = Log,
     .Help = "Fit this program's jar profile (time100, speeds) to the log.",
     .Examples = {"jarheat-cli --log examples/long-run.csv --fit"},
     .LogFlag = &C::Fit},
    {.Name = "--fit-conduction",
     .ValueName = "RADIUS:HEIGHT",
     .Scope = Log,
     .Help = "Measure a conduction jar with this log: fit the diffusivity of contents RADIUS mm "
             "wide (inside the jar) and HEIGHT mm high by least squares of the centre, driven by "
             "the log's autoclave column, against its jar column; the autoclave program's keys "
             "are read from the log.",
     .Examples = {"jarheat-cli --log examples/stew-run.csv --fit-conduction 40:110 --save-jar "
                  "\"Тушёнка\" --jars my-jars.toml"},
     .Excludes = "--fit",
     .LogText = &C::FitConduction},
    {.Name = "--save-jar",
     .ValueName = "NAME",
     .Scope = Log,
     .Help = "Add the fitted profile (the conduction jar with --fit-conduction) to the own-jar "
             "file under NAME.",
     .Examples = {"jarheat-cli --log examples/long-run.csv --save-jar \"Банка 1 л, мой автоклав\" "
                  "--jars my-jars.toml"},
     .LogText = &C::SaveJar},
    {.Name = "--retort-temp",
     .ValueName = "T",
     .Scope = Log,
     .Help = "Autoclave holding temperature for Ball's factors (default: from the log).",
     .Examples = {"jarheat-cli --log examples/autoclave-dip.csv --retort-temp 120"},
     .LogText = &C::RetortTemp},
    {.Name = "--cooling-medium",
     .ValueName = "T",
     .Scope = Log,
     .Help = "Temperature of the cooling water or air: Ball's fc and jc.",
     .Examples = {"jarheat-cli --log examples/long-run.csv --cooling-medium 20"},
     .LogText = &C::CoolingMedium},
    {.Name = "--fit-heating",
     .ValueName = "FROM:TO",
     .Scope = Log,
     .Help = "Minutes of the heating line of Ball's factors.",
     .Examples = {"jarheat-cli --log examples/long-run.csv --fit-heating 20:50"},
     .LogText = &C::FitHeating},
    {.Name = "--fit-cooling",
     .ValueName = "FROM:TO",
     .Scope = Log,
     .Help = "Minutes of the cooling line of Ball's factors.",
     .Examples =
         {"jarheat-cli --log examples/long-run.csv --cooling-medium 20 --fit-cooling 60:90"},
     .LogText = &C::FitCooling},
};

// A column here is the number of characters already on the line, so 2 means two blanks before the
// name or its alias.
constexpr std::size_t kNamesColumn = 2;
// Help texts and examples start after 23 characters, which leaves 78 - 23 = 55 for each line of
// help. A heading of up to 22 characters shares its line with the help; a wider one stands on the
// line above.
constexpr std::size_t kTextColumn = 23;
// The greatest length of a wrapped line, itself allowed: 78 characters fit, 79 do not. Only a
// single word too long for its line goes past it.
constexpr std::size_t kLastColumn = 78;

// The kind is read off the value's spelling in the help, so the help and the reader's rules cannot
// disagree. Rewording a ValueName can therefore change how the option is read.
TArgKind KindOf(const TOption& option) {
  // This test has to come first, because front() on an empty view is undefined.
  if (option.ValueName.empty()) {
    return TArgKind::Flag;
  }
  // Only the first character counts: "[TARGET]" of --solve gives OptionalValue, while
  // "TIME,JAR[,AUTOCLAVE]" of --columns begins with T and gives Value, its bracket marking an
  // optional part inside a required value.
  return option.ValueName.front() == '[' ? TArgKind::OptionalValue : TArgKind::Value;
}

// The columns a text takes on a terminal: its characters, not its bytes.
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // In UTF-8 the bytes of a character after its first have the form 10xxxxxx, so their top two
    // bits give 0x80 and they are left out. "°C" is the three bytes C2 B0 43: B0 is skipped and
    // the count is 2.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Appends `text` from `column` on, wrapped within kLastColumn, every
// further line indented by `indent`; ends with a newline.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column,
                   std::size_t indent) {
  // True while the current line has no word yet from this call, so the next word gets no blank
  // before it and is not tested for room.
  bool first = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The last word needs its own case: npos + 1 wraps round to 0, so substr would hand back the
    // same text and the loop would not end.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the blank before the word. At column 70 a word of 7 characters gives 70 + 1 + 7 =
    // 78 and stays; one of 8 gives 79 and moves down. The first word of a line is exempt, so an
    // overlong word is written whole instead of leaving an empty line above it.
    if (!first && column + 1 + Columns(word) > kLastColumn) {
      out.append("\n").append(indent, ' ');
      // Counting restarts at the indent rather than at 0, since those blanks already take up room
      // on the new line.
      column = indent;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out.append(word);
    // Counted in characters, like the test above. The byte length would count each Cyrillic letter
    // twice and break such lines too early.
    column += Columns(word);
    first = false;
  }
  out += '\n';
}

// Compares whole names exactly, so an alias such as "-h" does not count as its main name. Callers
// have to supply the spelling used in the table's Name.
bool Given(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The span views the table itself, which has static storage, so it stays valid for the whole run.
std::span<const TOption> Options() { return kOptions; }

// Gives one rule per spelling: an alias gets a rule of its own with the kind and repeatability of
// its main name, so both forms are read alike.
std::span<const TOptionRule> ReaderRules() {
  // The vector has to be static because the returned span owns nothing and would dangle once a
  // plain local was destroyed. The lambda runs on the first call only, and the language makes that
  // initialisation happen once even if threads arrive together.
  static const std::vector<TOptionRule> rules = [] {
    std::vector<TOptionRule> all;
    for (const TOption& option : kOptions) {
      all.push_back({option.Name, KindOf(option), option.Repeatable});
      if (!option.Alias.empty()) {
        all.push_back({option.Alias, KindOf(option), option.Repeatable});
      }
    }
    return all;
  }();
  return rules;
}

// Collects the spellings of the options marked EndsReading, aliases included. With the present
// table that is --help, -h and --version, in this order; the list is static for the same reason as
// the rules.
std::span<const std::string_view> ReaderStops() {
  static const std::vector<std::string_view> stops = [] {
    std::vector<std::string_view> all;
    for (const TOption& option : kOptions) {
      if (option.EndsReading) {
        all.push_back(option.Name);
        if (!option.Alias.empty()) {
          all.push_back(option.Alias);
        }
      }
    }
    return all;
  }();
  return stops;
}

// Each option gives a heading, its help beside or below it, then its examples. Every part ends
// with a newline, so the next heading can count its width from the start of a line.
std::string OptionListText() {
  std::string text;
  for (const TOption& option : kOptions) {
    // The text already holds the earlier options; this offset lets the width below be measured for
    // the current heading alone.
    const std::size_t start = text.size();
    text.append(kNamesColumn, ' ');
    if (!option.Alias.empty()) {
      text.append(option.Alias).append(", ");
    }
    text.append(option.Name);
    if (!option.ValueName.empty()) {
      text.append(" ").append(option.ValueName);
    }
    const std::size_t width = Columns(std::string_view(text).substr(start));
    // At least one blank must separate heading and help. "  --autoclave-log FILE" is 22 wide and
    // gets 23 - 22 = 1 blank; "  --fit-heating FROM:TO" is exactly 23, has no room left, and puts
    // its help on the next line.
    if (width >= kTextColumn) {
      text.append("\n").append(kTextColumn, ' ');
    } else {
      text.append(kTextColumn - width, ' ');
    }
    // Both branches leave the line at kTextColumn, so that is the starting column as well as the
    // indent. Were the two to differ, the first line would wrap at the wrong place.
    AppendWrapped(text, option.Help, kTextColumn, kTextColumn);
    for (const std::string_view example : option.Examples) {
      // Empty entries print nothing, so an option may have no example. The others are not wrapped:
      // a command stays on one line, even past kLastColumn, and can be copied whole.
      if (!example.empty()) {
        text.append(kTextColumn, ' ').append("$ ").append(example).append("\n");
      }
    }
  }
  return text;
}

// Joins the names of one scope in table order, without aliases. For Anywhere and a lastJoin of "
// and " the result is "--threads, --help and --version". The caller supplies the blanks around the
// last joining word; a scope with no options gives an empty string.
std::string OptionNames(TScope scope, std::string_view lastJoin) {
  std::vector<std::string_view> names;
  for (const TOption& option : kOptions) {
    if (option.Scope == scope) {
      names.push_back(option.Name);
    }
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      // Only the gap before the final name gets lastJoin. Two names are thus joined by it alone
      // with no comma, and a single name never reaches this line.
      text += i + 1 == names.size() ? lastJoin : std::string_view(", ");
    }
    text += names[i];
  }
  return text;
}

std::string WrappedText(std::string_view text, std::size_t indent) {
  // AppendWrapped indents only the lines it starts itself, so the first line's blanks are put in
  // here and passed on as its starting column.
  std::string out(indent, ' ');
  AppendWrapped(out, text, indent, indent);
  return out;
}

// Returns the first conflict as a message, or nullopt when the names go together. Three passes run
// in a fixed order, each along the table and not along the command line, so reordering the
// arguments does not change the message. Values are not looked at.
std::optional<std::string> OptionConflict(std::span<const std::string_view> givenNames) {
  const bool log = Given(givenNames, "--log");
  // A measured run is no calculation.
  if (log) {
    // This pass makes it unnecessary to list --log in the Excludes of the options whose scope is
    // Calculation. It comes first, so with --log such an option is named before any Excludes list
    // is read.
    for (const TOption& option : kOptions) {
      if (option.Scope == Calculation && Given(givenNames, option.Name)) {
        return std::string(option.Name) + " excludes --log";
      }
    }
  }
  // A pair needs listing on one side only, because every given option has its own list checked.
  // --list-jars does not mention --solve, but --solve lists it, so the two together give "--solve
  // excludes --list-jars" in either order.
  for (const TOption& option : kOptions) {
    if (!Given(givenNames, option.Name)) {
      continue;
    }
    std::string_view others = option.Excludes;
    while (!others.empty()) {
      const std::size_t space = others.find(' ');
      const std::string_view other = others.substr(0, space);
      // As in AppendWrapped, the end of the list has to be set explicitly; npos + 1 would be 0 and
      // start the same list again.
      others = space == std::string_view::npos ? std::string_view() : others.substr(space + 1);
      if (!other.empty() && Given(givenNames, other)) {
        return std::string(option.Name) + " excludes " + std::string(other);
      }
    }
  }
  // Reached only when no exclusion was found. Given --fit and --fit-conduction without --log, the
  // message is therefore "--fit-conduction excludes --fit" and not that --log is required.
  if (!log) {
    for (const TOption& option : kOptions) {
      // AlsoWith names a second option that makes a log option valid without --log. --columns
      // passes beside --autoclave-log; alone it gives "--columns requires --log or
      // --autoclave-log", while --fit alone gives just "--fit requires --log".
      if (option.Scope == Log && Given(givenNames, option.Name) &&
          !(!option.AlsoWith.empty() && Given(givenNames, option.AlsoWith))) {
        return std::string(option.Name) + " requires --log" +
               (option.AlsoWith.empty() ? "" : " or " + std::string(option.AlsoWith));
      }
    }
  }
  return std::nullopt;
}

// Stores one option in the command through the member pointer of its row. It returns false for an
// unknown name, an alias, or an option with no field in TLogCommand, such as --decimal-symbol; the
// command is then unchanged.
bool SetLogOption(TLogCommand& command, std::string_view name, std::string_view value) {
  for (const TOption& option : kOptions) {
    if (option.Name != name) {
      continue;
    }
    if (option.LogText != nullptr) {
      // The text is copied, so the command does not depend on the life of the caller's view. An
      // empty value still sets the optional, which keeps "given but empty" apart from "not given",
      // and a second call replaces the first text.
      command.*option.LogText = std::string(value);
      return true;
    }
    if (option.LogFlag != nullptr) {
      // A flag is set by its presence alone: `value` is ignored, and nothing here turns a flag off
      // again.
      command.*option.LogFlag = true;
      return true;
    }
  }
  return false;
}

// Goes through the table rather than the arguments, which works in any order because no two rows
// point to the same field. Fields of options that were not given keep what they held, so start
// from a fresh TLogCommand; RecordHelpers and JarEnvironment have no row and are left to the
// caller.
void SetLogOptions(TLogCommand& command, const TArguments& arguments) {
  for (const TOption& option : kOptions) {
    if (arguments.Has(option.Name)) {
      // The result is dropped on purpose of the loop's design: false here only means that a given
      // option, such as --threads, has no field in the command.
      SetLogOption(command, option.Name, arguments.Value(option.Name));
    }
  }
}

}  // namespace jarheat::cli
