// Ball's heat-penetration factors of a measured run.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "logs/LeastSquares.h"
#include "logs/LogAnalysis.h"
#include "logs/LogMessages.h"

namespace jarheat::logs {
namespace {

// The corrected zero of the heating line, as a part of the come-up time:
// the come-up counts as 42 % heating.
constexpr double kCorrectedZero = 0.58;
constexpr std::size_t kMinLinePoints = 3;

[[noreturn]] void Refuse(const TLog& log, std::size_t line, const std::string& what) {
  throw EBallRefused(Where(log, line) + what, line);
}

// One straight part of Ball's method: the jar's distance from a medium
// (the autoclave while heating, the cooling water after), on a log scale.
struct TPart {
  const char* Name;    // "heating" or "cooling", for messages
  const char* Option;  // the option of its range
  double Origin;       // the minute its x counts from
  // The distance of sample i from the medium, in the log's unit; not above
  // 0 where the sample has no logarithm.
  std::function<double(std::size_t)> Distance;
  std::function<std::string(std::size_t)> NoLogarithm;
};

struct TPartFit {
  TLineFit Line;
  TMinuteRange Range;
};

TLineFit LineOver(const TLog& log, const TPart& part, std::size_t first, std::size_t last) {
  // Read from the samples as the fit goes: no copy of a long run.
  return FitLineOf(
      last - first + 1, [&](std::size_t i) { return log.Samples[first + i].Minute - part.Origin; },
      [&](std::size_t i) { return std::log10(part.Distance(first + i)); });
}

// The line over the samples whose minute lies in `range`.
TPartFit FitRange(const TLog& log, const TPart& part, const TMinuteRange& range) {
  const std::vector<TSample>& s = log.Samples;
  std::size_t first = s.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].Minute >= range.From && s[i].Minute <= range.To) {
      if (first == s.size()) {
        first = i;
      }
      last = i;
      if (!(part.Distance(i) > 0.0)) {
        Refuse(log, s[i].Line, std::string(part.Option) + ": " + part.NoLogarithm(i));
      }
    }
  }
  const std::size_t count = first == s.size() ? 0 : last - first + 1;
  if (count < kMinLinePoints) {
    Refuse(log, 0,
           std::string(part.Option) + ": " + SampleCount(count) + " from minute " +
               Real(range.From) + " to " + Real(range.To) + ": a straight line needs at least " +
               Number(kMinLinePoints));
  }
  TPartFit fit{LineOver(log, part, first, last), range};
  if (!(fit.Line.Slope < 0.0)) {
    Refuse(log, 0,
           std::string(part.Option) + ": the " + part.Name + " line from minute " +
               Real(range.From) + " to " + Real(range.To) + " does not fall towards the medium");
  }
  return fit;
}

// How far, in log10, the heating or cooling curve may bend over its
// straight part: half a percent of the distance from the medium.
constexpr double kBendTolerance = 0.002;

// The straight part after the lag: the longest run of samples ending at
// `end` (the heating-off, or the last sample of the cooling) that starts at
// or after `from` and lies on a straight line (StraightTail), within the
// stretch before `end` where every sample has a logarithm. When the jar is
// already at the medium at `end`, the run ends at its last sample below.
TPartFit FitTail(const TLog& log, const TPart& part, std::size_t from, std::size_t end,
                 bool endAtStretchEnd) {
  const std::vector<TSample>& s = log.Samples;
  std::size_t last = end;
  std::size_t begin = from;
  if (endAtStretchEnd) {
    while (begin <= end && !(part.Distance(begin) > 0.0)) {
      ++begin;
    }
    last = begin;
    while (last + 1 <= end && part.Distance(last + 1) > 0.0) {
      ++last;
    }
  } else {
    while (last > from && !(part.Distance(last) > 0.0)) {
      --last;
    }
    begin = last;
    while (begin > from && part.Distance(begin - 1) > 0.0) {
      --begin;
    }
  }
  std::optional<TRun> run;
  if (last < s.size() && part.Distance(last) > 0.0 && last >= begin) {
    run = StraightTail([&](std::size_t i) { return s[i].Minute - part.Origin; },
                       [&](std::size_t i) { return std::log10(part.Distance(i)); },
                       // log10 of a reading with a fixed error: its variance
                       // falls with the square of the distance.
                       [&](std::size_t i) {
                         const double distance = part.Distance(i);
                         return distance * distance;
                       },
                       begin, last, kMinLinePoints, kBendTolerance);
  }
  if (!run) {
    Refuse(log, 0,
           std::string("no ") + Number(kMinLinePoints) + " or more consecutive samples of the " +
               part.Name + " from line " + Number(s[from].Line) + " to line " +
               Number(s[std::min(end, s.size() - 1)].Line) +
               " lie on a falling straight line: give " + part.Option + " FROM:TO");
  }
  TPartFit fit;
  fit.Line = LineOver(log, part, run->First, run->Last);
  if (!(fit.Line.Slope < 0.0)) {
    Refuse(log, 0,
           std::string("the straight part of the ") + part.Name + " from line " +
               Number(s[run->First].Line) + " to line " + Number(s[run->Last].Line) +
               " does not fall towards the medium: give " + part.Option + " FROM:TO");
  }
  fit.Range = {s[run->First].Minute, s[run->Last].Minute};
  return fit;
}

}  // namespace

TBallReport BallFactors(const TLog& log, const THolding& holding, const TAnalysisOptions& options) {
  // Before any fit, so that this is not found only once the heating's
  // problems are mended.
  if (options.CoolingRange && !options.CoolingMedium) {
    throw ELogError(Where(log, 0) +
                    "--fit-cooling: needs --cooling-medium, the temperature of the "
                    "water or air the jar cools in");
  }
  const std::vector<TSample>& s = log.Samples;
  const TTempUnit unit = log.Unit;
  // In the log's own unit: the logarithms of a difference in °F and in °C
  // differ by a constant, which changes neither a slope nor a ratio, and a
  // sample compares with Tr exactly as written.
  const double retort = holding.RetortTempAsRead;

  TBallReport report;
  report.RetortTemp = retort;
  report.ComeUp = s[holding.ComeUp].Minute;
  report.HeatingOff = s[holding.HeatingOff].Minute;

  TPart heating{
      "heating", "--fit-heating", 0.0, [&](std::size_t i) { return retort - log.JarAsRead(i); },
      [&](std::size_t i) {
        return "the jar at " + Degrees(log.JarAsRead(i), unit) + " is not below the autoclave's " +
               Degrees(retort, unit) + ": log10(Tr - T) has no value";
      }};
  const TPartFit heat = options.HeatingRange
                            ? FitRange(log, heating, *options.HeatingRange)
                            : FitTail(log, heating, holding.ComeUp, holding.HeatingOff, false);
  report.Fh = -1.0 / heat.Line.Slope;
  report.HeatingRange = heat.Range;
  report.R2Heating = heat.Line.R2;
  const double initial = retort - log.JarAsRead(0);
  if (!(initial > 0.0)) {
    Refuse(log, s[0].Line,
           "the jar starts at " + Degrees(log.JarAsRead(0), unit) + ", not below the autoclave's " +
               Degrees(retort, unit) + ": no jh");
  }
  report.Jh = std::pow(10.0, heat.Line.At(kCorrectedZero * report.ComeUp)) / initial;

  if (options.CoolingMedium) {
    // The cooling's factors come on their own: a cooling that gives none
    // (a log that ends at the heating-off, say) leaves the heating's.
    try {
      const double water = *options.CoolingMedium;
      TPart cooling{"cooling", "--fit-cooling", report.HeatingOff,
                    [&](std::size_t i) { return log.JarAsRead(i) - water; },
                    [&](std::size_t i) {
                      return "the jar at " + Degrees(log.JarAsRead(i), unit) +
                             " is not above the cooling medium's " + Degrees(water, unit) +
                             ": log10(T - Tw) has no value";
                    }};
      const TPartFit cool = options.CoolingRange
                                ? FitRange(log, cooling, *options.CoolingRange)
                                : FitTail(log, cooling, holding.HeatingOff, s.size() - 1, true);
      const double atOff = log.JarAsRead(holding.HeatingOff) - water;
      if (!(atOff > 0.0)) {
        Refuse(log, s[holding.HeatingOff].Line,
               "the jar at the heating-off is at " +
                   Degrees(log.JarAsRead(holding.HeatingOff), unit) +
                   ", not above the cooling medium's " + Degrees(water, unit) + ": no jc");
      }
      const double fc = -1.0 / cool.Line.Slope;
      const double jc = std::pow(10.0, cool.Line.At(0.0)) / atOff;
      if (!std::isfinite(fc) || !std::isfinite(jc)) {
        Refuse(log, 0, "the cooling's factors are beyond the range of numbers");
      }
      report.Fc = fc;
      report.Jc = jc;
      report.CoolingRange = cool.Range;
      report.R2Cooling = cool.Line.R2;
    } catch (const EBallRefused& refusal) {
      report.CoolingRefusal = refusal.what();
    }
  }
  if (!std::isfinite(report.Fh) || !std::isfinite(report.Jh)) {
    Refuse(log, 0, "the factors are beyond the range of numbers");
  }
  return report;
}

}  // namespace jarheat::logs
