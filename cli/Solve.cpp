/*
 * Steps through whole minutes, recalculating the figures at each, and stops at the first that
 * meets the target. SolveLoad repeats that search for each jar, then merges the answers into one
 * minute and one deciding position.
 */
#include "cli/Solve.h"

#include <stdexcept>

namespace jarheat::cli {

double GoalFigure(const TFigures& figures, TSolveGoal goal) noexcept {
  return goal == TSolveGoal::Efficiency ? figures.Efficiency : figures.F.Total;
}

TJarSolution SolveJar(std::int32_t temp, std::size_t jar, TSolveGoal goal, double target,
                      const TRunSettings& settings) {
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
    // The first minute seeds Best, so the default figures are never compared; figures 3, 5, 5 from
    // minute 0 leave BestMinute at 1.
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
    // Refers into the vector, so it holds only until the next push_back.
    const TJarSolution& own = load.Jars.back();
    if (!own.Minute) {
      if (!firstUnreached) {
        firstUnreached = i;
      }
    } else if (!load.Minute || *own.Minute > *load.Minute) {
      // Own minutes 40, 55, 55 give Minute 55 and Deciding 1.
      load.Minute = own.Minute;
      load.Deciding = i;
    }
  }
  // Clearing waits until after the loop, so Jars still gets a solution for every jar.
  if (firstUnreached) {
    load.Minute.reset();
    load.Deciding = *firstUnreached;
  }
  return load;
}

}  // namespace jarheat::cli
