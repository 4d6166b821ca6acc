/*
 * Runs the log command from option strings to exit code: the options are checked, the temperature
 * log is read and analysed, and the result is rendered as JSON or Russian text. Parse fills
 * TParsed before the log is opened; once the log's unit is known, the temperature options are
 * parsed again in that unit and the figures go through ReportJson or ReportText into one string.
 * Files are written only after that rendering, in the order own-jar profile, PDF record, CSV, and
 * standard output comes last. Failures on the way are thrown and turned into an error line and
 * kExitError in one chain of handlers.
 */
#include "cli/LogCommand.h"

#include "cli/Record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "calc/ACalc.h"
#include "cli/Calculation.h"
#include "cli/Cli.h"
#include "cli/ErrorReport.h"
#include "cli/JsonWriter.h"
#include "cli/Signals.h"
#include "logs/LogAnalysis.h"
#include "logs/LogConduction.h"
#include "logs/LogFile.h"
#include "logs/LogReader.h"
#include "platform/files/Files.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"

namespace jarheat::cli {
namespace {

using jarheat::logs::ELogError;
using jarheat::logs::TLog;
using jarheat::logs::TLogReport;
using jarheat::logs::TTempUnit;
using jarheat::text::FormatFixed;
using jarheat::text::FormatGeneral;
using jarheat::text::FormatInt;

// A bad option, file or line: the message is complete.
class ECommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard input as a log source: read as it comes, never whole.
class TStreamSource : public logs::TLogSource {
 public:
  explicit TStreamSource(std::istream& in) : In(in) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // A read that met the end of input leaves the stream failed, so the call after it stops here
    // and returns 0, the end of the data.
    if (!In) {
      return 0;
    }
    In.read(buffer, static_cast<std::streamsize>(size));
    // Only badbit counts as a failure. Running out of input sets eofbit and failbit but still
    // delivers bytes: with 10 left and a size of 4096, this call returns 10 and the next one 0.
    if (In.bad()) {
      throw ECommandError("-: reading standard input failed");
    }
    return static_cast<std::size_t>(In.gcount());
  }

 private:
  // Held by reference, so the stream must outlive the source.
  std::istream& In;
};

// What the options say, checked, in the order a user reads them.
struct TParsed {
  logs::TReadOptions Read;
  // Temperatures in here are provisional after Parse; RunLogCommand sets them again once the log's
  // unit is known.
  logs::TAnalysisOptions Analysis;
  // Kept out of Read because it does not affect reading: it is looked up among the probes of the
  // finished log.
  std::optional<logs::TColumnRef> Probe;
  std::optional<std::pair<double, double>> Conduction;  // radius and height, mm
};

// "RADIUS:HEIGHT" in mm, each within the own-jar file's range.
std::pair<double, double> ParseConductionSizes(const std::string& text) {
  // The first colon splits the text; whatever follows it, further colons included, is handed on as
  // the height.
  const std::size_t colon = text.find(':');
  const auto number = [&text](std::string_view part, double low, double high,
                              std::string_view what) {
    double value = 0.0;
    // Point and comma are both tried whatever the report's decimal symbol is, so "36.5:110" and
    // "36,5:110" mean the same.
    if (!jarheat::text::TryParseReal(part, ".", value) &&
        !jarheat::text::TryParseReal(part, ",", value)) {
      throw ECommandError("--fit-conduction: " + QuoteRaw(text) + " is not RADIUS:HEIGHT in mm (" +
                          std::string(what) + " is not a number)");
    }
    // Phrased as a negated "inside" test so that a NaN, which fails every comparison, is refused
    // too. The ends of the range are allowed.
    if (!(value >= low && value <= high)) {
      throw ECommandError("--fit-conduction: the " + std::string(what) + " " +
                          FormatGeneral(value, 15, ".") + " mm is outside " +
                          FormatGeneral(low, 15, ".") + " to " + FormatGeneral(high, 15, ".") +
                          " mm");
    }
    return value;
  };
  // Must come before the substr calls: npos + 1 wraps to 0, and the whole text would be taken as
  // the height.
  if (colon == std::string::npos) {
    throw ECommandError("--fit-conduction: " + QuoteRaw(text) + " is not RADIUS:HEIGHT in mm");
  }
  const std::string_view all(text);
  // Braces evaluate their elements from left to right, so when both numbers are bad the message is
  // about the radius.
  return {number(all.substr(0, colon), jars::kMinRadius, jars::kMaxRadius, "radius"),
          number(all.substr(colon + 1), jars::kMinHeight, jars::kMaxHeight, "height")};
}

// The temperature options need the log's unit, which its header may set:
// before reading they are only checked to be temperatures of some unit,
// after it in the log's.
void ParseTemperatures(const TLogCommand& command, TTempUnit unit,
                       logs::TAnalysisOptions& analysis) {
  if (command.Tref) {
    analysis.Tref = logs::ParseTrefOption(*command.Tref);
  }
  if (command.Z) {
    analysis.Z = logs::ParseZOption(*command.Z);
  }
  // Called for its refusal alone, the result is dropped. It has to follow the two assignments
  // above, since it judges the values they put into `analysis`.
  logs::LethalityFor(analysis, unit);  // refuses a --tref or --z no log can take
  if (command.RetortTemp) {
    analysis.RetortTemp = logs::ParseTemperatureOption(*command.RetortTemp, "--retort-temp", unit);
  }
  if (command.CoolingMedium) {
    analysis.CoolingMedium =
        logs::ParseTemperatureOption(*command.CoolingMedium, "--cooling-medium", unit);
  }
}

// Turns the option strings into typed settings without touching the log, so a bad option is
// refused before any reading starts. An option not given leaves the field's default in place,
// which lets the reader tell "not said" from a chosen value.
TParsed Parse(const TLogCommand& command) {
  TParsed parsed;
  if (command.Unit) {
    parsed.Read.Unit = logs::ParseUnitOption(*command.Unit);
  }
  if (command.Columns) {
    parsed.Read.Columns = logs::ParseColumnsOption(*command.Columns);
  }
  if (command.Probes) {
    parsed.Read.Probes = logs::ParseColumnListOption(*command.Probes, "--probes");
  }
  if (command.Autoclave) {
    parsed.Read.Autoclave = logs::ParseColumnOption(*command.Autoclave, "--autoclave");
  }
  if (command.Probe) {
    parsed.Probe = logs::ParseColumnOption(*command.Probe, "--probe");
  }
  if (command.TimeUnit) {
    parsed.Read.TimeUnit = logs::ParseTimeUnitOption(*command.TimeUnit);
  }
  if (command.DateOrder) {
    parsed.Read.DateOrder = logs::ParseDateOrderOption(*command.DateOrder);
  }
  if (command.Start) {
    parsed.Read.Start = logs::ParseStartOption(*command.Start);
  }
  parsed.Read.SkipBadLines = command.SkipBadLines;
  parsed.Read.AllowGaps = command.AllowGaps;

  logs::TAnalysisOptions& analysis = parsed.Analysis;
  // The wider range of °F takes every temperature of either unit.
  ParseTemperatures(command, parsed.Read.Unit.value_or(TTempUnit::Fahrenheit), analysis);
  // The fit ranges do not depend on the temperature unit, so unlike the temperatures they are
  // parsed once and stay final.
  if (command.FitHeating) {
    analysis.HeatingRange = logs::ParseRangeOption(*command.FitHeating, "--fit-heating");
  }
  if (command.FitCooling) {
    analysis.CoolingRange = logs::ParseRangeOption(*command.FitCooling, "--fit-cooling");
  }
  if (command.FitConduction) {
    parsed.Conduction = ParseConductionSizes(*command.FitConduction);
  }
  // The profile saved is the fitted one.
  analysis.Fit = command.Fit || (command.SaveJar.has_value() && !parsed.Conduction);
  // Judges the name by itself; whether it clashes with the log or the own-jar file is checked in
  // RunLogCommand, where those paths are known.
  if (command.Csv) {
    CheckCsvFileName(*command.Csv);
  }
  return parsed;
}

// Numbers as the report shows them: temperatures to a hundredth of a
// degree, minutes to a hundredth of a minute, so that a figure that came
// out of a unit's conversion or a clock's sum does not show its last bits.
double Hundredths(double value) { return std::round(value * 100.0) / 100.0 + 0.0; }

// Minutes summed from clock differences, to the millisecond: the JSON
// keeps every other number as calculated.
double Milliseconds(double minutes) { return std::round(minutes * 60000.0) / 60000.0 + 0.0; }

// " °C" or " °F". (Built by appending: g++ 12 takes " " + std::string(...)
// here for an overlapping copy and stops the build on -Werror=restrict.)
std::string Degrees(TTempUnit unit) {
  std::string degrees(" ");
  degrees += logs::UnitSymbol(unit);
  return degrees;
}

// The bare letter for JSON, where Degrees gives the symbol for the text report.
std::string UnitName(TTempUnit unit) { return unit == TTempUnit::Fahrenheit ? "F" : "C"; }

// Writes the range as a pair, so minutes 5 to 42.5 under "heating_range" become
// "heating_range":[5.0,42.5].
void AppendRange(TJsonWriter& json, std::string_view key, const logs::TMinuteRange& range) {
  json.Key(key).BeginArray().Real(range.From).Real(range.To).EndArray();
}

std::int64_t Count(std::size_t count) { return static_cast<std::int64_t>(count); }

// The JSON type tells the two cases apart: a column titled 3 is written as the string "3", a
// nameless third column as the number 3.
void AppendProbeName(TJsonWriter& json, const logs::TProbeFigures& probe) {
  if (probe.Named) {
    json.String(probe.Name);
  } else {
    json.Int(Count(probe.Column));
  }
}

// Builds the whole report as one JSON object without a final newline. Figures that were not
// obtained mostly leave their key out, while a fit that was tried and refused is a null with an
// error text beside it. The decimal symbol reaches only the wording of the fit warning; JSON
// numbers keep the point.
std::string ReportJson(const TLog& log, const logs::TRunReport& run, bool withSkipped,
                       std::string_view decimalSymbol,
                       const std::optional<logs::TConductionFitReport>& conduction) {
  const TLogReport& report = run.Report;
  std::string out;
  TJsonWriter json(out);
  // This object stays open through all the blocks below, each of which adds whole keys to it, and
  // is closed at the very end.
  json.BeginObject()
      .Key("samples")
      .Int(Count(report.Samples))
      .Key("f_value")
      .Real(report.FValue)
      .Key("f_heating")
      .Real(report.FHeating)
      .Key("f_cooling")
      .Real(report.FCooling)
      .Key("tref")
      .Real(report.Tref)
      .Key("z")
      .Real(report.Z)
      .Key("unit")
      .String(UnitName(report.Unit))
      .Key("time_over_100")
      .Real(Milliseconds(report.TimeOver100))
      .Key("max_temp")
      .Real(report.MaxTemp)
      .Key("max_temp_minute")
      .Real(report.MaxTempMinute);
  if (report.TimeAtHolding) {
    json.Key("time_at_holding").Real(Milliseconds(*report.TimeAtHolding));
  }
  AppendColumnsJson(json, log);
  // Every probe is listed, also when there is only one, with the same key names as the figures at
  // the top level.
  json.Key("probes").BeginArray();
  for (const logs::TProbeFigures& probe : run.Probes) {
    json.BeginObject().Key("column");
    AppendProbeName(json, probe);
    json.Key("f_value")
        .Real(probe.FValue)
        .Key("f_heating")
        .Real(probe.FHeating)
        .Key("f_cooling")
        .Real(probe.FCooling)
        .Key("time_over_100")
        .Real(Milliseconds(probe.TimeOver100))
        .Key("max_temp")
        .Real(probe.MaxTemp)
        .Key("max_temp_minute")
        .Real(probe.MaxTempMinute)
        .EndObject();
  }
  // Deciding and Used are indexes into run.Probes, so the analysis must deliver at least one probe
  // and keep both in range; neither is checked here.
  json.EndArray().Key("deciding_probe");
  AppendProbeName(json, run.Probes[run.Deciding]);
  // Written only when the figures come from another probe than the deciding one; a reader takes a
  // missing "probe" as "the same".
  if (run.Used != run.Deciding) {
    json.Key("probe");
    AppendProbeName(json, run.Probes[run.Used]);
  }
  // The unit is reported only for times given as plain numbers, the one form in which seconds and
  // minutes can be mistaken for each other.
  if (log.TimeForm == logs::TTimeForm::Number) {
    json.Key("time_unit").String(log.TimeUnit == logs::TTimeUnit::Seconds ? "s" : "min");
  }
  if (log.DateOrder) {
    json.Key("date_order").String(logs::DateOrderName(*log.DateOrder));
    json.Key("date_order_assumed").Bool(log.DateOrderAssumed);
  }
  if (!log.Gaps.empty()) {
    json.Key("gaps").BeginArray();
    for (const logs::TLogGap& gap : log.Gaps) {
      json.BeginObject()
          .Key("line")
          .Int(Count(gap.Line))
          .Key("from")
          .Real(gap.FromMinute)
          .Key("to")
          .Real(gap.ToMinute)
          .Key("reason")
          .String(gap.Reason)
          .EndObject();
    }
    json.EndArray();
  }
  if (!log.Warnings.empty()) {
    json.Key("warnings").BeginArray();
    for (const std::string& warning : log.Warnings) {
      json.String(warning);
    }
    json.EndArray();
  }
  // Present whenever skipping was allowed, so a count of 0 says that nothing was skipped. The
  // count can be larger than the list of line numbers, which need not name every line.
  if (withSkipped) {
    json.Key("skipped_lines").BeginObject().Key("count").Int(Count(report.SkippedCount));
    json.Key("lines").BeginArray();
    for (const std::size_t line : report.SkippedLines) {
      json.Int(Count(line));
    }
    json.EndArray().EndObject();
  }
  // Three outcomes: an object when the fit succeeded, null plus "fit_error" when it was refused,
  // and no key at all when there is neither a fit nor an error.
  if (report.Fit) {
    const logs::TFitReport& fit = *report.Fit;
    json.Key("fit")
        .BeginObject()
        .Key("time100")
        .Int(fit.Time100)
        .Key("heat_speed")
        .Real(fit.HeatSpeed)
        .Key("cool_speed")
        .Real(fit.CoolSpeed)
        .Key("rms_heating")
        .Real(fit.RmsHeating)
        .Key("rms_cooling")
        .Real(fit.RmsCooling)
        .Key("f_value_model")
        .Real(fit.FValueModel)
        .Key("warning");
    // The "warning" key is already written at this point, so a value must follow in both branches
    // or the JSON would be broken.
    if (fit.Warning) {
      json.String(logs::FitWarningText(fit, report.FValue, decimalSymbol));
    } else {
      json.Null();
    }
    json.EndObject();
  } else if (!report.FitError.empty()) {
    json.Key("fit").Null().Key("fit_error").String(report.FitError);
  }
  if (report.Ball) {
    const logs::TBallReport& ball = *report.Ball;
    json.Key("ball").BeginObject().Key("fh").Real(ball.Fh).Key("jh").Real(ball.Jh);
    // Fc and Jc come as a pair: Jc is read without a test of its own, so whoever fills the report
    // must set both or neither.
    if (ball.Fc) {
      json.Key("fc").Real(*ball.Fc).Key("jc").Real(*ball.Jc);
    }
    json.Key("come_up")
        .Real(ball.ComeUp)
        .Key("heating_off")
        .Real(ball.HeatingOff)
        .Key("retort_temp")
        .Real(ball.RetortTemp);
    AppendRange(json, "heating_range", ball.HeatingRange);
    if (ball.CoolingRange) {
      AppendRange(json, "cooling_range", *ball.CoolingRange);
    }
    json.Key("r2_heating").Real(ball.R2Heating);
    if (ball.R2Cooling) {
      json.Key("r2_cooling").Real(*ball.R2Cooling);
    }
    // A refused cooling line does not discard the heating figures: the same object then holds "fh"
    // and "jh" together with "cooling_error".
    if (!ball.CoolingRefusal.empty()) {
      json.Key("cooling_error").String(ball.CoolingRefusal);
    }
    json.EndObject();
  } else if (!report.BallRefusal.empty()) {
    json.Key("ball").Null().Key("ball_error").String(report.BallRefusal);
  }
  if (conduction) {
    // Sizes, diffusivity and autoclave programme are read from the fitted profile, the same one
    // that --save-jar stores, so the JSON and the saved jar agree.
    const ACalc::TConductionProfile& jar = conduction->Profile;
    json.Key("conduction")
        .BeginObject()
        .Key("diffusivity")
        .Real(jar.Body.Diffusivity)
        .Key("rms")
        .Real(conduction->Rms)
        .Key("radius")
        .Real(jar.Body.Radius)
        .Key("height")
        .Real(jar.Body.Height)
        .Key("start_temp")
        .Real(jar.Program.StartTemp)
        .Key("come_up")
        .Real(jar.Program.ComeUp)
        .Key("autoclave_cool_speed")
        .Real(jar.Program.CoolSpeed)
        .Key("cooling_medium")
        .Real(jar.Program.CoolingMedium)
        .EndObject();
  }
  json.EndObject();
  return out;
}

// The F-value line in the form of a calculation's: "F0 (121,1 °C, z 10 °C)"
// at the defaults of the unit, "F (115 °C, z 8,5 °C)" otherwise.
std::string FValueLine(const TLogReport& report, std::string_view symbol) {
  const std::string degrees = Degrees(report.Unit);
  // Compared exactly, with no tolerance: the name F0 is reserved for the very defaults of the
  // unit, and a reference temperature off by a hundredth of a degree already gives plain F. A
  // default typed out as an option still counts as F0.
  const bool f0 =
      report.Tref == logs::DefaultTref(report.Unit) && report.Z == logs::DefaultZ(report.Unit);
  return std::string(f0 ? "F0" : "F") + " (" + FormatGeneral(report.Tref, 15, symbol) + degrees +
         ", z " + FormatGeneral(report.Z, 15, symbol) + degrees +
         "): " + FormatFixed(report.FValue, 2, symbol) + " мин. (нагрев " +
         FormatFixed(report.FHeating, 2, symbol) + ", охлаждение " +
         FormatFixed(report.FCooling, 2, symbol) + ")\n";
}

// The report's words for the notes the reader gives a column.
std::string NoteText(std::string_view note) {
  // The left side must match the reader's note word for word. When a note is reworded or added
  // there, this table has to follow, or the report shows the English text.
  static constexpr std::pair<std::string_view, std::string_view> kNotes[] = {
      {"a counter", "счётчик"},
      {"humidity, not a temperature", "влажность, не температура"},
      {"not a temperature", "не температура"},
      {"not numbers", "не числа"},
      {"not chosen", "не выбран"},
      {"°F by its header", "°F по заголовку"},
      {"°C by its header", "°C по заголовку"},
  };
  for (const auto& [from, to] : kNotes) {
    if (note == from) {
      return std::string(to);
    }
  }
  // A note the table does not know is shown as it came rather than dropped.
  return std::string(note);
}

// The switch has no default, so a compiler that checks enum switches can point out a role added
// later; until then such a role reads as "not used".
std::string RoleText(logs::TColumnRole role) {
  switch (role) {
    case logs::TColumnRole::Time:
      return "время";
    case logs::TColumnRole::Date:
      return "дата";
    case logs::TColumnRole::Probe:
      return "датчик банки";
    case logs::TColumnRole::Autoclave:
      return "автоклав";
    case logs::TColumnRole::Other:
      break;
  }
  return "не используется";
}

// Worded to follow "Датчик" or "по датчику": a named probe gives «Name», a nameless one in column
// 3 gives "в столбце 3".
std::string ProbeLabel(const logs::TProbeFigures& probe) {
  return probe.Named ? "«" + probe.Name + "»" : "в столбце " + FormatInt(Count(probe.Column));
}

// The Russian counterpart of ReportJson, built from the same log and run, so a figure added to one
// usually belongs in the other. Each block ends its own line, and the caller can append more lines
// to the result.
std::string ReportText(const TLog& log, const logs::TRunReport& run, bool withSkipped,
                       std::string_view symbol) {
  const TLogReport& report = run.Report;
  const std::string degrees = Degrees(report.Unit);
  const auto minutes = [symbol](double value) { return FormatFixed(value, 2, symbol); };
  const auto general = [symbol](double value, int digits) {
    return FormatGeneral(value, digits, symbol);
  };
  // A temperature or a minute as read, rounded for showing.
  const auto shown = [symbol](double value) {
    // Hundredths adds 0.0 at its end, so a value such as -0.001 is shown as 0 and not as a
    // negative zero.
    return text::FormatShortest(Hundredths(value), symbol);
  };
  std::string text = "Образцов в журнале: " + FormatInt(static_cast<std::int64_t>(report.Samples));
  if (withSkipped) {
    text += ", пропущено строк: " + FormatInt(static_cast<std::int64_t>(report.SkippedCount));
    if (!report.SkippedLines.empty()) {
      text += " (";
      for (std::size_t i = 0; i < report.SkippedLines.size(); ++i) {
        text += (i == 0 ? "" : ", ") + FormatInt(static_cast<std::int64_t>(report.SkippedLines[i]));
      }
      // The ellipsis marks a list shorter than the count: with 150 lines skipped and 20 of them
      // listed, the brackets end in ", …)".
      text += report.SkippedCount > report.SkippedLines.size() ? ", …)" : ")";
    }
  }
  text += '\n';
  text += ColumnsText(log);
  // Only seconds are mentioned; times in minutes, the unit the report itself uses, pass without a
  // line.
  if (log.TimeForm == logs::TTimeForm::Number && log.TimeUnit == logs::TTimeUnit::Seconds) {
    text += "Время в журнале: секунды\n";
  }
  if (log.DateOrder) {
    text += "Даты прочитаны в порядке " + std::string(logs::DateOrderName(*log.DateOrder));
    if (log.DateOrderAssumed) {
      text += " (по обычаю формата: даты журнала читаются и иначе; другой порядок: --date-order)";
    }
    text += '\n';
  }
  for (const std::string& warning : log.Warnings) {
    text += "Внимание: " + warning + "\n";
  }
  for (const logs::TLogGap& gap : log.Gaps) {
    text += "Пропуск в журнале с " + shown(gap.FromMinute) + " по " + shown(gap.ToMinute) +
            " мин. (F через него — по прямой между соседними образцами): " + gap.Reason + "\n";
  }
  // With a single probe there is nothing to compare or choose, so the list and the sentence about
  // the choice are left out.
  if (run.Probes.size() > 1) {
    // The same test as in FValueLine; the two must stay alike, or the probe lines and the F-value
    // line would name one figure differently.
    const std::string label =
        report.Tref == logs::DefaultTref(report.Unit) && report.Z == logs::DefaultZ(report.Unit)
            ? "F0"
            : "F";
    for (std::size_t k = 0; k < run.Probes.size(); ++k) {
      const logs::TProbeFigures& probe = run.Probes[k];
      text += "Датчик " + ProbeLabel(probe) + ": " + label + " " +
              FormatFixed(probe.FValue, 2, symbol) + " мин., выше 100 °C " +
              minutes(probe.TimeOver100) + " мин., пик " + shown(probe.MaxTemp) + degrees +
              (k == run.Deciding ? " — решает: наименьшее F" : "") + "\n";
    }
    // States which probe the rest of the report is about. When --probe picked another one, the
    // reader is also told which probe has the least F, because the process is judged by that one.
    if (run.Used == run.Deciding) {
      text += "Дальше — по датчику " + ProbeLabel(run.Probes[run.Used]) +
              " с наименьшим F (самая холодная банка)\n";
    } else {
      text += "Дальше — по датчику " + ProbeLabel(run.Probes[run.Used]) +
              " (выбран --probe); наименьшее F у датчика " + ProbeLabel(run.Probes[run.Deciding]) +
              ", процесс оценивают по нему\n";
    }
  }
  text += FValueLine(report, symbol);
  text += "Время при Т>100°C в банке: " + minutes(report.TimeOver100) + " мин.\n";
  text += "Банка достигла температуры: " + shown(report.MaxTemp) + degrees + " на " +
          shown(report.MaxTempMinute) + " мин.\n";
  if (report.TimeAtHolding) {
    text += "Автоклав при Т выдержки: " + minutes(*report.TimeAtHolding) + " мин.";
    // The tolerance is shown only when both the retort temperature and its band are known; the
    // time itself does not need them.
    if (report.RetortTemp && report.Band) {
      text += " (" + shown(*report.RetortTemp) + " ± " + shown(*report.Band) + degrees + ")";
    }
    text += "\n";
  }
  if (report.Fit) {
    const logs::TFitReport& fit = *report.Fit;
    text += "Профиль банки: 100 °C через " + FormatInt(fit.Time100) + " мин., нагрев " +
            general(fit.HeatSpeed, 4) + " °C/мин., охлаждение " + general(fit.CoolSpeed, 4) +
            " °C/мин.\n";
    text += "  отклонение прямых: нагрев " + shown(fit.RmsHeating) + degrees + ", охлаждение " +
            shown(fit.RmsCooling) + degrees + "; F профиля " +
            FormatFixed(fit.FValueModel, 2, symbol) + " мин.\n";
    if (fit.Warning) {
      text += "  " + logs::FitWarningText(fit, report.FValue, symbol) + "\n";
    }
  } else if (!report.FitError.empty()) {
    text += "Профиль банки не подобран: " + report.FitError + "\n";
  }
  if (report.Ball) {
    const logs::TBallReport& ball = *report.Ball;
    text += "Факторы Болла: fh " + general(ball.Fh, 4) + " мин., jh " + general(ball.Jh, 4);
    if (ball.Fc) {
      text += ", fc " + general(*ball.Fc, 4) + " мин., jc " + general(*ball.Jc, 4);
    }
    text += "\n  Tr " + shown(ball.RetortTemp) + degrees + ", выход на режим " +
            shown(ball.ComeUp) + " мин., отключение нагрева " + shown(ball.HeatingOff) + " мин.\n";
    // Pairs a line's span with its r², as in "5–42,5 мин. (r² 0,9987)".
    const auto range = [&](const logs::TMinuteRange& r, double r2) {
      return shown(r.From) + "–" + shown(r.To) + " мин. (r² " + FormatFixed(r2, 4, symbol) + ")";
    };
    text += "  прямая нагрева " + range(ball.HeatingRange, ball.R2Heating);
    // A cooling range is expected to come with its r², which is read here without a test of its
    // own.
    if (ball.CoolingRange) {
      text += ", прямая охлаждения " + range(*ball.CoolingRange, *ball.R2Cooling);
    }
    text += '\n';
    if (!ball.CoolingRefusal.empty()) {
      text += "  fc и jc не определены: " + ball.CoolingRefusal + "\n";
    }
  } else if (!report.BallRefusal.empty()) {
    text += "Факторы Болла не определены: " + report.BallRefusal + "\n";
  }
  return text;
}

}  // namespace

// Carries out one run and returns kExitOk, kExitError or the exit code of a stop signal. The order
// of steps is the contract: checks that need no log, reading, analysis, rendering, then the files,
// then standard output. Moving a write ahead of a check would let a refused run leave files
// changed.
int RunLogCommand(const TLogCommand& command, std::string_view decimalSymbol, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  // The report is collected here and printed only after the files are done, so a refused run
  // prints no report that claims success.
  std::string output;
  // Empty until the profile has been added to the own-jar file. The CSV and standard output steps
  // append it to their messages, because that change outlasts their failure.
  std::string savedNote;
  try {
    if (!command.Log) {
      throw ECommandError("--log: no log given");
    }
    TParsed parsed = Parse(command);
    const std::string& path = *command.Log;
    // Empty in two cases: no profile is to be saved, or no place for the file could be found. The
    // second is refused only at the saving step.
    const std::optional<std::string> jarFile =
        command.SaveJar ? jars::JarFilePath(command.Jars, command.JarEnvironment) : std::nullopt;
    // Before the log is read: a CSV that would overwrite the log or the
    // own-jar file, or that may not go where it is named, refuses the run
    // with nothing read and nothing written.
    if (command.Csv) {
      // An own-jar file that is not in play is passed as an empty path. The label follows the way
      // the file was chosen, so the message names --jars only if the user gave it.
      CheckOutputOption(
          "--csv", *command.Csv,
          {{"--log", path}, {command.Jars ? "--jars" : "the own-jar file", jarFile.value_or("")}});
    }
    if (command.Target && !command.Report) {
      throw ECommandError("--target: goes only with --report, whose record it judges");
    }
    double target = kDefaultTarget;
    if (command.Report) {
      // The record names the log's file by its SHA-256, which is read from
      // the file again.
      if (path == "-") {
        throw ECommandError("--report: needs the log in a file, not on standard input");
      }
      if (*command.Report == "-") {
        throw ECommandError("--report: a PDF goes to a file, not to standard output");
      }
      CheckOutputOption(
          "--report", *command.Report,
          {{"--log", path}, {command.Jars ? "--jars" : "the own-jar file", jarFile.value_or("")}});
      // Parsed before the log is read, so a mistyped target does not cost the user the reading of
      // a long log.
      if (command.Target) target = ParseTarget(*command.Target, decimalSymbol);
    }
    // A lambda called on the spot, so that `log` is initialised once from either source while each
    // path can return or throw by itself.
    TLog log = [&] {
      if (path == "-") {
        TStreamSource source(in);
        return logs::ReadLog(source, path, parsed.Read);
      }
      try {
        return logs::ReadLogFile(path, parsed.Read);
      } catch (const files::EFileError&) {
        // A pipe such as a shell's <(cmd) is read as standard input, where
        // no file is needed.
        std::error_code status;
        // The error_code form does not throw. If the status cannot be had, the type is neither
        // fifo nor socket and the original file error goes on from the `throw` below.
        const auto kind = std::filesystem::status(files::PathFromUtf8(path), status).type();
        if (kind == std::filesystem::file_type::fifo ||
            kind == std::filesystem::file_type::socket) {
          throw ECommandError("--log: " + path +
                              " is a pipe, not a regular file; give --log - and send the log "
                              "to standard input (--log - < " +
                              path + ")");
        }
        throw;
      }
    }();
    logs::TAnalysisOptions& analysis = parsed.Analysis;
    // The second pass overwrites the provisional values with ones read in the log's own unit. A
    // temperature that passed as °F before reading can still be refused here when the log is in
    // °C.
    ParseTemperatures(command, log.Unit, analysis);
    // Stays empty without --probe, which leaves the choice to AnalyseRun.
    std::optional<std::size_t> probe;
    if (parsed.Probe) {
      probe = log.FindProbe(*parsed.Probe, "--probe");
    }
    const logs::TRunReport run = logs::AnalyseRun(log, analysis, probe);
    const TLogReport& report = run.Report;
    std::optional<logs::TConductionFitReport> conduction;
    if (parsed.Conduction) {
      // Fitted to the log directly, beside the straight-line fit. The diffusivity is limited to
      // the own-jar file's bounds, as the sizes were in ParseConductionSizes, so the result suits
      // being saved there.
      conduction = logs::FitConduction(log, parsed.Conduction->first, parsed.Conduction->second,
                                       jars::kMinDiffusivity, jars::kMaxDiffusivity);
    }
    // StopSignal gives 0 while no signal has come. This is the last look before the own-jar file
    // is changed; after it only the CSV steps ask again.
    if (const int signal = StopSignal()) {
      // Before any file is changed: a stop leaves everything as it was.
      err << "jarheat-cli: stopped by " << StopSignalName(signal) << " after reading "
          << FormatInt(static_cast<std::int64_t>(log.Samples.size()))
          << " samples of the log; no report was written and no file changed\n";
      return StopExitCode(signal);
    }
    // Parse switches the fit on for --save-jar without a conduction fit, so a missing Fit here
    // means it was refused, with the reason in FitError. The check also protects the reads of
    // report.Fit further down.
    if (command.SaveJar && !conduction && !report.Fit) {
      throw ECommandError(report.FitError);
    }
    const bool withSkipped = command.SkipBadLines;
    // Rendered before any file is written, so running out of memory here changes nothing on disk.
    output = command.Json ? ReportJson(log, run, withSkipped, decimalSymbol, conduction) + '\n'
                          : ReportText(log, run, withSkipped, decimalSymbol);
    // ReportJson has already put the conduction fit inside its object; the text report gets it as
    // extra lines.
    if (conduction && !command.Json) {
      const ACalc::TConductionProfile& jar = conduction->Profile;
      const auto general = [decimalSymbol](double value, int digits) {
        return FormatGeneral(value, digits, decimalSymbol);
      };
      // The radius and height are printed to 15 digits so that they read as the user typed them,
      // while fitted figures are cut to 3 or 4.
      output += "Банка с теплопроводностью: радиус " + general(jar.Body.Radius, 15) +
                " мм, высота " + general(jar.Body.Height, 15) + " мм, температуропроводность " +
                general(jar.Body.Diffusivity, 4) + " мм²/с (отклонение " +
                general(conduction->Rms, 3) + " °C)\n";
      output += "  автоклав: с " + general(jar.Program.StartTemp, 4) + " °C до " +
                general(conduction->HoldTemp, 4) + " °C за " + general(jar.Program.ComeUp, 4) +
                " мин., после отключения на " + general(conduction->HeatingOff, 4) +
                " мин. остывает " + general(jar.Program.CoolSpeed, 4) + " °C/мин. до " +
                general(jar.Program.CoolingMedium, 4) + " °C\n";
    }
    // The profile first: a name already taken refuses the run before any
    // file is written.
    if (command.SaveJar) {
      if (!jarFile) {
        throw ECommandError("--save-jar: no place for the own-jar file (" +
                            std::string(jars::NoDefaultPlaceReason()) + "): give --jars FILE");
      }
      ACalc::TJarProfile profile;
      if (conduction) {
        // A copy, because the name is set on it and `conduction` keeps its own profile.
        ACalc::TConductionProfile jar = conduction->Profile;
        jar.Name = *command.SaveJar;
        profile = std::move(jar);
      } else {
        ACalc::TModel model;
        model.Name = *command.SaveJar;
        model.Time100 = report.Fit->Time100;
        model.HeatSpeed = report.Fit->HeatSpeed;
        model.CoolSpeed = report.Fit->CoolSpeed;
        profile = std::move(model);
      }
      const std::string& name = ACalc::JarName(profile);
      const std::size_t position = jars::AppendJar(*jarFile, profile);
      // Own jars are numbered on from kModelCount: were that 5, position 2 would be jar 7. This
      // note is for messages on standard error, so it is in their language and not in the
      // report's.
      savedNote = "the profile " + text::QuoteInput(name) + " was added to " + *jarFile +
                  " as jar " + FormatInt(static_cast<std::int64_t>(ACalc::kModelCount + position));
      // In JSON mode the output is already a complete document, and a line after it would make it
      // unparsable.
      if (!command.Json) {
        output += "Профиль " + text::QuoteInput(name) + " добавлен в " + *jarFile + " (банка " +
                  FormatInt(static_cast<std::int64_t>(ACalc::kModelCount + position)) + ")\n";
      }
    }
    if (command.Report) {
      std::error_code status;
      const auto size = std::filesystem::file_size(files::PathFromUtf8(path), status);
      // When file_size fails it returns the largest value of its type, so the record gets 0 for
      // the size instead.
      WriteReport(*command.Report,
                  MakeLogRecord(log, analysis, path, status ? 0 : size, target, decimalSymbol,
                                JARHEAT_VERSION),
                  command.RecordHelpers);
    }
    if (command.Csv && *command.Csv == "-") {
      // The CSV goes down the pipe as it is made; the report is still
      // shown, on standard error.
      err.write(output.data(), static_cast<std::streamsize>(output.size()));
      err.flush();
      // Emptied so that the common write at the end adds nothing after the CSV; the flush and the
      // check there still cover the CSV itself.
      output.clear();
      logs::TLogCsvPieces pieces(log, logs::LethalityFor(analysis, log.Unit), decimalSymbol);
      std::string piece;
      bool more = true;
      // Lines after the header; a piece is whole lines, so a stop between
      // pieces leaves no line cut.
      std::int64_t lines = -1;
      // Leaves the loop when the reader of the pipe goes away, too; the failed stream is then
      // reported after the try block.
      while (more && out) {
        if (const int signal = StopSignal()) {
          out.flush();
          // Before the header is out the counter stands at -1, which would read oddly, so it is
          // shown as 0.
          err << "jarheat-cli: stopped by " << StopSignalName(signal) << " after "
              << FormatInt(std::max<std::int64_t>(lines, 0))
              << " lines of the CSV, each written whole"
              << (savedNote.empty() ? "" : "; " + savedNote) << "\n";
          return StopExitCode(signal);
        }
        piece.clear();
        // The last piece can arrive together with `false`, so the text is written whatever Next
        // returned.
        more = pieces.Next(piece);
        // Starting from -1 leaves the header out: a first piece of the header and 99 rows has 100
        // newlines and brings the count to 99.
        lines += std::count(piece.begin(), piece.end(), '\n');
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      }
    } else if (command.Csv) {
      // Written as it is made: the file takes no memory beyond a piece.
      const ACalc::TLethality lethality = logs::LethalityFor(analysis, log.Unit);
      // A stop while the file is made gives up the new file, so that the
      // old one (or none) is left rather than half of a CSV that looks whole.
      struct TStopWhileWriting {
        // The type is not derived from std::exception, so a stop passes by the handlers for errors
        // and ends in its own exit code.
        int Signal;
      };
      try {
        files::WriteFileAtomicallyInPieces(files::PathFromUtf8(*command.Csv), [&] {
          // Held by a shared pointer so that copies of the returned callable go on with one
          // sequence of pieces instead of each starting its own.
          auto pieces = std::make_shared<logs::TLogCsvPieces>(log, lethality, decimalSymbol);
          return [pieces](std::string& piece) {
            // Throwing is the way out of the writer: returning false would mean "finished" and let
            // a shortened CSV take the old file's place.
            if (const int signal = StopSignal()) throw TStopWhileWriting{signal};
            return pieces->Next(piece);
          };
        });
      } catch (const TStopWhileWriting& stop) {
        err << "jarheat-cli: stopped by " << StopSignalName(stop.Signal)
            << " while writing the CSV; no report was written and " << *command.Csv
            << " was left as it was" << (savedNote.empty() ? "" : "; " + savedNote) << "\n";
        return StopExitCode(stop.Signal);
      } catch (const files::EFileError& error) {
        // Caught here and not below because only here is it known that the CSV failed, and that
        // the profile may already be saved.
        throw ECommandError("--csv: " + std::string(error.what()) +
                            (savedNote.empty() ? "" : " (" + savedNote + ")"));
      }
    }
  } catch (const ELogError& error) {
    ReportError(err, error.what());
    return kExitError;
  } catch (const ECommandError& error) {
    ReportError(err, error.what());
    return kExitError;
  } catch (const TInputError& error) {
    ReportError(err, error.Message);
    return kExitError;
  } catch (const files::EFileError& error) {
    ReportError(err, error.what());
    return kExitError;
  } catch (const jars::EJarFileError& error) {
    ReportJarFileError(err, error);
    return kExitError;
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so this handler must stand before the general one, or
    // lack of memory would be called an internal error.
    ReportError(err, "out of memory");
    return kExitError;
  } catch (const std::exception& error) {
    // Whatever no handler above expected counts as a fault of the program and not of the input.
    ReportInternalError(err, error.what());
    return kExitError;
  }
  out.write(output.data(), static_cast<std::streamsize>(output.size()));
  out.flush();
  // Tested after the flush, since buffered text can fail as late as that.
  if (!out) {
    // The jar is in the file all the same: a retry would be refused as a
    // name already taken, so the user must hear where it went.
    ReportError(err, "writing standard output failed" +
                         (savedNote.empty() ? std::string() : "; " + savedNote));
    return kExitError;
  }
  return kExitOk;
}

// Gives one line for all columns, such as "Столбцы: 1 «Time» — время; 2 — датчик банки". A
// nameless column shows its number and role alone.
std::string ColumnsText(const logs::TLog& log) {
  std::string text = "Столбцы:";
  for (std::size_t i = 0; i < log.Columns.size(); ++i) {
    const logs::TLogColumn& column = log.Columns[i];
    text += (i == 0 ? " " : "; ") + FormatInt(Count(column.Number));
    if (!column.Name.empty()) {
      // The name comes from the log's header, so control characters in it are escaped before it
      // reaches a terminal.
      text += " «" + text::EscapeControls(column.Name) + "»";
    }
    text += " — " + RoleText(column.Role);
    if (!column.Note.empty()) {
      text += " (" + NoteText(column.Note) + ")";
    }
  }
  return text + '\n';
}

// Adds a "columns" key to the object the caller has open, and leaves that object open.
void AppendColumnsJson(TJsonWriter& json, const logs::TLog& log) {
  json.Key("columns").BeginArray();
  for (const logs::TLogColumn& column : log.Columns) {
    json.BeginObject().Key("column").Int(Count(column.Number));
    if (!column.Name.empty()) {
      json.Key("name").String(column.Name);
    }
    // Role and note keep the program's own words here, where ColumnsText translates them, so
    // scripts do not depend on the report's language.
    json.Key("role").String(logs::RoleName(column.Role));
    if (!column.Note.empty()) {
      json.Key("note").String(column.Note);
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace jarheat::cli
