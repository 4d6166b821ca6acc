#include "cli/LogCommand.h"

#include "cli/Record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <istream>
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

std::string ReadAll(std::istream& in) {
  std::string bytes;
  std::array<char, 1 << 16> chunk{};
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (bytes.size() + got > logs::kMaxLogBytes) {
      throw ECommandError("-: standard input holds more than " +
                          FormatInt(static_cast<std::int64_t>(logs::kMaxLogBytes)) +
                          " bytes, more than a log may");
    }
    bytes.append(chunk.data(), got);
  }
  if (in.bad()) {
    throw ECommandError("-: reading standard input failed");
  }
  return bytes;
}

// What the options say, checked, in the order a user reads them.
struct TParsed {
  logs::TReadOptions Read;
  logs::TAnalysisOptions Analysis;
  std::optional<std::pair<double, double>> Conduction;  // radius and height, mm
};

// "RADIUS:HEIGHT" in mm, each within the own-jar file's range.
std::pair<double, double> ParseConductionSizes(const std::string& text) {
  const std::size_t colon = text.find(':');
  const auto number = [&text](std::string_view part, double low, double high,
                              std::string_view what) {
    double value = 0.0;
    if (!jarheat::text::TryParseReal(part, ".", value) &&
        !jarheat::text::TryParseReal(part, ",", value)) {
      throw ECommandError("--fit-conduction: " + QuoteRaw(text) + " is not RADIUS:HEIGHT in mm (" +
                          std::string(what) + " is not a number)");
    }
    if (!(value >= low && value <= high)) {
      throw ECommandError("--fit-conduction: the " + std::string(what) + " " +
                          FormatGeneral(value, 15, ".") + " mm is outside " +
                          FormatGeneral(low, 15, ".") + " to " + FormatGeneral(high, 15, ".") +
                          " mm");
    }
    return value;
  };
  if (colon == std::string::npos) {
    throw ECommandError("--fit-conduction: " + QuoteRaw(text) + " is not RADIUS:HEIGHT in mm");
  }
  const std::string_view all(text);
  return {number(all.substr(0, colon), jars::kMinRadius, jars::kMaxRadius, "radius"),
          number(all.substr(colon + 1), jars::kMinHeight, jars::kMaxHeight, "height")};
}

TParsed Parse(const TLogCommand& command) {
  TParsed parsed;
  if (command.Unit) {
    parsed.Read.Unit = logs::ParseUnitOption(*command.Unit);
  }
  const TTempUnit unit = parsed.Read.Unit.value_or(TTempUnit::Celsius);
  if (command.Columns) {
    parsed.Read.Columns = logs::ParseColumnsOption(*command.Columns);
  }
  if (command.TimeUnit) {
    parsed.Read.TimeUnit = logs::ParseTimeUnitOption(*command.TimeUnit);
  }
  if (command.Start) {
    parsed.Read.Start = logs::ParseStartOption(*command.Start);
  }
  parsed.Read.SkipBadLines = command.SkipBadLines;

  logs::TAnalysisOptions& analysis = parsed.Analysis;
  if (command.Tref) {
    analysis.Tref = logs::ParseTrefOption(*command.Tref);
  }
  if (command.Z) {
    analysis.Z = logs::ParseZOption(*command.Z);
  }
  logs::LethalityFor(analysis, unit);  // refuses a --tref or --z no log can take
  if (command.RetortTemp) {
    analysis.RetortTemp = logs::ParseTemperatureOption(*command.RetortTemp, "--retort-temp", unit);
  }
  if (command.CoolingMedium) {
    analysis.CoolingMedium =
        logs::ParseTemperatureOption(*command.CoolingMedium, "--cooling-medium", unit);
  }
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
  if (command.Csv) {
    CheckCsvFileName(*command.Csv);
  }
  return parsed;
}

// " °C" or " °F". (Built by appending: g++ 12 takes " " + std::string(...)
// here for an overlapping copy and stops the build on -Werror=restrict.)
std::string Degrees(TTempUnit unit) {
  std::string degrees(" ");
  degrees += logs::UnitSymbol(unit);
  return degrees;
}

std::string UnitName(TTempUnit unit) { return unit == TTempUnit::Fahrenheit ? "F" : "C"; }

void AppendRange(TJsonWriter& json, std::string_view key, const logs::TMinuteRange& range) {
  json.Key(key).BeginArray().Real(range.From).Real(range.To).EndArray();
}

std::int64_t Count(std::size_t count) { return static_cast<std::int64_t>(count); }

std::string ReportJson(const TLogReport& report, bool withSkipped, std::string_view decimalSymbol,
                       const std::optional<logs::TConductionFitReport>& conduction) {
  std::string out;
  TJsonWriter json(out);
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
      .Real(report.TimeOver100)
      .Key("max_temp")
      .Real(report.MaxTemp)
      .Key("max_temp_minute")
      .Real(report.MaxTempMinute);
  if (report.TimeAtHolding) {
    json.Key("time_at_holding").Real(*report.TimeAtHolding);
  }
  if (withSkipped) {
    json.Key("skipped_lines").BeginObject().Key("count").Int(Count(report.SkippedCount));
    json.Key("lines").BeginArray();
    for (const std::size_t line : report.SkippedLines) {
      json.Int(Count(line));
    }
    json.EndArray().EndObject();
  }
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
    if (fit.Warning) {
      json.String(logs::FitWarningText(fit, report.FValue, decimalSymbol));
    } else {
      json.Null();
    }
    json.EndObject();
  }
  if (report.Ball) {
    const logs::TBallReport& ball = *report.Ball;
    json.Key("ball").BeginObject().Key("fh").Real(ball.Fh).Key("jh").Real(ball.Jh);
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
    json.EndObject();
  } else if (!report.BallRefusal.empty()) {
    json.Key("ball").Null();
  }
  if (conduction) {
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
  const bool f0 =
      report.Tref == logs::DefaultTref(report.Unit) && report.Z == logs::DefaultZ(report.Unit);
  return std::string(f0 ? "F0" : "F") + " (" + FormatGeneral(report.Tref, 15, symbol) + degrees +
         ", z " + FormatGeneral(report.Z, 15, symbol) + degrees +
         "): " + FormatFixed(report.FValue, 2, symbol) + " мин. (нагрев " +
         FormatFixed(report.FHeating, 2, symbol) + ", охлаждение " +
         FormatFixed(report.FCooling, 2, symbol) + ")\n";
}

std::string ReportText(const TLogReport& report, bool withSkipped, std::string_view symbol) {
  const std::string degrees = Degrees(report.Unit);
  const auto minutes = [symbol](double value) { return FormatFixed(value, 2, symbol); };
  const auto general = [symbol](double value, int digits) {
    return FormatGeneral(value, digits, symbol);
  };
  std::string text = "Образцов в журнале: " + FormatInt(static_cast<std::int64_t>(report.Samples));
  if (withSkipped) {
    text += ", пропущено строк: " + FormatInt(static_cast<std::int64_t>(report.SkippedCount));
    if (!report.SkippedLines.empty()) {
      text += " (";
      for (std::size_t i = 0; i < report.SkippedLines.size(); ++i) {
        text += (i == 0 ? "" : ", ") + FormatInt(static_cast<std::int64_t>(report.SkippedLines[i]));
      }
      text += report.SkippedCount > report.SkippedLines.size() ? ", …)" : ")";
    }
  }
  text += '\n';
  text += FValueLine(report, symbol);
  text += "Время при Т>100°C в банке: " + minutes(report.TimeOver100) + " мин.\n";
  text += "Банка достигла температуры: " + general(report.MaxTemp, 15) + degrees + " на " +
          general(report.MaxTempMinute, 15) + " мин.\n";
  if (report.TimeAtHolding) {
    text += "Автоклав при Т выдержки: " + minutes(*report.TimeAtHolding) + " мин.\n";
  }
  if (report.Fit) {
    const logs::TFitReport& fit = *report.Fit;
    text += "Профиль банки: 100 °C через " + FormatInt(fit.Time100) + " мин., нагрев " +
            general(fit.HeatSpeed, 4) + " °C/мин., охлаждение " + general(fit.CoolSpeed, 4) +
            " °C/мин.\n";
    text += "  отклонение прямых: нагрев " + general(fit.RmsHeating, 3) + degrees +
            ", охлаждение " + general(fit.RmsCooling, 3) + degrees + "; F профиля " +
            FormatFixed(fit.FValueModel, 2, symbol) + " мин.\n";
    if (fit.Warning) {
      text += "  " + logs::FitWarningText(fit, report.FValue, symbol) + "\n";
    }
  }
  if (report.Ball) {
    const logs::TBallReport& ball = *report.Ball;
    text += "Факторы Болла: fh " + general(ball.Fh, 4) + " мин., jh " + general(ball.Jh, 4);
    if (ball.Fc) {
      text += ", fc " + general(*ball.Fc, 4) + " мин., jc " + general(*ball.Jc, 4);
    }
    text += "\n  Tr " + general(ball.RetortTemp, 15) + degrees + ", выход на режим " +
            general(ball.ComeUp, 15) + " мин., отключение нагрева " + general(ball.HeatingOff, 15) +
            " мин.\n";
    const auto range = [&](const logs::TMinuteRange& r, double r2) {
      return general(r.From, 15) + "–" + general(r.To, 15) + " мин. (r² " +
             FormatFixed(r2, 4, symbol) + ")";
    };
    text += "  прямая нагрева " + range(ball.HeatingRange, ball.R2Heating);
    if (ball.CoolingRange) {
      text += ", прямая охлаждения " + range(*ball.CoolingRange, *ball.R2Cooling);
    }
    text += '\n';
  } else if (!report.BallRefusal.empty()) {
    text += "Факторы Болла не определены: " + report.BallRefusal + "\n";
  }
  return text;
}

}  // namespace

int RunLogCommand(const TLogCommand& command, std::string_view decimalSymbol, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  std::string output;
  std::string savedNote;
  try {
    if (!command.Log) {
      throw ECommandError("--log: no log given");
    }
    const TParsed parsed = Parse(command);
    const std::string& path = *command.Log;
    const std::optional<std::string> jarFile =
        command.SaveJar ? jars::JarFilePath(command.Jars, command.JarEnvironment) : std::nullopt;
    // Before the log is read: a CSV that would overwrite the log or the
    // own-jar file, or that may not go where it is named, refuses the run
    // with nothing read and nothing written.
    if (command.Csv) {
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
      if (command.Target) target = ParseTarget(*command.Target, decimalSymbol);
    }
    const std::string bytes =
        path == "-" ? ReadAll(in)
                    : files::ReadWholeFile(files::PathFromUtf8(path), logs::kMaxLogBytes);
    const TLog log = logs::ReadLog(bytes, path, parsed.Read);
    const TLogReport report = logs::AnalyseLog(log, parsed.Analysis);
    std::optional<logs::TConductionFitReport> conduction;
    if (parsed.Conduction) {
      conduction = logs::FitConduction(log, parsed.Conduction->first, parsed.Conduction->second,
                                       jars::kMinDiffusivity, jars::kMaxDiffusivity);
    }
    if (const int signal = StopSignal()) {
      // Before any file is changed: a stop leaves everything as it was.
      err << "jarheat-cli: stopped by " << StopSignalName(signal) << " after reading "
          << FormatInt(static_cast<std::int64_t>(log.Samples.size()))
          << " samples of the log; no report was written and no file changed\n";
      return StopExitCode(signal);
    }
    const bool withSkipped = command.SkipBadLines;
    output = command.Json ? ReportJson(report, withSkipped, decimalSymbol, conduction) + '\n'
                          : ReportText(report, withSkipped, decimalSymbol);
    if (conduction && !command.Json) {
      const ACalc::TConductionProfile& jar = conduction->Profile;
      const auto general = [decimalSymbol](double value, int digits) {
        return FormatGeneral(value, digits, decimalSymbol);
      };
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
    std::string csv;
    if (command.Csv) {
      csv = logs::LogCsv(log, logs::LethalityFor(parsed.Analysis, log.Unit), decimalSymbol);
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
      savedNote = "the profile " + text::QuoteInput(name) + " was added to " + *jarFile +
                  " as jar " + FormatInt(static_cast<std::int64_t>(ACalc::kModelCount + position));
      if (!command.Json) {
        output += "Профиль " + text::QuoteInput(name) + " добавлен в " + *jarFile + " (банка " +
                  FormatInt(static_cast<std::int64_t>(ACalc::kModelCount + position)) + ")\n";
      }
    }
    if (command.Report) {
      WriteReport(*command.Report,
                  MakeLogRecord(log, parsed.Analysis, path, bytes.size(), target, decimalSymbol,
                                JARHEAT_VERSION),
                  command.RecordHelpers);
    }
    if (command.Csv && *command.Csv == "-") {
      // The CSV goes down the pipe; the report is still shown, on standard
      // error.
      err.write(output.data(), static_cast<std::streamsize>(output.size()));
      err.flush();
      output = std::move(csv);
    } else if (command.Csv) {
      try {
        files::WriteFileAtomically(files::PathFromUtf8(*command.Csv), csv);
      } catch (const files::EFileError& error) {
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
    ReportError(err, "out of memory");
    return kExitError;
  } catch (const std::exception& error) {
    ReportInternalError(err, error.what());
    return kExitError;
  }
  out.write(output.data(), static_cast<std::streamsize>(output.size()));
  out.flush();
  if (!out) {
    // The jar is in the file all the same: a retry would be refused as a
    // name already taken, so the user must hear where it went.
    ReportError(err, "writing standard output failed" +
                         (savedNote.empty() ? std::string() : "; " + savedNote));
    return kExitError;
  }
  return kExitOk;
}

}  // namespace jarheat::cli
