#pragma once

// The switch-off minute a process needs: the smallest minute from 0 to 600
// at which a jar's efficiency or F-value reaches a target, and for a mixed
// load the minute at which every jar of it does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cli/Calculation.h"

namespace jarheat::cli {

enum class TSolveGoal {
  Efficiency,  // the efficiency of the window's calculation
  FValue,      // the F-value, in minutes at the run's reference temperature
};

// The figure a goal looks at.
double GoalFigure(const TFigures& figures, TSolveGoal goal) noexcept;

struct TJarSolution {
  std::size_t Jar = 0;
  // The first minute that reaches the target, and the figures there.
  std::optional<std::int32_t> Minute;
  TFigures AtMinute;
  // When no minute reaches it: the minute with the highest figure (the
  // first of equals) and its figures.
  std::int32_t BestMinute = 0;
  TFigures Best;
};

// Neither figure need grow with the minute, so the minutes are tried in
// turn from 0. Raises what the calculation raises at a minute tried before
// one reaches the target.
TJarSolution SolveJar(std::int32_t temp, std::size_t jar, TSolveGoal goal, double target,
                      const TRunSettings& settings);

struct TLoadSolution {
  // The load's minute: the latest of the jars' own minutes; nothing when a
  // jar reaches the target at no minute.
  std::optional<std::int32_t> Minute;
  // The position (in the list given) of the jar that decides: the first of
  // those that need the load's minute, or the first that never reaches the
  // target.
  std::size_t Deciding = 0;
  std::vector<TJarSolution> Jars;  // in the order given
};

// `jars` must not be empty.
TLoadSolution SolveLoad(std::int32_t temp, std::span<const std::size_t> jars, TSolveGoal goal,
                        double target, const TRunSettings& settings);

}  // namespace jarheat::cli
