#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/ACalc.h"
#include "calc/ResultText.h"
#include "cli/LogCommand.h"
#include "cli/System.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/text/StrToInt.h"

#ifndef JARHEAT_VERSION
#error "JARHEAT_VERSION must be defined by the build"
#endif

namespace jarheat::cli {
namespace {

using Json = nlohmann::ordered_json;
using jarheat::text::FormatGeneral;
using jarheat::text::FormatInt;

constexpr std::string_view kProgram = "jarheat-cli";

// The window's captions of its four results, in the order of its labels.
constexpr std::array<std::string_view, 4> kCaptions = {
    "Эффективность стерилизации:", "Время при Т>100°C в банке:", "Банка достигла температуры:",
    "Банка провела при Т выдержки:"};

constexpr std::int32_t kMinTime = 0;
constexpr std::int32_t kMaxTime = 600;
constexpr std::int32_t kLastJar = static_cast<std::int32_t>(ACalc::kModelCount) - 1;

// Batch output is handed on in pieces of about this size, always whole lines.
constexpr std::size_t kBatchChunkBytes = std::size_t{1} << 20;

// A bad option value or batch line; the message names the option or field.
// It is kept whole as well: a text read from a batch may hold NUL
// characters, which what() would cut off.
class TInputError : public std::runtime_error {
 public:
  explicit TInputError(const std::string& message)
      : std::runtime_error(message), Message(message) {}
  std::string Message;
};

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// A holding temperature by the strict integer conversion ("0x78" is 120).
std::int32_t ParseTemp(std::string_view text, std::string_view field) {
  const std::optional<std::int32_t> value = jarheat::text::TryStrToInt(text);
  if (!value) {
    throw TInputError(std::string(field) + ": " + jarheat::text::InvalidIntegerMessage(text));
  }
  return *value;
}

// Plain decimal digits with an optional "-", within [min, max].
std::int32_t ParseWhole(std::string_view text, std::int32_t min, std::int32_t max,
                        std::string_view field) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || status == std::errc::invalid_argument || stop != end) {
    throw TInputError(std::string(field) + ": " + Quoted(text) + " is not a whole number");
  }
  if (status == std::errc::result_out_of_range || value < min || value > max) {
    throw TInputError(std::string(field) + ": " + std::string(text) + " is outside " +
                      FormatInt(min) + " to " + FormatInt(max));
  }
  return static_cast<std::int32_t>(value);
}

// The --decimal-symbol value: one character that can stand between the
// integer digits and the decimals.
std::string CheckedDecimalSymbol(const std::string& text) {
  const std::string symbol = jarheat::text::DecimalSymbolFrom(text);
  bool usable = symbol == text;
  if (usable && symbol.size() == 1) {
    const char c = symbol[0];
    usable = c > ' ' && c != '\x7F' && c != '-' && c != '+' && (c < '0' || c > '9');
  }
  if (!usable) {
    throw TInputError("--decimal-symbol: " + Quoted(text) +
                      " is not one character other than a digit, a sign or a space");
  }
  return symbol;
}

// The --solve target: a finite real, with "." or the decimal symbol in use.
double ParseTarget(const std::string& text, const std::string& symbol) {
  double value = 0.0;
  if (jarheat::text::TryParseReal(text, ".", value) ||
      jarheat::text::TryParseReal(text, symbol, value)) {
    return value;
  }
  throw TInputError("--solve: " + Quoted(text) + " is not a number");
}

struct TInputs {
  std::int32_t Temp = 120;
  std::int32_t Time = 60;
  std::int32_t Jar = 0;
};

struct TOutcome {
  TInputs Inputs;
  ACalc::TCalcResult Result;
  ACalc::TPointList Heat;
  ACalc::TPointList Cool;
  ACalc::TResultTexts Texts;
  ACalc::TBand Band = ACalc::TBand::Green;
};

// One calculation as the window's Calculate command makes it. Raises
// ACalc::ECalcError for a temperature outside the tables.
TOutcome Calculate(const TInputs& inputs, const std::string& symbol) {
  const ACalc::TModel& model = ACalc::Catalogue.at(static_cast<std::size_t>(inputs.Jar));
  const ACalc::TCalc calc = ACalc::CalcFor(model, inputs.Temp, inputs.Time);
  TOutcome outcome;
  outcome.Inputs = inputs;
  ACalc::Simulate(calc, outcome.Result, outcome.Heat, outcome.Cool, symbol);
  outcome.Texts = ACalc::ResultTexts(outcome.Result, symbol);
  outcome.Band = ACalc::EfficiencyBand(outcome.Result.Efficiency);
  return outcome;
}

Json PointsJson(const std::vector<std::pair<double, double>>& points) {
  Json list = Json::array();
  for (const auto& [x, y] : points) {
    list.push_back(Json::array({x, y}));
  }
  return list;
}

Json OutcomeJson(const TOutcome& outcome, bool withTrace, std::optional<std::int64_t> line) {
  Json object = Json::object();
  if (line) {
    object["line"] = *line;
  }
  object["temp"] = outcome.Inputs.Temp;
  object["time"] = outcome.Inputs.Time;
  object["jar"] = outcome.Inputs.Jar;
  object["efficiency"] = outcome.Result.Efficiency;
  object["time_over_100"] = outcome.Result.TimeOver100;
  object["max_temp"] = outcome.Result.MaxTemp;
  object["keep_spent"] = outcome.Result.KeepSpent;
  object["band"] = std::string(ACalc::BandName(outcome.Band));
  object["texts"] = Json::array(
      {outcome.Texts.Label11, outcome.Texts.Label12, outcome.Texts.Label13, outcome.Texts.Label14});
  object["heat"] = PointsJson(outcome.Heat.Points);
  object["cool"] = PointsJson(outcome.Cool.Points);
  if (withTrace) {
    object["trace"] = outcome.Result.Log;
  }
  return object;
}

// Texts from the command line or from input lines may hold bytes that are
// not UTF-8; they are written as U+FFFD instead of failing the run.
std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string_view BandColour(ACalc::TBand band) {
  switch (band) {
    case ACalc::TBand::Red:
      return "\x1b[31m";
    case ACalc::TBand::Orange:
      return "\x1b[33m";
    case ACalc::TBand::Green:
      break;
  }
  return "\x1b[32m";
}

std::string ResultLines(const TOutcome& outcome, bool colour) {
  const std::array<const std::string*, 4> texts = {&outcome.Texts.Label11, &outcome.Texts.Label12,
                                                   &outcome.Texts.Label13, &outcome.Texts.Label14};
  std::string lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    lines += kCaptions[i];
    lines += ' ';
    const bool coloured = colour && i == 0;
    if (coloured) {
      lines += BandColour(outcome.Band);
    }
    lines += *texts[i];
    if (coloured) {
      lines += "\x1b[0m";
    }
    lines += '\n';
  }
  return lines;
}

std::string TraceLines(const ACalc::TCalcResult& result) {
  std::string lines;
  for (const std::string& line : result.Log) {
    lines += line;
    lines += '\n';
  }
  return lines;
}

std::string ListJars(bool json, const std::string& symbol) {
  if (json) {
    Json jars = Json::array();
    for (std::size_t i = 0; i < ACalc::Catalogue.size(); ++i) {
      const ACalc::TModel& model = ACalc::Catalogue[i];
      Json entry = Json::object();
      entry["index"] = i;
      entry["name"] = model.Name;
      entry["time100"] = model.Time100;
      entry["heat_speed"] = model.HeatSpeed;
      entry["cool_speed"] = model.CoolSpeed;
      jars.push_back(std::move(entry));
    }
    Json object = Json::object();
    object["jars"] = std::move(jars);
    return Dump(object, -1) + '\n';
  }
  std::string lines;
  for (std::size_t i = 0; i < ACalc::Catalogue.size(); ++i) {
    const ACalc::TModel& model = ACalc::Catalogue[i];
    lines += FormatInt(static_cast<std::int64_t>(i)) + "  " + model.Name + "  (100 °C через " +
             FormatInt(model.Time100) + " мин., нагрев " +
             FormatGeneral(model.HeatSpeed, 15, symbol) + " °C/мин., охлаждение " +
             FormatGeneral(model.CoolSpeed, 15, symbol) + " °C/мин.)\n";
  }
  return lines;
}

// The smallest switch-off minute from 0 to 600 whose efficiency reaches
// `target`. Efficiency need not grow with the minute, so every minute is
// tried in turn.
struct TSolution {
  std::optional<std::int32_t> Minute;
  double Efficiency = 0.0;      // at Minute
  std::int32_t BestMinute = 0;  // the highest efficiency, when none reaches
  double BestEfficiency = 0.0;
};

TSolution Solve(std::int32_t temp, std::int32_t jar, double target, const std::string& symbol) {
  TSolution solution;
  for (std::int32_t minute = kMinTime; minute <= kMaxTime; ++minute) {
    const double efficiency = Calculate({temp, minute, jar}, symbol).Result.Efficiency;
    if (efficiency >= target) {
      solution.Minute = minute;
      solution.Efficiency = efficiency;
      return solution;
    }
    if (minute == kMinTime || efficiency > solution.BestEfficiency) {
      solution.BestMinute = minute;
      solution.BestEfficiency = efficiency;
    }
  }
  return solution;
}

std::string SolutionText(const TSolution& solution, double target, bool json, std::int32_t temp,
                         std::int32_t jar, const std::string& symbol) {
  const auto fixed2 = [&symbol](double v) { return jarheat::text::FormatFixed(v, 2, symbol); };
  const std::string goal = FormatGeneral(target, 15, symbol);
  if (json) {
    Json object = Json::object();
    object["temp"] = temp;
    object["jar"] = jar;
    object["target"] = target;
    if (solution.Minute) {
      object["time"] = *solution.Minute;
      object["efficiency"] = solution.Efficiency;
    } else {
      object["time"] = nullptr;
      object["efficiency"] = nullptr;
    }
    return Dump(object, -1) + '\n';
  }
  if (solution.Minute) {
    return "Выдержка до отключения нагрева: " + FormatInt(*solution.Minute) +
           " мин. (эффективность " + fixed2(solution.Efficiency) + ", цель " + goal + ")\n";
  }
  return "Эффективность " + goal + " не достигается при выдержке от " + FormatInt(kMinTime) +
         " до " + FormatInt(kMaxTime) + " мин. (наибольшая " + fixed2(solution.BestEfficiency) +
         " при " + FormatInt(solution.BestMinute) + " мин.)\n";
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t stop = line.find_first_of(" \t", start);
    fields.push_back(line.substr(start, stop == std::string_view::npos ? stop : stop - start));
    if (stop == std::string_view::npos) {
      break;
    }
    at = stop;
  }
  return fields;
}

Json ErrorJson(std::int64_t line, const std::string& message) {
  Json object = Json::object();
  object["line"] = line;
  object["error"] = message;
  return object;
}

// Lines "TEMP TIME JAR" in, JSON Lines out. Output goes out in whole lines
// as it is made, so that long batches need not be held in memory.
int RunBatch(std::istream& in, std::ostream& out, std::ostream& err, const std::string& symbol,
             bool withTrace) {
  std::string buffer;
  buffer.reserve(kBatchChunkBytes + 4096);
  std::string line;
  std::int64_t number = 0;
  bool anyFailed = false;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) {
      continue;  // blank lines are skipped but counted
    }
    Json object;
    try {
      if (fields.size() != 3) {
        throw TInputError("expected the three fields TEMP TIME JAR, found " +
                          FormatInt(static_cast<std::int64_t>(fields.size())));
      }
      const TInputs inputs{ParseTemp(fields[0], "temp"),
                           ParseWhole(fields[1], kMinTime, kMaxTime, "time"),
                           ParseWhole(fields[2], 0, kLastJar, "jar")};
      object = OutcomeJson(Calculate(inputs, symbol), withTrace, number);
    } catch (const TInputError& error) {
      object = ErrorJson(number, error.Message);
      anyFailed = true;
    } catch (const ACalc::ECalcError& error) {
      object = ErrorJson(number, error.what());
      anyFailed = true;
    }
    buffer += Dump(object, -1);
    buffer += '\n';
    if (buffer.size() >= kBatchChunkBytes) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in.bad()) {
    err << kProgram << ": error: reading standard input failed after line " << FormatInt(number)
        << '\n';
    return kExitError;
  }
  return anyFailed ? kExitPartial : kExitOk;
}

constexpr const char* kFooter = R"(Input texts:
  --temp is read like the window's temperature field: leading spaces or tabs,
  an optional sign, an optional base prefix ($, x, 0x hexadecimal, % binary,
  & octal) and digits. Use --temp=TEXT for a text that begins with a sign or
  a space. The tables cover 98 to 126 °C; other temperatures are refused
  when a lookup would leave the tables.

Batch (--batch):
  Standard input holds one calculation per line, "TEMP TIME JAR", separated
  by spaces or tabs. Each line gives one JSON object on its own line, with
  "line" (its line number) added; a line that fails gives
  {"line": N, "error": "message"} and the run goes on. Blank lines are
  skipped but counted. Output is written in whole lines as it is made.

)"
#if defined(_WIN32)
    R"(Texts with decimals use the decimal symbol of the Windows regional
settings ("." when it cannot be read), or --decimal-symbol.
)"
#else
    R"(Texts with decimals use the decimal symbol of the locale named by LC_ALL,
LC_NUMERIC or LANG ("." when none can be loaded), or --decimal-symbol.
)"
#endif
    R"(The efficiency is coloured by its band on a terminal unless NO_COLOR is set.

Exit status: 0 done; 1 some batch line failed, or --solve found no minute;
2 bad options or input, or a calculation that cannot be made (nothing is
written to standard output).)";

}  // namespace

CliEnvironment CliEnvironment::FromProcess() {
  const auto get = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  CliEnvironment environment;
  environment.LcAll = get("LC_ALL");
  environment.LcNumeric = get("LC_NUMERIC");
  environment.Lang = get("LANG");
  environment.NoColor = !get("NO_COLOR").empty();
  environment.StdoutIsTerminal = system::StdoutIsTerminal();
  environment.RegionalDecimalPoint = system::RegionalDecimalPoint();
  return environment;
}

std::string LocaleDecimalSymbol(const CliEnvironment& environment) {
  if (environment.RegionalDecimalPoint) {
    return jarheat::text::DecimalSymbolFrom(*environment.RegionalDecimalPoint);
  }
  const std::string* name = nullptr;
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
  if (!point) {
    return ".";
  }
  return jarheat::text::DecimalSymbolFrom(*point);
}

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err, const CliEnvironment& environment) {
  CLI::App app{
      "Sterilisation of jars in an autoclave: the minute-by-minute calculation of the "
      "window «Прогревник», on the command line.",
      std::string(kProgram)};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string(kProgram) + " " + JARHEAT_VERSION);

  std::string tempText = "120";
  std::string timeText = "60";
  std::string jarText = "0";
  std::string symbolText;
  std::vector<std::string> solveValues;
  bool trace = false;
  bool json = false;
  bool batch = false;
  bool listJars = false;

  CLI::Option* tempOption =
      app.add_option("--temp", tempText, "Holding temperature, °C (default 120)")
          ->option_text("TEXT");
  CLI::Option* timeOption = app.add_option("--time", timeText,
                                           "Minute at which the heater is switched off, 0 to 600 "
                                           "(default 60)")
                                ->option_text("MINUTES");
  CLI::Option* jarOption =
      app.add_option("--jar", jarText, "Jar profile, 0 to 3 (default 0; see --list-jars)")
          ->option_text("INDEX");
  CLI::Option* symbolOption = app.add_option("--decimal-symbol", symbolText,
                                             "Decimal symbol of the texts (default: "
                                             "from the locale)")
                                  ->option_text("C");
  CLI::Option* traceOption = app.add_flag("--trace", trace, "Add the calculation's trace");
  app.add_flag("--json", json, "Write JSON instead of text");
  CLI::Option* batchOption = app.add_flag("--batch", batch,
                                          "Read \"TEMP TIME JAR\" lines from standard input, write "
                                          "JSON Lines");
  CLI::Option* listOption = app.add_flag("--list-jars", listJars, "List the jar profiles");
  CLI::Option* solveOption =
      app.add_option("--solve", solveValues,
                     "Find the smallest switch-off minute whose efficiency reaches TARGET "
                     "(default 2, the green band)")
          ->expected(0, 1)
          ->option_text("[TARGET]");

  batchOption->excludes(tempOption)->excludes(timeOption)->excludes(jarOption);
  listOption->excludes(tempOption)
      ->excludes(timeOption)
      ->excludes(jarOption)
      ->excludes(traceOption);
  listOption->excludes(batchOption);
  solveOption->excludes(timeOption)
      ->excludes(traceOption)
      ->excludes(batchOption)
      ->excludes(listOption);
  TLogCommand logCommand;
  AddLogOptions(app, logCommand);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return out ? kExitOk : kExitError;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return out ? kExitOk : kExitError;
  } catch (const CLI::ParseError& error) {
    err << kProgram << ": error: " << error.what() << "\n"
        << "Run " << kProgram << " --help for the options.\n";
    return kExitError;
  }

  std::string output;
  int status = kExitOk;
  try {
    const std::string symbol = symbolOption->count() > 0 ? CheckedDecimalSymbol(symbolText)
                                                         : LocaleDecimalSymbol(environment);
    if (logCommand.Log) {
      return RunLogCommand(std::move(logCommand), symbol, in, out, err);
    }
    if (batch) {
      status = RunBatch(in, out, err, symbol, trace);
      out.flush();
      if (!out) {
        err << kProgram << ": error: writing standard output failed\n";
        return kExitError;
      }
      return status;
    }
    if (listJars) {
      output = ListJars(json, symbol);
    } else {
      const std::int32_t temp = ParseTemp(tempText, "--temp");
      const std::int32_t jar = ParseWhole(jarText, 0, kLastJar, "--jar");
      if (solveOption->count() > 0) {
        // A bare --solve arrives as one empty value.
        const bool givenTarget = !solveValues.empty() && !solveValues.front().empty();
        const double target = givenTarget ? ParseTarget(solveValues.front(), symbol) : 2.0;
        const TSolution solution = Solve(temp, jar, target, symbol);
        output = SolutionText(solution, target, json, temp, jar, symbol);
        status = solution.Minute ? kExitOk : kExitPartial;
      } else {
        const std::int32_t time = ParseWhole(timeText, kMinTime, kMaxTime, "--time");
        const TOutcome outcome = Calculate({temp, time, jar}, symbol);
        if (json) {
          output = Dump(OutcomeJson(outcome, trace, std::nullopt), -1) + '\n';
        } else {
          output = ResultLines(outcome, environment.StdoutIsTerminal && !environment.NoColor);
          if (trace) {
            output += '\n';
            output += TraceLines(outcome.Result);
          }
        }
      }
    }
  } catch (const TInputError& error) {
    err << kProgram << ": error: " << error.Message << '\n';
    return kExitError;
  } catch (const ACalc::ECalcError& error) {
    err << kProgram << ": error: " << error.what() << '\n';
    return kExitError;
  } catch (const std::exception& error) {
    err << kProgram << ": internal error: " << error.what() << '\n';
    return kExitError;
  }

  out.write(output.data(), static_cast<std::streamsize>(output.size()));
  out.flush();
  if (!out) {
    err << kProgram << ": error: writing standard output failed\n";
    return kExitError;
  }
  return status;
}

}  // namespace jarheat::cli
