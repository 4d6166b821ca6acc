// The chart's thinning of long curves, on any numbers a log or a
// calculation may hand it (NaN, infinities, the ends of the double range,
// curves running back and forth): never a crash, only placeable points or
// breaks out, and the block summaries never change the result.
#include "platform/chart/ChartLayout.h"

#include "FuzzBytes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jarheat::chart;
  // The axes first: data ranges and pixel ends, then the points.
  const double x0 = Take<double>(data, size);
  const double x1 = Take<double>(data, size);
  const double y0 = Take<double>(data, size);
  const double y1 = Take<double>(data, size);
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return 0;
  const TAxisMap x{CompleteRange(TRange{std::min(x0, x1), std::max(x0, x1)}), 10, 610};
  const TAxisMap y{CompleteRange(TRange{std::min(y0, y1), std::max(y0, y1)}), 300, 10};
  std::vector<TChartPoint> points;
  while (size >= 2 * sizeof(double) && points.size() < 20000) {
    const double px = Take<double>(data, size);
    const double py = Take<double>(data, size);
    points.push_back(TChartPoint{px, py});
  }
  std::vector<TPointBlock> blocks;
  UpdateBlocks(blocks, points);
  const TRange columns{10, 610};
  const auto every = ThinToColumns(points, x, y, columns);
  const auto fast = ThinToColumns(points, x, y, columns, blocks);
  if (every.size() != fast.size()) std::abort();
  for (std::size_t i = 0; i < every.size(); ++i) {
    const TPlotPoint& a = every[i];
    const TPlotPoint& b = fast[i];
    if (std::isnan(a.X) != std::isnan(a.Y)) std::abort();  // a break is NaN in both
    if (std::isnan(a.X)) {
      if (!std::isnan(b.X) || !std::isnan(b.Y)) std::abort();
      continue;
    }
    if (!std::isfinite(a.X) || !std::isfinite(a.Y)) std::abort();
    if (!Same(a.X, b.X) || !Same(a.Y, b.Y)) std::abort();
  }
  return 0;
}
