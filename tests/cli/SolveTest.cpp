// The minute a jar or a mixed load needs, and the jar that decides it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "calc/ACalc.h"
#include "cli/Solve.h"

namespace {

using jarheat::cli::SolveLoad;
using jarheat::cli::TLoadSolution;
using jarheat::cli::TRunSettings;
using jarheat::cli::TSolveGoal;

// The catalogue, then a jar that reaches 100 °C only after a day, so that it never
// reaches an efficiency of 2 (index 4).
TRunSettings Settings() {
  TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    settings.Jars.push_back({model, {}});
  }
  settings.Jars.push_back({ACalc::TModel{"slow to heat", 1440, 0.001, 20.0}, "jars.toml"});
  return settings;
}

TEST(SolveLoad, TheLatestJarDecidesAndEveryJarKeepsItsOwnMinute) {
  // Own minutes at 120 °C: efficiency 2 at 81, 59, 98, 89; F0 3 at 62, 36,
  // 76, 67 (jars 0 to 3).
  const struct {
    std::vector<std::size_t> Jars;
    TSolveGoal Goal;
    double Target;
    std::optional<std::int32_t> Minute;
    std::size_t Deciding;  // a position in Jars
    std::vector<std::optional<std::int32_t>> Own;
  } cases[] = {
      {{0}, TSolveGoal::Efficiency, 2.0, 81, 0, {81}},
      {{1, 0}, TSolveGoal::Efficiency, 2.0, 81, 1, {59, 81}},
      {{0, 2, 3, 1}, TSolveGoal::Efficiency, 2.0, 98, 1, {81, 98, 89, 59}},
      {{3, 3}, TSolveGoal::Efficiency, 2.0, 89, 0, {89, 89}},  // the first of equals
      {{2, 0, 2}, TSolveGoal::FValue, 3.0, 76, 0, {76, 62, 76}},
      {{1, 3}, TSolveGoal::FValue, 3.0, 67, 1, {36, 67}},
      // A jar that never gets there leaves the load without a minute and
      // decides, even after a jar that needs more minutes than the others.
      {{2, 4, 0}, TSolveGoal::Efficiency, 2.0, std::nullopt, 1, {98, std::nullopt, 81}},
      {{4, 4}, TSolveGoal::Efficiency, 2.0, std::nullopt, 0, {std::nullopt, std::nullopt}},
  };
  const TRunSettings settings = Settings();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "jars " << testing::PrintToString(c.Jars));
    const TLoadSolution load = SolveLoad(120, c.Jars, c.Goal, c.Target, settings);
    EXPECT_EQ(load.Minute, c.Minute);
    EXPECT_EQ(load.Deciding, c.Deciding);
    ASSERT_EQ(load.Jars.size(), c.Jars.size());
    for (std::size_t i = 0; i < c.Jars.size(); ++i) {
      EXPECT_EQ(load.Jars[i].Jar, c.Jars[i]);
      EXPECT_EQ(load.Jars[i].Minute, c.Own[i]) << i;
    }
  }
}

TEST(SolveLoad, RefusesAnEmptyLoadAndPassesOnRefusals) {
  const TRunSettings settings = Settings();
  EXPECT_THROW(SolveLoad(120, {}, TSolveGoal::Efficiency, 2.0, settings), std::invalid_argument);
  const std::vector<std::size_t> jars = {0, 1};
  EXPECT_THROW(SolveLoad(97, jars, TSolveGoal::FValue, 3.0, settings), ACalc::EOutOfTable);
}

}  // namespace
