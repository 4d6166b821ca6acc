#include "platform/chart/TLineSeries.h"

#include <QWidget>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace jarheat::chart {

void TLineSeries::Clear() {
  m_points.clear();
  m_chart.update();
}

int TLineSeries::AddXY(double x, double y, std::string_view label, TPointColor color) {
  constexpr auto kMaxIndex = static_cast<std::size_t>(std::numeric_limits<int>::max());
  const int index = static_cast<int>(std::min(m_points.size(), kMaxIndex));
  m_points.push_back(TChartPoint{x, y, std::string(label), color});
  m_chart.update();
  return index;
}

void TLineSeries::SetTitle(const QString& title) {
  m_title = title;
  m_chart.update();
}

void TLineSeries::SetLinePen(const QColor& color, int width) {
  if (width < 1) throw std::invalid_argument("line series: the pen must be at least 1 pixel wide");
  if (!color.isValid()) throw std::invalid_argument("line series: the pen colour is not valid");
  m_color = color;
  m_width = width;
  m_chart.update();
}

}  // namespace jarheat::chart
