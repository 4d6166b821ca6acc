/*
 * Carries out one command line from its arguments to an exit code. RunCli parses the options,
 * answers --help and --version, refuses options that conflict and hands the rest to Run, which
 * picks one mode: measured log, batch, jar list, autoclave log, search for a minute, or plain
 * calculation. Apart from the batch and the measured log, which get the output stream themselves,
 * a mode builds its complete text first and gives it to WriteAll, so a refusal leaves standard
 * output empty. Failures travel as exceptions to RunCli, which reports them on standard error.
 * CliEnvironment carries what depends on the process.
 */
#include "cli/Cli.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "calc/ResultText.h"
#include "cli/Arguments.h"
#include "cli/AutoclaveLog.h"
#include "cli/Batch.h"
#include "cli/Calculation.h"
#include "cli/ErrorReport.h"
#include "cli/JsonWriter.h"
#include "cli/LogCommand.h"
#include "cli/Options.h"
#include "cli/Record.h"
#include "cli/Signals.h"
#include "cli/Solve.h"
#include "cli/System.h"
#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"
#include "platform/files/Files.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/text/StrToInt.h"

#ifndef JARHEAT_VERSION
#error "JARHEAT_VERSION must be defined by the build"
#endif

namespace jarheat::cli {
namespace {

using jarheat::text::FormatFixed;
using jarheat::text::FormatGeneral;
using jarheat::text::FormatInt;

constexpr std::string_view kProgram = "jarheat-cli";

// The captions of the four results, as the window shows them.
constexpr std::array<std::string_view, 4> kCaptions = {
    "Эффективность стерилизации:", "Время при Т>100°C в банке:", "Банка достигла температуры:",
    "Банка провела при Т выдержки:"};

constexpr std::string_view kHelpHead = R"(Usage: jarheat-cli [OPTIONS]

Sterilisation of jars in an autoclave: the minute-by-minute calculation of
the window «Прогревник», on the command line. Without options it makes the
window's start-up calculation (120 °C, heater off at minute 60, jar 0).
The examples ("$ ") name the files of the folder examples/ of the source
(/usr/share/doc/jarheat/examples in the Debian package): run them where a
copy of it is.

Options:
)";

constexpr std::string_view kHelpMatching = R"(
Every option is matched whole and takes its value as "--temp 115" or
"--temp=115"; "--temp=" gives the empty text.

A measured run (--log FILE and the options after --version):
)";

// One long paragraph without line breaks, because HelpText wraps it together with option names
// that are put in at run time.
constexpr std::string_view kHelpLog =
    "Reports what a real run achieved: its F-value, the minutes above 100 °C, the peak and the "
    "autoclave's holding; --fit fits this program's jar profile to it. The log holds one sample "
    "a line: the time, the jar temperature and, optionally, the autoclave temperature, "
    "separated by \";\", a tab or \",\"; \"#\" starts a comment; a header line is allowed. Times "
    "are minutes, seconds with --time-unit s, HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS], counted from "
    "the heater's switch-on (--start, else the first sample).";

// Kept apart from the paragraph above so that wrapping cannot break the command in two.
constexpr std::string_view kHelpLogExample =
    "jarheat-cli --log examples/long-run.csv --fit --cooling-medium 20 --json";

// The raw strings here and in the platform branch below are adjacent literals, which the language
// joins into one. A branch may therefore hold nothing but literals.
constexpr std::string_view kHelpTail =
    R"(
Input texts:
  --temp is read like the window's temperature field: leading spaces or tabs,
  an optional sign, an optional base prefix ($, x, 0x hexadecimal, % binary,
  & octal) and digits. Use --temp=TEXT for a text that begins with a sign or
  a space. The tables cover 98 to 126 °C; other temperatures are refused
  when a lookup would leave the tables.
  --tref, --z, --solve and --solve-f take decimals with "." or ","; an
  exponent as in 1e-3 is allowed.

F-value:
  Every calculation also gives its F-value: the minutes at the reference
  temperature that kill as many spores as the jar's temperature curve does,
  with the lethal rate 10^((T - Tref) / z). The defaults give F0 (121.1 °C,
  z 10 °C). Only the time at or above 100 °C is counted. The text output
  adds the line "F0 (121.1 °C, z 10 °C): 2.80 мин."; JSON adds "f_value"
  and its parts "f_heating" and "f_cooling" (minutes), "tref" and "z". It
  follows the temperatures the calculation gives the jar minute by minute.

Conduction jars (the conduction model of the own-jar file):
  A dense food's jar as a cylinder of its radius, height and diffusivity,
  its centre calculated exactly from the autoclave's program; every
  temperature counts for its F-value. Its efficiency is not defined: the
  text says so and JSON has "efficiency" and "band" null, the minutes as
  reals, "max_temp_minute" and the program's corners in "autoclave".

Mixed load (--jar more than once):
  Without --solve or --solve-f, one block of text or one JSON line per jar.
  With them, the load's minute is the latest of the jars' own minutes; JSON
  gives it as "time", the index of the jar that needs it as
  "deciding_jar", and every jar's own minute in "jars":
  [{"jar": 0, "time": 81}, ...].

Batch (--batch):
  Standard input holds one calculation per line, "TEMP TIME JAR", separated
  by spaces or tabs; JAR is an index, and --jars applies. Each line gives one
  JSON object on its own line, with "line" (its line number) added; a line
  that fails gives {"line": N, "error": "message"} and the run goes on. Lines
  may be at most 4096 bytes long; a longer one gets an error object and is
  passed over. Blank lines are skipped but counted; a UTF-8 byte order mark
  at the start is skipped. Output is written in whole lines, in input order,
  as it is made. When a read or a write fails part-way,
  the lines written so far stay written;
  the run stops at the first failed write.

)"
#if defined(_WIN32)
    R"(Texts with decimals use the decimal symbol of the Windows regional
settings ("." when it cannot be read or is a digit, a sign, "e", a space or
a control character), or --decimal-symbol.
)"
#else
    R"(Texts with decimals use the decimal symbol of the locale named by LC_ALL,
LC_NUMERIC or LANG ("." when none can be loaded or its symbol is a digit, a
sign, "e", a space or a control character), or --decimal-symbol.
)"
#endif
    R"(The efficiency is coloured by its band on a terminal unless NO_COLOR is set.
Control characters of your input are shown escaped (\x1b) in messages.

Output files (--csv):
  Only a regular file, or a name that does not exist yet, is replaced. A
  symbolic link is followed and stays a link; its target must be a regular
  file too. A device, a FIFO, a socket, a folder, a link to nothing, a
  read-only file, a file with other hard links and a file the run reads are
  refused, and nothing is written. A replaced file keeps its permissions,
  and its owner and group where you may set them. Input files must be
  regular files; a log from a pipe goes to standard input (--log -).

Exit status:
  0  Done.
  1  Some batch line failed, or --solve or --solve-f found no minute.
  2  Bad options or input, a broken own-jar file, a calculation that cannot
     be made, or a failed read or write. Nothing is written to standard
     output, except the batch lines written before a failure.
  130, 143  Stopped by SIGINT or SIGTERM: a batch writes the lines it has
     calculated, each whole, and standard error says how many, as does a
     log's CSV on standard output; a log stopped before its CSV writes
     nothing, and a CSV file being written is given up, the old one left.
)";

// The whole --help text; the options and what goes with --log come from
// the table of options.
std::string HelpText() {
  std::string help(kHelpHead);
  help += OptionListText();
  // Ends with the heading for measured runs, so the wrapped log paragraph has to follow directly.
  help += kHelpMatching;
  // The option names come from the option table by scope, which keeps this sentence in step when
  // an option is added there.
  help += WrappedText(std::string(kHelpLog) + " " + OptionNames(TScope::Shared, " and ") +
                          " apply to it as well; the options of a calculation (" +
                          OptionNames(TScope::Calculation, ", ") + ") do not go with --log.",
                      2);
  help.append("    $ ").append(kHelpLogExample).append("\n");
  help += kHelpTail;
  return help;
}

// The --decimal-symbol value.
std::string CheckedDecimalSymbol(const std::string& text) {
  // A symbol given by hand is refused when it cannot be used, whereas one taken from the locale
  // quietly becomes "." in LocaleDecimalSymbol.
  if (!jarheat::text::UsableDecimalSymbol(text)) {
    throw TInputError("--decimal-symbol: " + QuoteRaw(text) +
                      " is not one character other than a digit, a sign, \"e\", a space or a "
                      "control character");
  }
  return text;
}

// The error for an option's text that none of the symbols reads as a real:
// a number too large or too small for a double is told apart from no number.
TInputError RealError(std::string_view option, const std::string& text,
                      std::initializer_list<std::string_view> symbols) {
  // One symbol under which the text is a number too large or small is enough: "1e999" is reported
  // as out of range, "abc" as not a number.
  bool outOfRange = false;
  for (const std::string_view symbol : symbols) {
    outOfRange = outOfRange || jarheat::text::IsRealOutOfRange(text, symbol);
  }
  return TInputError(std::string(option) + ": " + QuoteRaw(text) +
                     (outOfRange ? " is out of range" : " is not a number"));
}

// A real of an option: "." or "," or the decimal symbol in force.
double ParseOptionReal(std::string_view option, const std::string& text,
                       const std::string& symbol) {
  double value = 0.0;
  // The first reading that succeeds wins, so "2,5" gives 2.5 whatever the symbol in force. The
  // symbol matters only for a text that neither "." nor "," can read.
  if (jarheat::text::TryParseReal(text, ".", value) ||
      jarheat::text::TryParseReal(text, ",", value) ||
      jarheat::text::TryParseReal(text, symbol, value)) {
    return value;
  }
  throw RealError(option, text, {".", ",", symbol});
}

// An option that is absent leaves the default of TLethality in place, so --tref and --z can be
// given separately.
ACalc::TLethality LethalityOf(const TArguments& arguments, const std::string& symbol) {
  ACalc::TLethality lethality;
  if (arguments.Has("--tref")) {
    lethality.Tref = ParseOptionReal("--tref", arguments.Value("--tref"), symbol);
  }
  if (arguments.Has("--z")) {
    lethality.Z = ParseOptionReal("--z", arguments.Value("--z"), symbol);
    // Written as a negation so that NaN is refused too. The lethal rate divides by z, so zero
    // cannot be allowed, and a negative z would turn the rate round.
    if (!(lethality.Z > 0.0)) {
      throw TInputError("--z: " + QuoteRaw(arguments.Value("--z")) + " is not above 0");
    }
  }
  return lethality;
}

// The cores this process may run on (taskset, a container's cpuset), which
// can be fewer than the machine has.
unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call fails on a machine with more processors than the fixed-size set can describe; the
  // count below then stands in.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
  }
#endif
  // May be 0 when the count is unknown, which ThreadsOf raises to 1.
  return std::thread::hardware_concurrency();
}

// A number the user gives outside 1 to 256 is an error, while a detected count is moved into that
// range: 0 cores become 1 thread, 384 become 256.
unsigned ThreadsOf(const TArguments& arguments) {
  if (arguments.Has("--threads")) {
    return static_cast<unsigned>(ParseWhole(arguments.Value("--threads"), 1, 256, "--threads"));
  }
  return std::clamp(UsableCores(), 1u, 256u);
}

// The built-in catalogue, then the own jars of --jars FILE or of the
// default file. Raises EJarFileError for a file that cannot be read or
// breaks a rule.
std::vector<TJarChoice> AllJars(const TArguments& arguments, const CliEnvironment& environment,
                                std::ostream& err) {
  // The order of this list is the numbering --jar uses. Built-in jars come first, so the user's
  // own file cannot shift their indices.
  std::vector<TJarChoice> jars;
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    jars.push_back({ACalc::TJarProfile(model), {}});
  }
  // Left empty when --jars is absent, which tells LoadOwnJars a path the user named from the
  // default one.
  std::optional<std::string> explicitPath;
  if (arguments.Has("--jars")) {
    explicitPath = arguments.Value("--jars");
  }
  const jarheat::jars::TJarList own = jarheat::jars::LoadOwnJars(explicitPath, environment.Jars);
  if (!own.Warning.empty()) {
    // A warning does not stop the run; it goes to standard error so that JSON on standard output
    // stays whole.
    ReportWarning(err, own.Warning);
  }
  for (const jarheat::jars::TOwnJar& jar : own.Jars) {
    // The file's path becomes the Source, which ListJars shows; a built-in jar has an empty one.
    jars.push_back({jar.Profile, own.Path});
  }
  return jars;
}

// A --jar value: an index (digits only) or else the exact name of a jar.
std::size_t ChooseJar(const std::string& text, const std::vector<TJarChoice>& jars) {
  // The highest valid index: with four jars it is 3, and "4" is refused as outside 0 to 3.
  const auto last = static_cast<std::int32_t>(jars.size()) - 1;
  // Digits are taken as an index before any name is looked at, so a jar whose name is all digits
  // has to be chosen by its index.
  if (jarheat::text::IsAllDigits(text)) {
    return static_cast<std::size_t>(ParseWhole(text, 0, last, "--jar"));
  }
  for (std::size_t i = 0; i < jars.size(); ++i) {
    // The first match wins: an own jar that shares a built-in jar's name can be reached by index
    // only.
    if (jars[i].Name() == text) {
      return i;
    }
  }
  // "-1" reads as an index out of range rather than as a missing name.
  if (text.size() > 1 && text[0] == '-' && jarheat::text::IsAllDigits(text.substr(1))) {
    // Called for its exception, and the result is dropped. "-0" lies within the range, throws
    // nothing and goes on to the message below.
    ParseWhole(text, 0, last, "--jar");
  }
  throw TInputError("--jar: " + QuoteRaw(text) +
                    " is not a whole number nor the name of a jar (see --list-jars)");
}

std::string_view BandColour(ACalc::TBand band) {
  switch (band) {
    case ACalc::TBand::Red:
      return "\x1b[31m";
    case ACalc::TBand::Orange:
      return "\x1b[33m";
    case ACalc::TBand::Green:
      // Leaves the switch for the return below it, which gives the function a value on every path.
      break;
  }
  return "\x1b[32m";
}

// The four result lines and the F-value line.
std::string ResultLines(const TOutcome& outcome, const TRunSettings& settings, bool colour) {
  // Must keep the order of kCaptions, since the loop pairs the two lists by position.
  const std::array<const std::string*, 4> texts = {
      &outcome.Texts.Efficiency, &outcome.Texts.TimeOver100, &outcome.Texts.MaxTemp,
      &outcome.Texts.KeepSpent};
  std::string lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    lines += kCaptions[i];
    lines += ' ';
    // A conduction jar's efficiency is not defined: its line says so, in
    // no band's colour.
    const bool coloured = colour && i == 0 && !outcome.Conduction;
    if (coloured) {
      // The colour goes round the value alone, not its caption, and is reset before the line break
      // so that it does not run into the next line.
      lines += BandColour(outcome.Band);
    }
    lines += *texts[i];
    if (coloured) {
      lines += "\x1b[0m";
    }
    lines += '\n';
  }
  lines += ACalc::FValueText(outcome.F.Total, settings.Lethality, settings.Symbol);
  lines += '\n';
  return lines;
}

// Gives an empty text for a conduction jar, whose Result holds no log.
std::string TraceLines(const ACalc::TCalcResult& result) {
  std::string lines;
  for (const std::string& line : result.Log) {
    lines += line;
    lines += '\n';
  }
  return lines;
}

// The index shown for a jar is its place in settings.Jars, the same number ChooseJar accepts. JSON
// is one object on one line; the text form has one line per jar.
std::string ListJars(const TRunSettings& settings, bool json) {
  if (json) {
    std::string out;
    TJsonWriter writer(out);
    writer.BeginObject().Key("jars").BeginArray();
    for (std::size_t i = 0; i < settings.Jars.size(); ++i) {
      const TJarChoice& jar = settings.Jars[i];
      writer.BeginObject()
          .Key("index")
          .Int(static_cast<std::int64_t>(i))
          .Key("name")
          .String(jar.Name());
      if (const ACalc::TConductionProfile* conduction = jar.Conduction()) {
        // The model and the keys of the file, as the file names them.
        writer.Key("model").String("conduction");
        writer.Key("radius").Real(conduction->Body.Radius);
        writer.Key("height").Real(conduction->Body.Height);
        writer.Key("diffusivity").Real(conduction->Body.Diffusivity);
        writer.Key("start_temp").Real(conduction->Program.StartTemp);
        writer.Key("come_up").Real(conduction->Program.ComeUp);
        writer.Key("autoclave_cool_speed").Real(conduction->Program.CoolSpeed);
        writer.Key("cooling_medium").Real(conduction->Program.CoolingMedium);
      } else {
        // std::get cannot throw here, because the conduction profile was ruled out by the branch
        // above.
        const ACalc::TModel& model = std::get<ACalc::TModel>(jar.Profile);
        writer.Key("time100")
            .Int(model.Time100)
            .Key("heat_speed")
            .Real(model.HeatSpeed)
            .Key("cool_speed")
            .Real(model.CoolSpeed);
      }
      writer.Key("source").String(jar.Source.empty() ? "built-in" : jar.Source).EndObject();
    }
    writer.EndArray().EndObject();
    out += '\n';
    return out;
  }
  std::string lines;
  for (std::size_t i = 0; i < settings.Jars.size(); ++i) {
    const TJarChoice& jar = settings.Jars[i];
    const auto real = [&settings](double value) {
      // Fifteen significant digits are as many as a double keeps of any decimal text, so 0.15 is
      // listed as 0.15 without trailing noise.
      return FormatGeneral(value, 15, settings.Symbol);
    };
    if (const ACalc::TConductionProfile* c = jar.Conduction()) {
      lines += FormatInt(static_cast<std::int64_t>(i)) + "  " + jar.Name() +
               "  (теплопроводность: радиус " + real(c->Body.Radius) + " мм, высота " +
               real(c->Body.Height) + " мм, " + real(c->Body.Diffusivity) + " мм²/с; автоклав с " +
               real(c->Program.StartTemp) + " °C за " + real(c->Program.ComeUp) +
               " мин., остывает " + real(c->Program.CoolSpeed) + " °C/мин. до " +
               real(c->Program.CoolingMedium) + " °C)";
    } else {
      const ACalc::TModel& model = std::get<ACalc::TModel>(jar.Profile);
      lines += FormatInt(static_cast<std::int64_t>(i)) + "  " + model.Name + "  (100 °C через " +
               FormatInt(model.Time100) + " мин., нагрев " + real(model.HeatSpeed) +
               " °C/мин., охлаждение " + real(model.CoolSpeed) + " °C/мин.)";
    }
    if (!jar.Source.empty()) {
      lines += "  из " + jar.Source;
    }
    lines += '\n';
  }
  return lines;
}

// A null pointer means no minute was found. The keys are written all the same, with null, so that
// a reader meets the same set of keys either way; tref and z are known in both cases.
void AppendFigureKeys(TJsonWriter& json, const TFigures* figures, const TRunSettings& settings) {
  if (figures != nullptr) {
    json.Key("f_value").Real(figures->F.Total);
    json.Key("f_heating").Real(figures->F.Heating);
    json.Key("f_cooling").Real(figures->F.Cooling);
  } else {
    json.Key("f_value").Null();
    json.Key("f_heating").Null();
    json.Key("f_cooling").Null();
  }
  json.Key("tref").Real(settings.Lethality.Tref);
  json.Key("z").Real(settings.Lethality.Z);
}

// The defaults are the request of a bare --solve: efficiency 2 at 120 °C. Run overwrites the
// temperature each time and the goal and target as the options say.
struct TSolveRequest {
  TSolveGoal Goal = TSolveGoal::Efficiency;
  double Target = 2.0;
  std::int32_t Temp = 120;
};

// "цель 2" for the efficiency, "цель 3 мин." for the F-value.
std::string GoalText(const TSolveRequest& request, const TRunSettings& settings) {
  std::string text = "цель " + FormatGeneral(request.Target, 15, settings.Symbol);
  if (request.Goal == TSolveGoal::FValue) {
    text += " мин.";
  }
  return text;
}

// "эффективность 2.01" or "F0 (121.1 °C, z 10 °C): 3.01 мин.".
std::string FigureText(const TFigures& figures, TSolveGoal goal, const TRunSettings& settings) {
  if (goal == TSolveGoal::Efficiency) {
    return "эффективность " + FormatFixed(figures.Efficiency, 2, settings.Symbol);
  }
  return ACalc::FValueText(figures.F.Total, settings.Lethality, settings.Symbol);
}

// Without a minute the JSON has null for the time and the figures, while the text names the best
// value found and its minute, so the user sees how far off the target is.
std::string SolutionText(const TJarSolution& solution, const TSolveRequest& request,
                         const TRunSettings& settings, bool json) {
  const std::string goal = FormatGeneral(request.Target, 15, settings.Symbol);
  if (json) {
    std::string out;
    TJsonWriter writer(out);
    writer.BeginObject()
        .Key("temp")
        .Int(request.Temp)
        .Key("jar")
        .Int(static_cast<std::int64_t>(solution.Jar))
        .Key("target")
        .Real(request.Target);
    if (solution.Minute) {
      writer.Key("time").Int(*solution.Minute);
      writer.Key("efficiency").Real(solution.AtMinute.Efficiency);
    } else {
      writer.Key("time").Null();
      writer.Key("efficiency").Null();
    }
    // Points into the solution, which outlives the call; AtMinute is used only when there is a
    // minute for it to describe.
    AppendFigureKeys(writer, solution.Minute ? &solution.AtMinute : nullptr, settings);
    writer.EndObject();
    out += '\n';
    return out;
  }
  if (solution.Minute) {
    return "Выдержка до отключения нагрева: " + FormatInt(*solution.Minute) + " мин. (" +
           FigureText(solution.AtMinute, request.Goal, settings) + ", " +
           GoalText(request, settings) + ")\n";
  }
  // The two goals need separate sentences: the efficiency is a bare number, while an F-value is
  // named after its Tref and z and counted in minutes.
  if (request.Goal == TSolveGoal::Efficiency) {
    return "Эффективность " + goal + " не достигается при выдержке от " + FormatInt(kMinTime) +
           " до " + FormatInt(kMaxTime) + " мин. (наибольшая " +
           FormatFixed(solution.Best.Efficiency, 2, settings.Symbol) + " при " +
           FormatInt(solution.BestMinute) + " мин.)\n";
  }
  return ACalc::FValueName(settings.Lethality, settings.Symbol) + " " + goal +
         " мин. не достигается при выдержке от " + FormatInt(kMinTime) + " до " +
         FormatInt(kMaxTime) + " мин. (наибольшее " +
         FormatFixed(solution.Best.F.Total, 2, settings.Symbol) + " мин. при " +
         FormatInt(solution.BestMinute) + " мин.)\n";
}

std::string LoadSolutionText(const TLoadSolution& load, const TSolveRequest& request,
                             const TRunSettings& settings, bool json) {
  // Deciding is a position in load.Jars, not a jar index. If it is 0 and the first entry's Jar is
  // 5, the output has to name jar 5.
  const std::size_t decidingJar = load.Jars[load.Deciding].Jar;
  if (json) {
    std::string out;
    TJsonWriter writer(out);
    writer.BeginObject().Key("temp").Int(request.Temp).Key("target").Real(request.Target);
    if (load.Minute) {
      writer.Key("time").Int(*load.Minute);
    } else {
      writer.Key("time").Null();
    }
    writer.Key("deciding_jar").Int(static_cast<std::int64_t>(decidingJar));
    writer.Key("jars").BeginArray();
    for (const TJarSolution& jar : load.Jars) {
      // The "time" key is left waiting for its value, which the branch below supplies as a number
      // or null.
      writer.BeginObject().Key("jar").Int(static_cast<std::int64_t>(jar.Jar)).Key("time");
      if (jar.Minute) {
        writer.Int(*jar.Minute);
      } else {
        writer.Null();
      }
      writer.EndObject();
    }
    writer.EndArray();
    // The figures of the deciding jar at the load's minute.
    const TFigures* figures = load.Minute ? &load.Jars[load.Deciding].AtMinute : nullptr;
    if (figures != nullptr) {
      writer.Key("efficiency").Real(figures->Efficiency);
    } else {
      writer.Key("efficiency").Null();
    }
    AppendFigureKeys(writer, figures, settings);
    writer.EndObject();
    out += '\n';
    return out;
  }
  std::string text;
  if (load.Minute) {
    text = "Выдержка до отключения нагрева: " + FormatInt(*load.Minute) + " мин. (решает банка " +
           FormatInt(static_cast<std::int64_t>(decidingJar)) + ", " + GoalText(request, settings) +
           ")\n";
  } else {
    // With no minute for the load, the deciding jar is the one named as missing the target.
    text = "Для банки " + FormatInt(static_cast<std::int64_t>(decidingJar)) + " " +
           GoalText(request, settings) + " не достигается при выдержке от " + FormatInt(kMinTime) +
           " до " + FormatInt(kMaxTime) + " мин.\n";
  }
  // Each jar is shown with the figures of its own minute, not of the load's; one that misses the
  // target shows its best figure and where it occurred.
  for (const TJarSolution& jar : load.Jars) {
    text += "  банка " + FormatInt(static_cast<std::int64_t>(jar.Jar)) + ": ";
    if (jar.Minute) {
      text += FormatInt(*jar.Minute) + " мин. (" +
              FigureText(jar.AtMinute, request.Goal, settings) + ")\n";
    } else {
      // "наибольшая эффективность", "наибольшее F0".
      text += std::string("не достигается (") +
              (request.Goal == TSolveGoal::Efficiency ? "наибольшая " : "наибольшее ") +
              FigureText(jar.Best, request.Goal, settings) + " при " + FormatInt(jar.BestMinute) +
              " мин.)\n";
    }
  }
  return text;
}

// The column order jar, curve, minute, temperature has to match the header line Run writes. The
// separator is chosen from the decimal symbol, so the two must be passed as a pair.
void AppendCsvPoints(std::string& csv, const TOutcome& outcome, std::string_view curve,
                     ACalc::TCurvePoints points, const std::string& symbol, char separator) {
  for (const auto& [minute, temp] : points) {
    csv += FormatInt(static_cast<std::int64_t>(outcome.Inputs.Jar));
    csv += separator;
    csv += curve;
    csv += separator;
    csv += jarheat::text::FormatShortest(minute, symbol);
    csv += separator;
    csv += jarheat::text::FormatShortest(temp, symbol);
    csv += '\n';
  }
}

// Writes `text` and reports a failure; the exit code.
int WriteAll(std::ostream& out, std::ostream& err, std::string_view text, int status) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Buffered output may fail only when it is flushed, so the flush has to come before the test.
  out.flush();
  if (!out) {
    ReportError(err, "writing standard output failed");
    // Replaces the caller's status: a result that did not reach the reader is an error, even where
    // the search had succeeded.
    return kExitError;
  }
  return status;
}

// ---- --autoclave-log FILE ---------------------------------------------

// The autoclave's temperatures of a log: its time and autoclave columns,
// read with the log reader (which calls the column it reads the jar's).
// Unless --columns says otherwise the autoclave is the column the header
// names so, else the first temperature column: a log of the jar and the
// autoclave both is not read with the jar's probe as the autoclave.
jarheat::logs::TLog ReadAutoclaveLog(const TArguments& arguments, const std::string& path) {
  jarheat::logs::TReadOptions options;
  options.AutoclaveOnly = true;
  try {
    if (arguments.Has("--columns")) {
      const jarheat::logs::TColumnChoice given =
          jarheat::logs::ParseColumnsOption(arguments.Value("--columns"));
      // The reader's third column would be the autoclave's, but here the second one already is:
      // TIME,AUTOCLAVE goes into the fields the reader calls time and jar.
      if (given.Autoclave) {
        throw jarheat::logs::ELogError(
            "--columns: with --autoclave-log it names two columns, TIME,AUTOCLAVE");
      }
      options.Columns = given;
      // Columns named by the user settle the matter, so the search of the header for an autoclave
      // column is switched off.
      options.AutoclaveOnly = false;
    }
    if (arguments.Has("--time-unit")) {
      options.TimeUnit = jarheat::logs::ParseTimeUnitOption(arguments.Value("--time-unit"));
    }
    const std::string bytes = jarheat::files::ReadWholeFile(jarheat::files::PathFromUtf8(path),
                                                            jarheat::logs::kMaxLogBytes);
    return jarheat::logs::ReadLog(bytes, path, options);
  } catch (const jarheat::logs::ELogError& error) {
    std::string message = error.what();
    // The reader speaks of the jar's temperature, which here is the autoclave's. Replacing the
    // three letters "jar" turns "jar temperature" into "autoclave temperature"; the search resumes
    // at the same place, finds no match there any more and so moves on.
    for (std::size_t at = message.find("jar temperature"); at != std::string::npos;
         at = message.find("jar temperature", at)) {
      message.replace(at, 3, "autoclave");
    }
    throw TInputError("--autoclave-log: " + message);
  }
}

int RunAutoclaveLog(const TArguments& arguments, const TRunSettings& settings,
                    const std::vector<std::size_t>& jars, std::int32_t temp, bool json,
                    std::ostream& out, std::ostream& err) {
  // Without --jar the list holds index 0, a built-in linear jar, which passes this test and is
  // refused by the next one.
  if (jars.size() != 1) {
    throw TInputError("--autoclave-log: give one --jar, the conduction jar of the run");
  }
  const ACalc::TConductionProfile* jar = settings.Jars[jars.front()].Conduction();
  if (jar == nullptr) {
    throw TInputError("--autoclave-log: jar " + FormatInt(static_cast<std::int64_t>(jars.front())) +
                      " is not a conduction jar (see --list-jars)");
  }
  const std::string path = arguments.Value("--autoclave-log");
  const jarheat::logs::TLog log = ReadAutoclaveLog(arguments, path);
  std::optional<double> target;
  if (arguments.Has("--solve-f")) {
    target = ParseOptionReal("--solve-f", arguments.Value("--solve-f"), settings.Symbol);
  }
  // The target goes in as an optional; without --solve-f it is empty, and no extension is reported
  // below.
  const TAutoclavePrediction prediction =
      PredictFromAutoclaveLog(*jar, log, path, temp, settings.Lethality, target);
  const ACalc::TConductionRun& asLogged = prediction.AsLogged;
  const std::optional<std::int32_t>& extension = prediction.Extension;

  TOutcome outcome;
  // The switch-off found in the log is a real, but Inputs holds whole minutes: 61.5 becomes 62.
  // The JSON keeps the exact figure under "heating_off".
  outcome.Inputs = {temp, static_cast<std::int32_t>(std::lround(prediction.HeatingOff)),
                    jars.front()};
  // Filled by hand instead of by Calculate, because the run comes from the log and not from the
  // jar's own program. Inputs, Conduction, F and Texts are what the two output forms read.
  outcome.Conduction = asLogged;
  outcome.F = asLogged.F;
  outcome.Texts = ConductionTexts(asLogged, settings.Symbol);
  std::string output;
  if (json) {
    std::string object;
    AppendOutcomeJson(object, outcome, TRunJson(settings), false, std::nullopt);
    // The run's own keys in place of the switch-off minute a program has.
    object.pop_back();
    // A new writer knows nothing of the keys already in the string, so the comma before its first
    // key and the closing brace are added by hand.
    TJsonWriter writer(object);
    object += ',';
    writer.Key("autoclave_log").String(path);
    AppendColumnsJson(writer, log);
    writer.Key("heating_off").Real(prediction.HeatingOff);
    if (target) {
      writer.Key("target").Real(*target);
      // Null says that no extension reaches the target, which differs from 0, where the logged run
      // has already reached it.
      writer.Key("extension");
      if (extension) {
        writer.Int(*extension);
      } else {
        writer.Null();
      }
    }
    object += '}';
    output = object + '\n';
  } else {
    // Colour is switched off here, also on a terminal.
    output = ColumnsText(log) + ResultLines(outcome, settings, false);
    if (target) {
      // The name F0 belongs to the standard Tref and z alone. Exact comparison works because
      // options left out keep these very constants.
      const bool f0 =
          settings.Lethality.Tref == ACalc::kF0Tref && settings.Lethality.Z == ACalc::kF0Z;
      output += std::string(f0 ? "F0 " : "F ") + FormatFixed(asLogged.F.Total, 2, settings.Symbol) +
                " мин. — ";
      const std::string goal = FormatGeneral(*target, 15, settings.Symbol);
      // Three outcomes: 0 means the target was met, 7 asks for seven more minutes, and an empty
      // optional means that even kMaxExtension minutes do not suffice.
      if (extension && *extension == 0) {
        output += "цель " + goal + " достигнута.\n";
      } else if (extension) {
        output += "меньше цели " + goal + "; держать ещё " + FormatInt(*extension) + " мин.\n";
      } else {
        output += "меньше цели " + goal + "; не достигается, даже держа ещё " +
                  FormatInt(kMaxExtension) + " мин.\n";
      }
    }
  }
  // Tests whether an extension is present, not its value, so 0 counts as success. The partial
  // status is left for a target that was asked for and cannot be reached.
  return WriteAll(out, err, output, !target || extension ? kExitOk : kExitPartial);
}

// jarheat-cli --log FILE: the log command reads its options itself.
int RunLog(const TArguments& arguments, const std::string& symbol, std::istream& in,
           std::ostream& out, std::ostream& err, const CliEnvironment& environment) {
  TLogCommand command;
  // The jar environment and the record helpers come from the process, not from options, so
  // SetLogOptions has only the arguments to fill them from and they are set here.
  command.JarEnvironment = environment.Jars;
  command.RecordHelpers = environment.RecordHelpers;
  SetLogOptions(command, arguments);
  return RunLogCommand(command, symbol, in, out, err);
}

int Run(const TArguments& arguments, std::istream& in, std::ostream& out, std::ostream& err,
        const CliEnvironment& environment) {
  TRunSettings settings;
  // Settled first, because reading --tref, --z and the targets, as well as writing numbers,
  // depends on it.
  settings.Symbol = arguments.Has("--decimal-symbol")
                        ? CheckedDecimalSymbol(arguments.Value("--decimal-symbol"))
                        : LocaleDecimalSymbol(environment);
  // Leaves before the options of a calculation are read; the log command reads its own.
  if (arguments.Has("--log")) {
    return RunLog(arguments, settings.Symbol, in, out, err, environment);
  }
  settings.Lethality = LethalityOf(arguments, settings.Symbol);
  const unsigned threads = ThreadsOf(arguments);
  if (arguments.Has("--csv")) {
    // Before the own-jar file is read: a CSV that would overwrite it, or
    // a name no CSV may go to, refuses the run unread.
    CheckCsvFileName(arguments.Value("--csv"));
    std::optional<std::string> explicitJars;
    if (arguments.Has("--jars")) {
      explicitJars = arguments.Value("--jars");
    }
    // Finds the path without opening the file; the own jars are loaded further down, after the
    // outputs have been accepted.
    const std::optional<std::string> jarFile =
        jarheat::jars::JarFilePath(explicitJars, environment.Jars);
    // An absent own-jar file becomes the empty path, which the check passes over. The label names
    // whichever source the path came from.
    CheckOutputOption("--csv", arguments.Value("--csv"),
                      {{explicitJars ? "--jars" : "the own-jar file", jarFile.value_or("")}});
  }
  if (arguments.Has("--report")) {
    // The record is a file of its own, never standard output, and never a
    // file the run reads.
    const std::string& report = arguments.Value("--report");
    // Refused here because CheckOutputOption lets "-" through as standard output.
    if (report == "-") throw TInputError("--report: a PDF goes to a file, not to standard output");
    std::optional<std::string> explicitJars;
    if (arguments.Has("--jars")) explicitJars = arguments.Value("--jars");
    const std::optional<std::string> jarFile =
        jarheat::jars::JarFilePath(explicitJars, environment.Jars);
    CheckOutputOption("--report", report,
                      {{explicitJars ? "--jars" : "the own-jar file", jarFile.value_or("")}});
  }
  settings.Jars = AllJars(arguments, environment, err);
  const bool json = arguments.Has("--json");
  const bool trace = arguments.Has("--trace");

  if (arguments.Has("--batch")) {
    const TBatchResult result = RunBatch(in, out, settings, trace, threads);
    // After a failed write there is no second attempt to push data out; after a good run this
    // flush can itself fail, hence the stream is tested again below.
    if (!result.WriteFailed) {
      out.flush();
    }
    if (result.WriteFailed || !out) {
      ReportError(err, "writing standard output failed");
      return kExitError;
    }
    // Looked at after a write failure and before a read failure, so a run that was stopped gives
    // the signal's exit code even if reading also failed.
    if (result.StoppedBy != 0) {
      err << kProgram << ": stopped by " << StopSignalName(result.StoppedBy) << " after "
          << FormatInt(result.LinesWritten) << " lines, each written whole\n";
      return StopExitCode(result.StoppedBy);
    }
    if (result.ReadFailed) {
      ReportError(err, "reading standard input failed after line " + FormatInt(result.LinesRead));
      return kExitError;
    }
    // The bad lines already have their error objects in the output; the status lets a script
    // notice them without reading it.
    return result.AnyLineFailed ? kExitPartial : kExitOk;
  }
  if (arguments.Has("--list-jars")) {
    return WriteAll(out, err, ListJars(settings, json), kExitOk);
  }

  // Read after the batch and the jar list have returned, as neither uses --temp. The defaults are
  // texts, so they pass through the same conversion as the user's.
  const std::int32_t temp = ParseTemp(arguments.Value("--temp", "120"), "--temp");
  std::vector<std::size_t> jars;
  for (const std::string& text : arguments.Values("--jar")) {
    // The order of the options is kept, and a jar given twice is calculated twice.
    jars.push_back(ChooseJar(text, settings.Jars));
  }
  if (jars.empty()) {
    jars.push_back(0);
  }

  // Has to precede the search below: with a log, --solve-f is the target for the logged run, and
  // tested later it would start a search over the jar's own program instead.
  if (arguments.Has("--autoclave-log")) {
    return RunAutoclaveLog(arguments, settings, jars, temp, json, out, err);
  }
  if (arguments.Has("--solve") || arguments.Has("--solve-f")) {
    TSolveRequest request;
    request.Temp = temp;
    if (arguments.Has("--solve-f")) {
      request.Goal = TSolveGoal::FValue;
      request.Target = ParseOptionReal("--solve-f", arguments.Value("--solve-f"), settings.Symbol);
    } else {
      // A bare --solve aims at the green band; "--solve=" is the empty text.
      if (!arguments.Bare("--solve")) {
        request.Target = ParseOptionReal("--solve", arguments.Value("--solve"), settings.Symbol);
      }
    }
    // A single jar has an answer of its own form, with no deciding jar and no list.
    if (jars.size() == 1) {
      const TJarSolution solution =
          SolveJar(temp, jars.front(), request.Goal, request.Target, settings);
      return WriteAll(out, err, SolutionText(solution, request, settings, json),
                      solution.Minute ? kExitOk : kExitPartial);
    }
    const TLoadSolution load = SolveLoad(temp, jars, request.Goal, request.Target, settings);
    return WriteAll(out, err, LoadSolutionText(load, request, settings, json),
                    load.Minute ? kExitOk : kExitPartial);
  }

  // Read only now, since a search finds the minute itself and has no use for --time.
  const std::int32_t time =
      ParseWhole(arguments.Value("--time", "60"), kMinTime, kMaxTime, "--time");
  if (arguments.Has("--target") && !arguments.Has("--report")) {
    throw TInputError("--target: goes only with --report, whose record it judges");
  }
  // Every jar is calculated before anything is written: a refusal for one
  // leaves standard output empty.
  std::string output;
  // One outcome serves all jars; Calculate clears whatever the jar before left in it.
  TOutcome outcome;
  const bool colour = environment.StdoutIsTerminal && !environment.NoColor;
  const char separator = jarheat::logs::CsvSeparator(settings.Symbol);
  std::string csv =
      std::string("jar") + separator + "curve" + separator + "minute" + separator + "jar_temp\n";
  // Holds the texts of Tref and z for all the jars below, so the lethality must not change after
  // this point.
  const TRunJson shared(settings);
  for (std::size_t i = 0; i < jars.size(); ++i) {
    Calculate({temp, time, jars[i]}, settings, trace, outcome);
    // The points live in different places: a conduction run brings its own curves, and the
    // outcome's Heat and Cool are then empty.
    if (outcome.Conduction) {
      AppendCsvPoints(csv, outcome, "heat", outcome.Conduction->Heat, settings.Symbol, separator);
      AppendCsvPoints(csv, outcome, "cool", outcome.Conduction->Cool, settings.Symbol, separator);
    } else {
      AppendCsvPoints(csv, outcome, "heat", outcome.Heat.Points(), settings.Symbol, separator);
      AppendCsvPoints(csv, outcome, "cool", outcome.Cool.Points(), settings.Symbol, separator);
    }
    if (json) {
      AppendOutcomeJson(output, outcome, shared, trace, std::nullopt);
      output += '\n';
      // JSON is one object per line, without the headings and blank lines of the text form.
      continue;
    }
    // The heading tells the blocks apart when there are several; a single jar prints just its
    // results.
    if (jars.size() > 1) {
      if (i > 0) {
        output += '\n';
      }
      output += "Банка " + FormatInt(static_cast<std::int64_t>(jars[i])) + ": " +
                settings.Jars[jars[i]].Name() + "\n";
    }
    output += ResultLines(outcome, settings, colour);
    if (trace) {
      output += '\n';
      output += TraceLines(outcome.Result);
    }
  }
  if (arguments.Has("--report")) {
    const double target = arguments.Has("--target")
                              ? ParseTarget(arguments.Value("--target"), settings.Symbol)
                              : kDefaultTarget;
    // Comes before the CSV and standard output, so a record that throws stops the run with neither
    // of them written.
    WriteReport(arguments.Value("--report"),
                MakeRecord(temp, time, jars, target, settings, JARHEAT_VERSION),
                environment.RecordHelpers);
  }
  if (arguments.Has("--csv")) {
    const std::string path = arguments.Value("--csv");
    if (path == "-") {
      // The CSV is what a pipe after the program wants; the report is
      // still shown, on standard error.
      err.write(output.data(), static_cast<std::streamsize>(output.size()));
      err.flush();
      return WriteAll(out, err, csv, kExitOk);
    }
    try {
      // Replaces the file as a whole, so a failure part-way leaves the old one. The results are
      // printed after this, so they do not appear when the CSV could not be written.
      jarheat::files::WriteFileAtomically(jarheat::files::PathFromUtf8(path), csv);
    } catch (const jarheat::files::EFileError& error) {
      throw TInputError("--csv: " + std::string(error.what()));
    }
  }
  return WriteAll(out, err, output, kExitOk);
}

}  // namespace

CliEnvironment CliEnvironment::FromProcess() {
  const auto get = [](const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the rest of the program; an empty
    // NO_COLOR thus leaves colour on.
    return value == nullptr ? std::string() : std::string(value);
  };
  CliEnvironment environment;
  environment.LcAll = get("LC_ALL");
  environment.LcNumeric = get("LC_NUMERIC");
  environment.Lang = get("LANG");
  const system::TStdoutKind stdoutKind = system::StdoutKind();
  environment.StdoutIsTerminal = stdoutKind.Terminal;
  // A terminal that cannot show colour gets none, as with NO_COLOR.
  environment.NoColor =
      !get("NO_COLOR").empty() || (stdoutKind.Terminal && !stdoutKind.TakesColour);
  environment.RegionalDecimalPoint = system::RegionalDecimalPoint();
  environment.Jars = jarheat::jars::TJarEnvironment::FromProcess();
  // Without a known program folder the list of helpers stays empty.
  if (const std::optional<std::string> folder = system::ProgramFolder()) {
    const std::string helper = system::ProgramFileName("jarheat-record");
    // The place beside the program is listed ahead of the one below.
    environment.RecordHelpers.push_back(*folder + "/" + helper);
#if defined(JARHEAT_LIBEXEC_FROM_BIN)
    // The macro is a string literal, joined to the literals around it when compiled: a value of
    // "../lib" would give folder/../lib/ and the helper's name.
    environment.RecordHelpers.push_back(*folder + "/" JARHEAT_LIBEXEC_FROM_BIN "/" + helper);
#endif
  }
  return environment;
}

// Picks one source and stays with it: the system's regional setting where there is one, else the
// first locale variable that is not empty, else ".".
std::string LocaleDecimalSymbol(const CliEnvironment& environment) {
  // DecimalSymbolFrom gives "." for a symbol that would make numbers
  // unreadable.
  if (environment.RegionalDecimalPoint) {
    return jarheat::text::DecimalSymbolFrom(*environment.RegionalDecimalPoint);
  }
  const std::string* name = nullptr;
  // The usual order of precedence: with LC_ALL empty, LC_NUMERIC=ru_RU.UTF-8 and LANG=C, the
  // middle one decides.
  for (const std::string* candidate :
       {&environment.LcAll, &environment.LcNumeric, &environment.Lang}) {
    if (!candidate->empty()) {
      name = candidate;
      break;
    }
  }
  if (name == nullptr) {
    return ".";
  }
  const std::optional<std::string> point = system::NamedLocaleDecimalPoint(*name);
  // A named locale that cannot be loaded gives "."; the variables after it are not tried.
  if (!point) {
    return ".";
  }
  return jarheat::text::DecimalSymbolFrom(*point);
}

// Two stages with separate handlers: a fault in the options themselves adds a pointer to --help, a
// fault in the run does not. The streams and the environment are passed in, so nothing here
// touches the process's own.
int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err, const CliEnvironment& environment) {
  TArguments arguments;
  try {
    arguments = ParseArguments(argc, argv, ReaderRules(), ReaderStops());
    // Answered after parsing but before the conflict check, so help and version work beside
    // options that do not go together.
    if (arguments.Has("--help") || arguments.Has("-h")) {
      return WriteAll(out, err, HelpText(), kExitOk);
    }
    if (arguments.Has("--version")) {
      return WriteAll(out, err, std::string(kProgram) + " " + JARHEAT_VERSION + "\n", kExitOk);
    }
    if (const std::optional<std::string> conflict = OptionConflict(arguments.Order())) {
      throw EArgumentError(*conflict);
    }
  } catch (const EArgumentError& error) {
    ReportError(err, error.what());
    err << "Run " << kProgram << " --help for the options.\n";
    return kExitError;
  }
  try {
    return Run(arguments, in, out, err, environment);
  } catch (const TInputError& error) {
    ReportError(err, error.Message);
  } catch (const ACalc::ECalcError& error) {
    ReportError(err, error.what());
  } catch (const jarheat::files::EFileError& error) {
    ReportError(err, error.what());
  } catch (const jarheat::jars::EJarFileError& error) {
    ReportJarFileError(err, error);
  } catch (const std::exception& error) {
    ReportInternalError(err, error.what());
  }
  // Reached only after one of the handlers above; a finished run has already returned its own
  // status.
  return kExitError;
}

}  // namespace jarheat::cli
