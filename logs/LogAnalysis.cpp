#include "logs/LogAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "logs/LogMessages.h"
#include "platform/text/MessageText.h"

namespace jarheat::logs {

THolding FindHolding(const TLog& log, std::optional<double> retortTempAsRead) {
  const std::size_t n = log.Samples.size();
  const TTempUnit unit = log.Unit;
  // Compared in the log's own unit, so that a Tr that came out of the
  // samples is exactly one of their numbers (or the mean of two).
  double retort = 0.0;
  if (retortTempAsRead) {
    retort = *retortTempAsRead;
  } else {
    const double highest = log.AutoclaveAsRead(log.FirstHighestAutoclave());
    // The median of the samples near the maximum: one overshoot is one of
    // many and does not move it.
    const double low = highest - Tolerance(1.0, unit);
    std::vector<double> top;
    for (std::size_t i = 0; i < n; ++i) {
      if (log.AutoclaveAsRead(i) >= low) {
        top.push_back(log.AutoclaveAsRead(i));
      }
    }
    const auto middle = top.begin() + static_cast<std::ptrdiff_t>(top.size() / 2);
    std::nth_element(top.begin(), middle, top.end());
    retort = *middle;
    if (top.size() % 2 == 0) {
      const double below = *std::max_element(top.begin(), middle);
      retort = below + (retort - below) / 2.0;
    }
  }

  THolding holding;
  holding.RetortTempAsRead = retort;
  holding.RetortTemp = ToCelsius(retort, unit);
  const double within = Tolerance(0.5, unit);
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(log.AutoclaveAsRead(i) - retort) <= within) {
      if (!found) {
        holding.ComeUp = i;
        found = true;
      }
      holding.HeatingOff = i;
    }
  }
  if (!found) {
    const std::size_t top = log.FirstHighestAutoclave();
    throw ELogError(Where(log, 0) + "--retort-temp: the autoclave never comes within " +
                    Degrees(0.5, TTempUnit::Celsius) + " of " + Degrees(retort, unit) +
                    " (its highest is " + Degrees(log.AutoclaveAsRead(top), unit) + " on line " +
                    Number(log.Samples[top].Line) + ")");
  }
  return holding;
}

ACalc::TFValue LogFValue(std::span<const TSample> samples, const ACalc::TLethality& lethality,
                         std::size_t split) noexcept {
  ACalc::TFValue f;
  if (samples.empty()) {
    return f;
  }
  double previousRate = ACalc::LethalRate(samples[0].Jar, lethality);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double rate = ACalc::LethalRate(samples[i].Jar, lethality);
    const double piece = LethalPiece(samples[i - 1], previousRate, samples[i], rate);
    (i <= split ? f.Heating : f.Cooling) += piece;
    previousRate = rate;
  }
  f.Total = f.Heating + f.Cooling;
  return f;
}

double MinutesWithin(std::span<const TSample> samples, double low, double high, bool autoclave,
                     bool strict) noexcept {
  double minutes = 0.0;
  const auto temp = [autoclave](const TSample& s) { return autoclave ? s.Autoclave : s.Jar; };
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double t0 = samples[i - 1].Minute;
    const double t1 = samples[i].Minute;
    const double a0 = temp(samples[i - 1]);
    const double a1 = temp(samples[i]);
    if (a0 == a1) {
      if ((strict ? a0 > low : a0 >= low) && a0 <= high) {
        minutes += t1 - t0;
      }
      continue;
    }
    // The part of the piece, as a fraction of it, where the line lies
    // between the two limits.
    double from = (low - a0) / (a1 - a0);
    double to = (high - a0) / (a1 - a0);
    if (from > to) {
      std::swap(from, to);
    }
    from = std::max(from, 0.0);
    to = std::min(to, 1.0);
    if (to > from) {
      minutes += (to - from) * (t1 - t0);
    }
  }
  return minutes;
}

TLogReport AnalyseLog(const TLog& log, const TAnalysisOptions& options) {
  const TTempUnit unit = log.Unit;
  const ACalc::TLethality lethality = LethalityFor(options, unit);
  if (!log.HasAutoclave()) {
    const std::pair<bool, const char*> needing[] = {
        {options.RetortTemp.has_value(), "--retort-temp"},
        {options.CoolingMedium.has_value(), "--cooling-medium"},
        {options.HeatingRange.has_value(), "--fit-heating"},
        {options.CoolingRange.has_value(), "--fit-cooling"},
    };
    for (const auto& [given, option] : needing) {
      if (given) {
        throw ELogError(Where(log, 0) + option +
                        ": the log has no autoclave column (see --columns)");
      }
    }
  }
  if (log.Samples.empty()) {
    throw ELogError(Where(log, 0) + "no samples");
  }

  TLogReport report;
  report.Unit = unit;
  report.Samples = log.Samples.size();
  report.Tref = options.Tref.value_or(DefaultTref(unit));
  report.Z = options.Z.value_or(DefaultZ(unit));

  const std::size_t peak = log.FirstHighestJar();
  std::optional<THolding> holding;
  if (log.HasAutoclave()) {
    holding = FindHolding(log, options.RetortTemp);
  }

  const ACalc::TFValue f = LogFValue(log.Samples, lethality, holding ? holding->HeatingOff : peak);
  if (!std::isfinite(f.Total)) {
    throw ELogError(Where(log, 0) +
                    "the F-value is beyond the range of numbers: check --tref and --z");
  }
  report.FValue = f.Total;
  report.FHeating = f.Heating;
  report.FCooling = f.Cooling;
  // Above 100 °C strictly: a jar held at exactly 100 °C is not above it.
  report.TimeOver100 =
      MinutesWithin(log.Samples, 100.0, std::numeric_limits<double>::infinity(), false, true);
  report.MaxTemp = log.JarAsRead(peak);
  report.MaxTempMinute = log.Samples[peak].Minute;
  report.MaxTempLine = log.Samples[peak].Line;
  if (holding) {
    const double within = Tolerance(0.5, TTempUnit::Celsius);
    report.TimeAtHolding = MinutesWithin(log.Samples, holding->RetortTemp - within,
                                         holding->RetortTemp + within, true);
  }
  report.SkippedCount = log.SkippedCount;
  for (const TSkippedLine& skipped : log.Skipped) {
    report.SkippedLines.push_back(skipped.Line);
  }

  if (options.Fit) {
    report.Fit = FitProfile(log, holding, lethality, f.Total);
  }
  if (holding) {
    try {
      report.Ball = BallFactors(log, *holding, options);
    } catch (const EBallRefused& refusal) {
      if (options.AsksForBall()) {
        throw;
      }
      report.BallRefusal = refusal.what();
    }
  }
  return report;
}

}  // namespace jarheat::logs
