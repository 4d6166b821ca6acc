#include "logs/LeastSquares.h"

#include <algorithm>
#include <cmath>

namespace jarheat::logs {

TLineFit FitLine(std::span<const double> x, std::span<const double> y) noexcept {
  return FitLineOf(
      std::min(x.size(), y.size()), [x](std::size_t i) { return x[i]; },
      [y](std::size_t i) { return y[i]; });
}

std::optional<TRun> StraightTail(const std::function<double(std::size_t)>& x,
                                 const std::function<double(std::size_t)>& y,
                                 const std::function<double(std::size_t)>& weight,
                                 std::size_t first, std::size_t last, std::size_t minCount,
                                 double tolerance) {
  if (first > last || last - first + 1 < minCount || minCount < 3) {
    return std::nullopt;
  }
  // x from the run's end, in units of the longest run, so that the powers
  // up to x^4 stay of one size.
  const double xLast = x(last);
  const double scale = xLast - x(first);
  if (!(scale > 0.0)) {
    return std::nullopt;
  }
  // Weighted moments of the points from i to last.
  long double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0, u = 0;
  std::optional<TRun> best;
  for (std::size_t i = last + 1; i-- > first;) {
    const long double w = weight(i);
    const long double u1 = (x(i) - xLast) / scale;
    const long double u2 = u1 * u1;
    const long double yy = y(i);
    s0 += w;
    s1 += w * u1;
    s2 += w * u2;
    s3 += w * u2 * u1;
    s4 += w * u2 * u2;
    t0 += w * yy;
    t1 += w * u1 * yy;
    t2 += w * u2 * yy;
    u += w * yy * yy;
    const std::size_t count = last - i + 1;
    if (count < minCount) {
      continue;
    }
    // The normal equations of y = a + b u + c u², solved by Cramer's rule.
    const long double m00 = s0, m01 = s1, m02 = s2, m11 = s2, m12 = s3, m22 = s4;
    const long double det = m00 * (m11 * m22 - m12 * m12) - m01 * (m01 * m22 - m12 * m02) +
                            m02 * (m01 * m12 - m11 * m02);
    if (!(std::fabs(det) > 0.0L)) {
      continue;
    }
    const long double a =
        (t0 * (m11 * m22 - m12 * m12) - m01 * (t1 * m22 - m12 * t2) + m02 * (t1 * m12 - m11 * t2)) /
        det;
    const long double b =
        (m00 * (t1 * m22 - m12 * t2) - t0 * (m01 * m22 - m12 * m02) + m02 * (m01 * t2 - t1 * m02)) /
        det;
    const long double c =
        (m00 * (m11 * t2 - t1 * m12) - m01 * (m01 * t2 - t1 * m02) + t0 * (m01 * m12 - m11 * m02)) /
        det;
    const long double span = -u1;  // the run's length in scaled units
    const long double bend = std::fabs(c) * span * span / 4.0L;
    long double allowed = tolerance;
    if (count >= 6) {
      const long double rss = std::max(0.0L, u - (a * t0 + b * t1 + c * t2));
      const long double sigma2 = rss / static_cast<long double>(count - 3);
      // The variance of c: sigma² times the (2,2) entry of the inverse.
      const long double inverse22 = (m00 * m11 - m01 * m01) / det;
      const long double se = std::sqrt(std::max(0.0L, sigma2 * inverse22));
      allowed = std::max(allowed, 2.0L * se * span * span / 4.0L);
    }
    // The run's own straight line must fall: a flat stretch of readings
    // that no longer change (a probe's last digit) is no part of the curve.
    const long double lineDet = s0 * s2 - s1 * s1;
    const long double lineSlope = lineDet > 0.0L ? (s0 * t1 - s1 * t0) / lineDet : 0.0L;
    if (bend <= allowed && lineSlope < 0.0L) {
      best = TRun{i, last};
    }
  }
  return best;
}

}  // namespace jarheat::logs
