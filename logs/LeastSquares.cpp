#include "logs/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jarheat::logs {

TLineFit FitLine(std::span<const double> x, std::span<const double> y) noexcept {
  return FitLineOf(
      std::min(x.size(), y.size()), [x](std::size_t i) { return x[i]; },
      [y](std::size_t i) { return y[i]; });
}

namespace {

// Running sums of one segment's points, centred on the segment's means.
struct TSums {
  double X = 0.0;
  double Y = 0.0;
  double XX = 0.0;
  double YY = 0.0;
  double XY = 0.0;
};

TSums operator-(const TSums& a, const TSums& b) noexcept {
  return {a.X - b.X, a.Y - b.Y, a.XX - b.XX, a.YY - b.YY, a.XY - b.XY};
}

// How close to the threshold an r² from running sums must be to be checked
// again directly; far above the rounding of the sums of any run.
constexpr double kRecheckBand = 1e-6;

}  // namespace

TRunSearch LongestStraightRun(std::span<const double> x, std::span<const double> y,
                              std::span<const std::pair<std::size_t, std::size_t>> segments,
                              std::size_t minCount, double threshold, std::size_t budget) {
  TRunSearch search;
  minCount = std::max<std::size_t>(minCount, 2);
  // One block of running sums per segment, each starting from zero: block
  // s holds segment s's (end - begin + 1) prefixes from offset[s] on.
  std::vector<TSums> prefix;
  std::vector<std::size_t> offset;
  offset.reserve(segments.size());
  std::size_t longest = 0;
  std::size_t total = 0;
  for (const auto& [begin, end] : segments) {
    total += end - begin + 1;
    longest = std::max(longest, end - begin);
  }
  if (longest < minCount) {
    return search;
  }
  prefix.reserve(total);
  for (const auto& [begin, end] : segments) {
    offset.push_back(prefix.size());
    double meanX = 0.0;
    double meanY = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
      meanX += x[i];
      meanY += y[i];
    }
    const double count = static_cast<double>(end - begin);
    meanX = end > begin ? meanX / count : 0.0;
    meanY = end > begin ? meanY / count : 0.0;
    TSums sums;
    prefix.push_back(sums);
    for (std::size_t i = begin; i < end; ++i) {
      const double dx = x[i] - meanX;
      const double dy = y[i] - meanY;
      sums.X += dx;
      sums.Y += dy;
      sums.XX += dx * dx;
      sums.YY += dy * dy;
      sums.XY += dx * dy;
      prefix.push_back(sums);
    }
  }

  std::size_t work = 0;
  // Whether the window [first, first + length) of segment `s` is straight.
  const auto straight = [&](std::size_t s, std::size_t first, std::size_t length) {
    const std::size_t at = offset[s] + (first - segments[s].first);
    const TSums w = prefix[at + length] - prefix[at];
    const double n = static_cast<double>(length);
    const double cxx = w.XX - w.X * w.X / n;
    const double cyy = w.YY - w.Y * w.Y / n;
    const double cxy = w.XY - w.X * w.Y / n;
    if (!(cxx > 0.0) || !(cyy > 0.0)) {
      return false;
    }
    const double r2 = (cxy / cxx) * (cxy / cyy);
    if (std::fabs(r2 - threshold) > kRecheckBand) {
      return cxy < 0.0 && r2 >= threshold;
    }
    work += length;
    const TLineFit fit = FitLine(x.subspan(first, length), y.subspan(first, length));
    return fit.Slope < 0.0 && fit.R2 >= threshold;
  };

  for (std::size_t length = longest; length >= minCount; --length) {
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const auto [begin, end] = segments[s];
      if (end - begin < length) {
        continue;
      }
      for (std::size_t first = begin; first + length <= end; ++first) {
        if (++work > budget) {
          search.GaveUp = true;
          return search;
        }
        if (straight(s, first, length)) {
          search.Run = TRun{first, first + length - 1};
          return search;
        }
      }
    }
  }
  return search;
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
