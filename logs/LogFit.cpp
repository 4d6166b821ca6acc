// The jar profile of this program fitted to a measured run.
#include <cmath>
#include <limits>
#include <vector>

#include "calc/ACalc.h"
#include "logs/LeastSquares.h"
#include "logs/LogAnalysis.h"
#include "logs/LogMessages.h"
#include "platform/text/Rounding.h"

namespace jarheat::logs {
namespace {

using jarheat::text::FormatFixed;
using jarheat::text::FormatInt;
using jarheat::text::RoundHalfEven;

constexpr double kBoil = 100.0;
using ACalc::kMaxTime100;

[[noreturn]] void Refuse(const TLog& log, const std::string& what,
                         TLogProblemKind kind = TLogProblemKind::FitBeyondRange,
                         std::size_t other = 0, std::size_t other2 = 0, double value = 0.0,
                         std::size_t count = 0) {
  TLogProblem problem;
  problem.Kind = kind;
  problem.Other = other;
  problem.Other2 = other2;
  problem.Value = value;
  problem.Count = count;
  problem.Unit = log.Unit;
  problem.Limit = kMaxTime100;
  throw EFitRefused(Where(log, 0) + "--fit: " + what, 0, std::move(problem));
}

std::string SampleAt(const TLog& log, std::size_t i) {
  return "line " + Number(log.Samples[i].Line);
}

// The least-squares line of the jar temperature over samples first..last.
TLineFit JarLine(const TLog& log, std::size_t first, std::size_t last) {
  // Both ends are included, so samples 5 to 7 give 7 - 5 + 1 = 3 points. The caller must pass
  // first <= last, because the unsigned subtraction would wrap; FitProfile checks for 3 samples
  // before each call.
  std::vector<double> x;
  std::vector<double> y;
  x.reserve(last - first + 1);
  y.reserve(last - first + 1);
  for (std::size_t i = first; i <= last; ++i) {
    x.push_back(log.Samples[i].Minute);
    y.push_back(log.Samples[i].Jar);
  }
  return FitLine(x, y);
}

std::int32_t RoundedForCalc(const TLog& log, double value, const char* what) {
  const std::int64_t rounded = RoundHalfEven(value);
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    Refuse(log,
           std::string("the ") + what + " " + Real(value) + " is beyond a calculation's range");
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

TFitReport FitProfile(const TLog& log, const std::optional<THolding>& holding,
                      const ACalc::TLethality& lethality, double measuredFValue) {
  const std::vector<TSample>& s = log.Samples;
  const std::size_t n = s.size();
  const TTempUnit unit = log.Unit;
  TFitReport fit;

  const std::size_t peak = log.FirstHighestJar();  // the first sample at the peak
  std::size_t lastPeak = peak;
  for (std::size_t i = peak + 1; i < n; ++i) {
    if (log.JarAsRead(i) == log.JarAsRead(peak)) {
      lastPeak = i;
    }
  }
  const double peakTemp = s[peak].Jar;

  // time100: where the line between the last sample below 100 °C and the
  // first at or above it crosses 100 °C.
  std::size_t reach = 0;
  while (reach < n && !(s[reach].Jar >= kBoil)) {
    ++reach;
  }
  if (reach == n) {
    Refuse(log,
           "the jar never reaches 100 °C (its highest is " + Degrees(log.JarAsRead(peak), unit) +
               " on " + SampleAt(log, peak) + ")",
           TLogProblemKind::FitNeverAt100, s[peak].Line, 0, log.JarAsRead(peak));
  }
  if (reach == 0) {
    Refuse(log,
           "the jar is at " + Degrees(log.JarAsRead(0), unit) + " already at the first sample (" +
               SampleAt(log, 0) + "): the log does not show when it reached 100 °C",
           TLogProblemKind::FitAlreadyAt100, s[0].Line, 0, log.JarAsRead(0));
  }
  const TSample& below = s[reach - 1];
  const TSample& above = s[reach];
  fit.Time100Exact =
      below.Minute + (kBoil - below.Jar) / (above.Jar - below.Jar) * (above.Minute - below.Minute);
  const std::int64_t time100 = RoundHalfEven(fit.Time100Exact);
  if (time100 < 0 || time100 > kMaxTime100) {
    Refuse(log,
           "the jar reaches 100 °C at minute " + Real(fit.Time100Exact) + ", outside the 0 to " +
               FormatInt(kMaxTime100) + " minutes of a jar profile (see --start)",
           TLogProblemKind::FitTime100Range, 0, 0, fit.Time100Exact);
  }
  fit.Time100 = static_cast<std::int32_t>(time100);

  // Heating: from reaching 100 °C until first within 1 °C of the peak.
  const double nearPeak = peakTemp - Tolerance(1.0, TTempUnit::Celsius);
  std::size_t heatEnd = reach;
  while (s[heatEnd].Jar < nearPeak) {
    ++heatEnd;  // ends at the peak at the latest
  }
  fit.HeatingFirst = reach;
  fit.HeatingLast = heatEnd;
  if (heatEnd - reach + 1 < 3) {
    Refuse(log,
           "only " + SampleCount(heatEnd - reach + 1) + " from reaching 100 °C (" +
               SampleAt(log, reach) + ") to within 1 °C of the peak (" + SampleAt(log, heatEnd) +
               "): the heating part needs at least 3",
           TLogProblemKind::FitFewHeating, s[reach].Line, s[heatEnd].Line, 0.0,
           heatEnd - reach + 1);
  }
  const TLineFit heating = JarLine(log, reach, heatEnd);
  if (!(heating.Slope > 0.0)) {
    Refuse(log,
           "the jar does not rise from " + SampleAt(log, reach) + " to " + SampleAt(log, heatEnd) +
               ": no heat_speed",
           TLogProblemKind::FitNoRise, s[reach].Line, s[heatEnd].Line);
  }

  // Cooling: after the last peak sample while at or above 100 °C.
  std::size_t coolEnd = lastPeak;
  while (coolEnd + 1 < n && s[coolEnd + 1].Jar >= kBoil) {
    ++coolEnd;
  }
  fit.CoolingFirst = lastPeak + 1;
  fit.CoolingLast = coolEnd;
  if (coolEnd - lastPeak < 3) {
    Refuse(log,
           "only " + SampleCount(coolEnd - lastPeak) + " after the peak (" +
               SampleAt(log, lastPeak) + ") at or above 100 °C: the cooling part needs at least 3",
           TLogProblemKind::FitFewCooling, s[lastPeak].Line, 0, 0.0, coolEnd - lastPeak);
  }
  const TLineFit cooling = JarLine(log, lastPeak + 1, coolEnd);
  if (!(cooling.Slope < 0.0)) {
    Refuse(log,
           "the jar does not fall from " + SampleAt(log, lastPeak + 1) + " to " +
               SampleAt(log, coolEnd) + ": no cool_speed",
           TLogProblemKind::FitNoFall, s[lastPeak + 1].Line, s[coolEnd].Line);
  }

  fit.HeatSpeed = heating.Slope;
  fit.CoolSpeed = -cooling.Slope;
  fit.RmsHeating = DifferenceFromCelsius(heating.Rms, unit);
  fit.RmsCooling = DifferenceFromCelsius(cooling.Rms, unit);

  // The model for the log's run. TCalc holds whole degrees and minutes.
  const double keepTemp = holding ? holding->RetortTemp : peakTemp;
  // Without an autoclave the model is switched off where the cooling part
  // begins, at the last sample at the peak: not at the first sample of a
  // plateau there, which would cool the model while the log still held,
  // and not later, which would promise holding the jar never had.
  const double keepTime = holding ? s[holding->HeatingOff].Minute : s[lastPeak].Minute;
  fit.KeepTemp = RoundedForCalc(log, keepTemp, "holding temperature");
  fit.KeepTime = RoundedForCalc(log, keepTime, "switch-off minute");
  ACalc::TCalc calc;
  calc.KeepTemp = fit.KeepTemp;
  calc.KeepTime = fit.KeepTime;
  calc.Time100 = fit.Time100;
  calc.HeatSpeed = fit.HeatSpeed;
  calc.CoolSpeed = fit.CoolSpeed;
  ACalc::TCalcResult result;
  ACalc::TPointList heat;
  ACalc::TPointList cool;
  try {
    ACalc::SimulateUntraced(calc, result, heat, cool);
  } catch (const ACalc::ECalcError& error) {
    Refuse(log, "the fitted profile (time100 " + FormatInt(fit.Time100) + ", heat_speed " +
                    Real(fit.HeatSpeed) + ", cool_speed " + Real(fit.CoolSpeed) +
                    ") cannot be calculated for holding at " + FormatInt(fit.KeepTemp) +
                    " °C until minute " + FormatInt(fit.KeepTime) + ": " + error.what());
  }
  fit.FValueModel = ACalc::ModelFValue(calc, lethality).Total;
  if (!std::isfinite(fit.FValueModel)) {
    Refuse(log,
           "the fitted profile's F-value is beyond the range of numbers: check --tref and --z");
  }
  fit.Warning = FitWarns(fit.FValueModel, measuredFValue);
  return fit;
}

bool FitWarns(double modelFValue, double measuredFValue) noexcept {
  // Promising more than the jar got is the unsafe side and always warned
  // of; far less says the straight lines do not describe this jar at all.
  return modelFValue > measuredFValue ||
         std::abs(modelFValue - measuredFValue) > kFitMismatch * measuredFValue;
}

std::string FitWarningText(const TFitReport& fit, double measuredFValue,
                           std::string_view decimalSymbol) {
  const bool far = std::abs(fit.FValueModel - measuredFValue) > kFitMismatch * measuredFValue;
  const std::string conduction =
      "плотную банку, что греется теплопроводностью, измерьте с jarheat-cli --log ЖУРНАЛ "
      "--fit-conduction РАДИУС:ВЫСОТА";
  if (fit.FValueModel > measuredFValue) {
    return "Подобранный профиль обещает F " + FormatFixed(fit.FValueModel, 2, decimalSymbol) +
           " мин., больше измеренного " + FormatFixed(measuredFValue, 2, decimalSymbol) +
           " мин.: прямая линия поверх изогнутой кривой может обещать больше, чем получила банка" +
           (far ? "; отличие больше 20 %: " + conduction : std::string());
  }
  return "Подобранный профиль даёт F " + FormatFixed(fit.FValueModel, 2, decimalSymbol) +
         " мин., меньше измеренного " + FormatFixed(measuredFValue, 2, decimalSymbol) +
         " мин. больше чем на 20 %: прямые линии не описывают эту банку; " + conduction;
}

}  // namespace jarheat::logs
