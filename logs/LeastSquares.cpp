/*
 * Fits least-squares lines and searches segments of points for the longest falling stretch that is
 * straight enough. LongestStraightRun turns each segment into a block of running sums, from which
 * the spread of a window follows without a pass over its points. FitLine does go over the points,
 * and the search falls back on it when the sums give an r² too near the threshold. Windows and
 * these direct fits are both charged to one budget, which bounds the work.
 */
#include "logs/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jarheat::logs {

TLineFit FitLine(std::span<const double> x, std::span<const double> y) noexcept {
  TLineFit fit;
  // The shorter span decides how many points count; extra values in the longer one are ignored.
  const std::size_t n = std::min(x.size(), y.size());
  fit.Count = n;
  if (n == 0) {
    return fit;
  }
  double sumX = 0.0;
  double sumY = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sumX += x[i];
    sumY += y[i];
  }
  const double count = static_cast<double>(n);
  fit.MeanX = sumX / count;
  fit.MeanY = sumY / count;
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] - fit.MeanX;
    const double dy = y[i] - fit.MeanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // When all x are equal no slope can be found, and 0 gives the flat line through MeanY.
  fit.Slope = sxx > 0.0 ? sxy / sxx : 0.0;
  // Two ratios are multiplied, because the products sxy * sxy and sxx * syy could overflow or
  // underflow where the ratios do not.
  fit.R2 = syy > 0.0 && sxx > 0.0 ? (sxy / sxx) * (sxy / syy) : 1.0;
  double squares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual = y[i] - fit.At(x[i]);
    squares += residual * residual;
  }
  fit.Rms = std::sqrt(squares / count);
  return fit;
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

// The difference of two prefixes is the sums of the points between them.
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
  // The floor of 2 also lets the search loop end: length is unsigned and could never fall below a
  // minCount of 0.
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
    // An empty segment has no mean; 0 avoids dividing by zero, and its block is just the zero
    // entry.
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
    // For a segment that begins at 10, the window of 5 points from 12 is entry 7 minus entry 2 of
    // its block, which leaves points 12 to 16.
    const std::size_t at = offset[s] + (first - segments[s].first);
    const TSums w = prefix[at + length] - prefix[at];
    const double n = static_cast<double>(length);
    // The sums are centred on the segment's mean, not the window's; taking off X * X / n moves the
    // centre to the window.
    const double cxx = w.XX - w.X * w.X / n;
    const double cyy = w.YY - w.Y * w.Y / n;
    const double cxy = w.XY - w.X * w.Y / n;
    // A window with no spread in x or y cannot fall. The negated tests also refuse NaN and a
    // spread that rounding took below zero.
    if (!(cxx > 0.0) || !(cyy > 0.0)) {
      return false;
    }
    const double r2 = (cxy / cxx) * (cxy / cyy);
    if (std::fabs(r2 - threshold) > kRecheckBand) {
      return cxy < 0.0 && r2 >= threshold;
    }
    // The direct fit passes over every point of the window, so it costs the budget that many units
    // more.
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
        // Giving up leaves Run empty, even though a shorter run might exist; GaveUp tells this
        // apart from a search that found none.
        if (++work > budget) {
          search.GaveUp = true;
          return search;
        }
        if (straight(s, first, length)) {
          // Last is inclusive: 5 points from 12 give the run 12 to 16.
          search.Run = TRun{first, first + length - 1};
          return search;
        }
      }
    }
  }
  return search;
}

}  // namespace jarheat::logs
