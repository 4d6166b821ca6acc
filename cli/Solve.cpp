/*
 * Finds the first switch-off minute at which jars reach a target figure. SolveLoad asks SolveJar
 * about each jar and takes the latest of their minutes. SolveJar halves the range for a conduction
 * jar and otherwise tries the minutes in turn. A target that is not reached is an ordinary result
 * with an empty Minute; exceptions are kept for an undefined goal or an empty load.
 */
#include "cli/Solve.h"

#include <limits>
#include <stdexcept>

#include "platform/text/NumberText.h"

namespace jarheat::cli {

double GoalFigure(const TFigures& figures, TSolveGoal goal) noexcept {
  return goal == TSolveGoal::Efficiency ? figures.Efficiency : figures.F.Total;
}

namespace {

// A conduction jar's F-value never falls with a later switch-off: the
// autoclave is then nowhere cooler, so neither is the centre (the heat
// equation keeps that order), and the run lasts longer. The smallest minute
// is found by halving, with one series for every run.
TJarSolution SolveConduction(std::int32_t temp, std::size_t jar,
                             const ACalc::TConductionProfile& profile, double target,
                             const TRunSettings& settings) {
  TJarSolution solution;
  solution.Jar = jar;
  const ACalc::TCentreSeries series = ProgramSeries(profile);
  const auto figures = [&](std::int32_t minute) {
    const ACalc::TConductionRun run = RunProgram(profile, series, temp, minute, settings.Lethality);
    return TFigures{std::numeric_limits<double>::quiet_NaN(), Finite(run.F)};
  };
  // The longest run goes first: as the F-value never falls with the minute, a target missed here
  // is missed at every minute. The negated comparison below also counts a NaN as missed.
  const TFigures last = figures(kMaxTime);
  if (!(last.F.Total >= target)) {
    solution.BestMinute = kMaxTime;
    solution.Best = last;
    return solution;
  }
  // Starting one below the range lets kMinTime itself be the answer. With minutes 0 to 600 the
  // first middle is -1 + 601 / 2 = 299. Middle lies strictly between the two ends, so the minute
  // before the range is never run.
  std::int32_t low = kMinTime - 1;  // below the target (or before the range)
  std::int32_t high = kMaxTime;     // at or above it
  TFigures atHigh = last;
  while (high - low > 1) {
    const std::int32_t middle = low + (high - low) / 2;
    const TFigures at = figures(middle);
    if (at.F.Total >= target) {
      high = middle;
      atHigh = at;
    } else {
      low = middle;
    }
  }
  solution.Minute = high;
  solution.AtMinute = atHigh;
  return solution;
}

}  // namespace

TJarSolution SolveJar(std::int32_t temp, std::size_t jar, TSolveGoal goal, double target,
                      const TRunSettings& settings) {
  if (const ACalc::TConductionProfile* profile = settings.Jars.at(jar).Conduction()) {
    if (goal == TSolveGoal::Efficiency) {
      throw TInputError("--solve: jar " + jarheat::text::FormatInt(static_cast<std::int64_t>(jar)) +
                        " is a conduction jar, whose efficiency is not defined; use --solve-f");
    }
    return SolveConduction(temp, jar, *profile, target, settings);
  }
  TJarSolution solution;
  solution.Jar = jar;
  for (std::int32_t minute = kMinTime; minute <= kMaxTime; ++minute) {
    const TFigures figures = CalculateFigures({temp, minute, jar}, settings);
    const double figure = GoalFigure(figures, goal);
    if (figure >= target) {
      solution.Minute = minute;
      solution.AtMinute = figures;
      return solution;
    }
    // The first minute is taken whatever its figure, so that Best holds calculated figures even if
    // they are all zero.
    if (minute == kMinTime || figure > GoalFigure(solution.Best, goal)) {
      solution.BestMinute = minute;
      solution.Best = figures;
    }
  }
  return solution;
}

TLoadSolution SolveLoad(std::int32_t temp, std::span<const std::size_t> jars, TSolveGoal goal,
                        double target, const TRunSettings& settings) {
  if (jars.empty()) {
    throw std::invalid_argument("a load needs at least one jar");
  }
  TLoadSolution load;
  std::optional<std::size_t> firstUnreached;
  for (std::size_t i = 0; i < jars.size(); ++i) {
    load.Jars.push_back(SolveJar(temp, jars[i], goal, target, settings));
    const TJarSolution& own = load.Jars.back();
    if (!own.Minute) {
      if (!firstUnreached) {
        firstUnreached = i;
      }
    } else if (!load.Minute || *own.Minute > *load.Minute) {
      // Own minutes of 40, 55 and 55 give the load 55 with Deciding 1, since only a strictly later
      // minute replaces it.
      load.Minute = own.Minute;
      load.Deciding = i;
    }
  }
  // One unreached jar voids the minute gathered from the others. The loop has still solved every
  // jar, so load.Jars matches the list given.
  if (firstUnreached) {
    load.Minute.reset();
    load.Deciding = *firstUnreached;
  }
  return load;
}

}  // namespace jarheat::cli
