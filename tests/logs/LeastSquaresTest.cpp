#include "logs/LeastSquares.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace jarheat::logs {
namespace {

TEST(FitLine, SlopeR2AndRmsOfAKnownSet) {
  // y = 3 - 2x plus residuals +1, -1, -1, +1 (which have no slope of
  // their own): slope -2, rms 1, r² = 1 - 4 / syy.
  const std::vector<double> x = {1e9, 1e9 + 1, 1e9 + 2, 1e9 + 3};
  std::vector<double> y;
  const double residual[] = {1, -1, -1, 1};
  for (std::size_t i = 0; i < x.size(); ++i) {
    y.push_back(3.0 - 2.0 * static_cast<double>(i) + residual[i]);
  }
  const TLineFit fit = FitLine(x, y);
  EXPECT_NEAR(fit.Slope, -2.0, 1e-12);
  EXPECT_NEAR(fit.Rms, 1.0, 1e-12);
  // y = 4, 0, -2, -2: mean 0, syy 24.
  EXPECT_NEAR(fit.R2, 1.0 - 4.0 / 24.0, 1e-12);
  EXPECT_NEAR(fit.At(1e9 + 1.5), 0.0, 1e-9);
}

struct TRunCase {
  const char* Name;
  std::vector<double> Y;  // x is the index
  std::vector<std::pair<std::size_t, std::size_t>> Segments;
  std::optional<std::pair<std::size_t, std::size_t>> Run;
};

void PrintTo(const TRunCase& c, std::ostream* os) { *os << c.Name; }

class LongestStraightRunCases : public testing::TestWithParam<TRunCase> {};

TEST_P(LongestStraightRunCases, FindsTheLongestFallingRun) {
  const TRunCase& c = GetParam();
  std::vector<double> x;
  for (std::size_t i = 0; i < c.Y.size(); ++i) {
    x.push_back(static_cast<double>(i));
  }
  const TRunSearch search = LongestStraightRun(x, c.Y, c.Segments, 3, 0.995);
  EXPECT_FALSE(search.GaveUp);
  ASSERT_EQ(search.Run.has_value(), c.Run.has_value());
  if (c.Run) {
    EXPECT_EQ(search.Run->First, c.Run->first);
    EXPECT_EQ(search.Run->Last, c.Run->second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongestStraightRunCases,
    testing::Values(TRunCase{"whole_segment",
                             {5, 4, 3, 2, 1},
                             {{0, 5}},
                             std::pair<std::size_t, std::size_t>{0, 4}},
                    // A segment that starts inside the points: its sums are its own.
                    TRunCase{"segment_not_at_zero",
                             {9, 0, 5, 4, 3, 2},
                             {{2, 6}},
                             std::pair<std::size_t, std::size_t>{2, 5}},
                    TRunCase{"kink_cuts_the_run",
                             {9, 8, 7, 6, 6.5, 3, 2, 1, 0, -1},
                             {{0, 10}},
                             std::pair<std::size_t, std::size_t>{5, 9}},
                    // The longer straight part lies in the second segment.
                    TRunCase{"second_segment_longer",
                             {3, 2, 1, 0, 7, 6, 5, 4, 3, 2},
                             {{0, 3}, {4, 10}},
                             std::pair<std::size_t, std::size_t>{4, 9}},
                    // Of two equally long runs the first.
                    TRunCase{"first_of_equals",
                             {3, 2, 1, 9, 3, 2, 1},
                             {{0, 3}, {4, 7}},
                             std::pair<std::size_t, std::size_t>{0, 2}},
                    TRunCase{"rising_is_not_a_run", {1, 2, 3, 4}, {{0, 4}}, std::nullopt},
                    TRunCase{"flat_is_not_a_run", {2, 2, 2, 2}, {{0, 4}}, std::nullopt},
                    TRunCase{"segments_too_short", {3, 2, 9, 3, 2}, {{0, 2}, {3, 5}}, std::nullopt},
                    TRunCase{"no_segments", {3, 2, 1}, {}, std::nullopt}));

TEST(LongestStraightRun, GivesUpBeyondItsBudget) {
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i < 100; ++i) {
    x.push_back(i);
    y.push_back(i % 2 == 0 ? 0.0 : 1.0);  // never straight
  }
  const std::pair<std::size_t, std::size_t> all[] = {{0, 100}};
  const TRunSearch search = LongestStraightRun(x, y, all, 3, 0.995, 1000);
  EXPECT_TRUE(search.GaveUp);
  EXPECT_FALSE(search.Run);
  EXPECT_FALSE(LongestStraightRun(x, y, all, 3, 0.995).GaveUp);
}

}  // namespace
}  // namespace jarheat::logs
