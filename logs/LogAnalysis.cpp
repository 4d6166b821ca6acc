#include "logs/LogAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "logs/LogMessages.h"
#include "platform/text/MessageText.h"

namespace jarheat::logs {

namespace {

// The median of `values` (the mean of the middle two for an even count).
double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  double median = *middle;
  if (values.size() % 2 == 0) {
    const double below = *std::max_element(values.begin(), middle);
    median = below + (median - below) / 2.0;
  }
  return median;
}

// The autoclave samples from `low` to `high`, in the log's unit.
std::vector<double> AutoclaveWithin(const TLog& log, double low, double high) {
  std::vector<double> within;
  for (std::size_t i = 0; i < log.Samples.size(); ++i) {
    const double t = log.AutoclaveAsRead(i);
    if (t >= low && t <= high) {
      within.push_back(t);
    }
  }
  return within;
}

}  // namespace

THolding FindHolding(const TLog& log, std::optional<double> retortTempAsRead) {
  const std::size_t n = log.Samples.size();
  const TTempUnit unit = log.Unit;
  // Compared in the log's own unit, so that a Tr that came out of the
  // samples is exactly one of their numbers (or the mean of two).
  double retort = 0.0;
  if (retortTempAsRead) {
    retort = *retortTempAsRead;
  } else {
    // The set-point the autoclave regulates around: the median of its
    // samples near the top, found twice, so that an overshoot above the
    // band neither is the top nor moves the median.
    const double highest = log.AutoclaveAsRead(log.FirstHighestAutoclave());
    const double reach = Tolerance(kRegulationReach, unit);
    retort = Median(AutoclaveWithin(log, highest - reach, highest));
    retort = Median(AutoclaveWithin(log, retort - reach, retort + reach));
  }

  THolding holding;
  holding.RetortTempAsRead = retort;
  holding.RetortTemp = ToCelsius(retort, unit);
  // The band the autoclave holds in: at least 0.5 °C each way, wider for
  // an autoclave that regulates in a wider band (most of its samples near
  // Tr lie within it, a lone overshoot does not widen it).
  // The spread is the autoclave's own, around the median of its samples,
  // also when Tr is given.
  const double reach = Tolerance(kRegulationReach, unit);
  std::vector<double> deviations = AutoclaveWithin(log, retort - reach, retort + reach);
  if (!deviations.empty()) {
    const double centre = Median(deviations);
    for (double& t : deviations) {
      t = std::fabs(t - centre);
    }
  }
  double band = Tolerance(kMinBand, unit);
  if (!deviations.empty()) {
    const auto at = deviations.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<double>(deviations.size() - 1) * 0.95);
    std::nth_element(deviations.begin(), at, deviations.end());
    band = std::clamp(1.25 * *at, band, Tolerance(kMaxBand, unit));
  }
  holding.BandAsRead = band;
  holding.Band = DifferenceToCelsius(band, unit);
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(log.AutoclaveAsRead(i) - retort) <= band) {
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
                    Degrees(kMinBand, TTempUnit::Celsius) + " of " + Degrees(retort, unit) +
                    " (its highest is " + Degrees(log.AutoclaveAsRead(top), unit) + " on line " +
                    Number(log.Samples[top].Line) + ")");
  }
  return holding;
}

std::size_t JarHeatingOff(const TLog& log) noexcept {
  const std::size_t peak = log.FirstHighestJar();
  const double near = log.JarAsRead(peak) - Tolerance(kMinBand, log.Unit);
  std::size_t off = peak;
  for (std::size_t i = peak; i < log.Samples.size(); ++i) {
    if (log.JarAsRead(i) >= near) {
      off = i;
    }
  }
  return off;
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
    // Piece i runs from sample i - 1 to sample i, and the one ending at the split is still
    // heating: with a split of 3, pieces 1 to 3 heat and the rest cool. A split of 0 puts
    // everything under cooling.
    const double piece = LethalPiece(samples[i - 1], previousRate, samples[i], rate);
    (i <= split ? f.Heating : f.Cooling) += piece;
    // Carried over so that the lethal rate is worked out once per sample, though two pieces share
    // it.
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

namespace {

// Why a log does not allow Ball's factors before any line is sought: an
// autoclave that never holds above 100 °C, or hardly.
std::optional<std::string> BallPrecondition(const TLog& log) {
  std::size_t above = 0;
  for (const TSample& sample : log.Samples) {
    above += sample.Autoclave > 100.0 ? 1 : 0;
  }
  if (above == 0) {
    return Where(log, 0) + "the autoclave never gets above 100 °C: no Ball factors";
  }
  if (above < kMinBallSamples) {
    return Where(log, 0) + "only " + SampleCount(above) +
           " of the autoclave above 100 °C: Ball's factors need at least " +
           Number(kMinBallSamples);
  }
  return std::nullopt;
}

}  // namespace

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
  report.HeatingOff = holding ? holding->HeatingOff : JarHeatingOff(log);
  report.HeatingOffMinute = log.Samples[report.HeatingOff].Minute;

  const ACalc::TFValue f = LogFValue(log.Samples, lethality, report.HeatingOff);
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
    report.TimeAtHolding = MinutesWithin(log.Samples, holding->RetortTemp - holding->Band,
                                         holding->RetortTemp + holding->Band, true);
    report.RetortTemp = holding->RetortTempAsRead;
    report.Band = holding->BandAsRead;
  }
  report.SkippedCount = log.SkippedCount;
  for (const TSkippedLine& skipped : log.Skipped) {
    report.SkippedLines.push_back(skipped.Line);
  }

  // Neither a fit nor Ball's factors that cannot be had take the log's own
  // figures with them: each says why it is missing.
  if (options.Fit) {
    try {
      report.Fit = FitProfile(log, holding, lethality, f.Total);
    } catch (const EFitRefused& refusal) {
      report.FitError = refusal.what();
      report.FitProblem = refusal.Problem;
    }
  }
  if (holding) {
    if (const std::optional<std::string> why = BallPrecondition(log)) {
      report.BallRefusal = *why;
    } else {
      try {
        report.Ball = BallFactors(log, *holding, options);
      } catch (const EBallRefused& refusal) {
        report.BallRefusal = refusal.what();
      }
    }
  }
  return report;
}

TRunReport AnalyseRun(TLog& log, const TAnalysisOptions& options,
                      std::optional<std::size_t> probe) {
  TRunReport run;
  TAnalysisOptions figuresOnly = options;
  figuresOnly.Fit = false;
  for (std::size_t k = 0; k < log.ProbeCount(); ++k) {
    if (log.ProbeCount() > 1) {
      log.SelectProbe(k);
    }
    const TLogReport r = log.ProbeCount() > 1 ? AnalyseLog(log, figuresOnly) : TLogReport{};
    TProbeFigures figures;
    figures.Column = log.ProbeColumns[k];
    const std::size_t column = figures.Column;
    figures.Named = column <= log.Columns.size() && !log.Columns[column - 1].Name.empty();
    figures.Name = log.ProbeName(k);
    figures.FValue = r.FValue;
    figures.FHeating = r.FHeating;
    figures.FCooling = r.FCooling;
    figures.TimeOver100 = r.TimeOver100;
    figures.MaxTemp = r.MaxTemp;
    figures.MaxTempMinute = r.MaxTempMinute;
    run.Probes.push_back(std::move(figures));
    if (log.ProbeCount() > 1 && r.FValue < run.Probes[run.Deciding].FValue) {
      run.Deciding = k;
    }
  }
  run.Used = probe.value_or(run.Deciding);
  log.SelectProbe(run.Used);
  run.Report = AnalyseLog(log, options);
  if (log.ProbeCount() == 1 && !run.Probes.empty()) {
    TProbeFigures& only = run.Probes.front();
    only.FValue = run.Report.FValue;
    only.FHeating = run.Report.FHeating;
    only.FCooling = run.Report.FCooling;
    only.TimeOver100 = run.Report.TimeOver100;
    only.MaxTemp = run.Report.MaxTemp;
    only.MaxTempMinute = run.Report.MaxTempMinute;
  }
  return run;
}

}  // namespace jarheat::logs
