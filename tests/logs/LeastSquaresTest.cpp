#include "logs/LeastSquares.h"

#include <gtest/gtest.h>

#include <vector>

namespace jarheat::logs {
namespace {

// With x near 1e9, x² is near 1e18, where neighbouring doubles are 128 apart; sums of raw squares
// would lose the unit steps between the points.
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
  // The four squared residuals sum to 4, and rms divides by the 4 points, not by the degrees of
  // freedom: sqrt(4 / 4) = 1.
  EXPECT_NEAR(fit.Rms, 1.0, 1e-12);
  // y = 4, 0, -2, -2: mean 0, syy 24.
  EXPECT_NEAR(fit.R2, 1.0 - 4.0 / 24.0, 1e-12);
  // A least-squares line passes through the mean point, here x = 1e9 + 1.5 and y = 0.
  EXPECT_NEAR(fit.At(1e9 + 1.5), 0.0, 1e-9);
}

}  // namespace
}  // namespace jarheat::logs
