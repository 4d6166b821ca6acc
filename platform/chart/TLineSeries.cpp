#include "platform/chart/TLineSeries.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace jarheat::chart {

void TLineSeries::Clear() {
  m_points.clear();
  m_x.reset();
  m_y.reset();
  m_blocks.clear();
  m_chart.update();
}

// Kept as points arrive so that a repaint need not walk a long curve to
// find its ranges; the same minimum and maximum DataExtent finds.
void TLineSeries::Extend(double x, double y) noexcept {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (!m_x) {
    m_x = TRange{x, x};
    m_y = TRange{y, y};
    return;
  }
  m_x->Min = std::min(m_x->Min, x);
  m_x->Max = std::max(m_x->Max, x);
  m_y->Min = std::min(m_y->Min, y);
  m_y->Max = std::max(m_y->Max, y);
}

int TLineSeries::AddXY(double x, double y, std::string_view label, TPointColor color) {
  constexpr auto kMaxIndex = static_cast<std::size_t>(std::numeric_limits<int>::max());
  const int index = static_cast<int>(std::min(m_points.size(), kMaxIndex));
  m_points.push_back(TChartPoint{x, y, std::string(label), color});
  Extend(x, y);
  UpdateBlocks(m_blocks, m_points);
  m_chart.update();
  return index;
}

void TLineSeries::SetXY(std::span<const std::pair<double, double>> points) {
  std::vector<TChartPoint> replaced;
  replaced.reserve(points.size());
  for (const auto& [x, y] : points) replaced.push_back(TChartPoint{x, y, {}, 0});
  m_points = std::move(replaced);
  m_x.reset();
  m_y.reset();
  for (const TChartPoint& point : m_points) Extend(point.X, point.Y);
  m_blocks.clear();
  UpdateBlocks(m_blocks, m_points);
  m_chart.update();
}

void TLineSeries::SetTitle(const QString& title) {
  m_title = title;
  m_chart.update();
}

void TLineSeries::SetLinePen(const QColor& color, int width, Qt::PenStyle style) {
  if (width < 1) throw std::invalid_argument("line series: the pen must be at least 1 pixel wide");
  if (!color.isValid()) throw std::invalid_argument("line series: the pen colour is not valid");
  if (style == Qt::NoPen || style == Qt::CustomDashLine) {
    throw std::invalid_argument("line series: the pen style must draw a line");
  }
  m_color = color;
  m_width = width;
  m_style = style;
  m_chart.update();
}

}  // namespace jarheat::chart
