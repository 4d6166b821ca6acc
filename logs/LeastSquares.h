#pragma once

// Straight lines through samples: the least-squares line of a run, and the
// straight tail of a run after a curved start.

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>

namespace jarheat::logs {

struct TLineFit {
  double Slope = 0.0;
  double MeanX = 0.0;
  double MeanY = 0.0;
  double R2 = 0.0;   // 1 for points that all have the same y
  double Rms = 0.0;  // root-mean-square distance of the points from the line, in y
  std::size_t Count = 0;

  double At(double x) const noexcept { return MeanY + Slope * (x - MeanX); }
};

// The least-squares line of y against x over the points, centred first so
// that large x lose no digits. Needs two points with different x.
TLineFit FitLine(std::span<const double> x, std::span<const double> y) noexcept;

// The same over `n` points given by `x(i)` and `y(i)`, without copying them.
template <typename TX, typename TY>
TLineFit FitLineOf(std::size_t n, const TX& x, const TY& y) {
  TLineFit fit;
  fit.Count = n;
  if (n == 0) {
    return fit;
  }
  double sumX = 0.0;
  double sumY = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sumX += x(i);
    sumY += y(i);
  }
  const double count = static_cast<double>(n);
  fit.MeanX = sumX / count;
  fit.MeanY = sumY / count;
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x(i) - fit.MeanX;
    const double dy = y(i) - fit.MeanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  fit.Slope = sxx > 0.0 ? sxy / sxx : 0.0;
  fit.R2 = syy > 0.0 && sxx > 0.0 ? (sxy / sxx) * (sxy / syy) : 1.0;
  double squares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual = y(i) - fit.At(x(i));
    squares += residual * residual;
  }
  fit.Rms = std::sqrt(squares / count);
  return fit;
}

// A run [First, Last] of point indices.
struct TRun {
  std::size_t First = 0;
  std::size_t Last = 0;
};

// The longest run of points [First, last] that ends at `last` and starts at
// or after `first` whose points lie on a straight line: the quadratic
// fitted to the run (each point weighted by `weight`, the inverse of its
// variance up to a constant) bends away from its chord by at most
// `tolerance` in y, or by no more than twice its own standard error when
// that is larger and the run has at least 6 points; and its straight line
// falls (a run of readings that no longer change is none). A curved stretch at
// the start (a lag) fails, the straight tail after it passes. Linear in
// the number of points: running sums from the end.
std::optional<TRun> StraightTail(const std::function<double(std::size_t)>& x,
                                 const std::function<double(std::size_t)>& y,
                                 const std::function<double(std::size_t)>& weight,
                                 std::size_t first, std::size_t last, std::size_t minCount,
                                 double tolerance);

}  // namespace jarheat::logs
