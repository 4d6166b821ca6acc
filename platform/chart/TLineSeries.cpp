/*
 * Keeps a curve's points together with data derived from them: sparse label and colour lists,
 * running ranges and summary blocks. Every change of the points must bring all of these along,
 * since the look-ups and ranges never rescan the points. Each successful change ends by asking the
 * chart widget for a repaint.
 */
#include "platform/chart/TLineSeries.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace jarheat::chart {

void TLineSeries::Clear() {
  m_points.clear();
  m_labels.clear();
  m_colors.clear();
  m_x.reset();
  m_y.reset();
  m_blocks.clear();
  m_chart.update();
}

// Kept as points arrive so that a repaint need not walk a long curve to
// find its ranges; the same minimum and maximum DataExtent finds.
void TLineSeries::Extend(double x, double y) noexcept {
  // A point with one bad coordinate widens neither range, so both ranges are always set together
  // and testing m_x alone is enough.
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
  const std::size_t position = m_points.size();
  // The returned index stops at the largest int, while the lists keep the full position.
  const int index = static_cast<int>(std::min(position, kMaxIndex));
  // Colours 0, 0, 5, 5, 0 are stored as just (2, 5) and (4, 0).
  const TPointColor before = m_colors.empty() ? TPointColor{0} : m_colors.back().second;
  // The label and colour first: should the point then fail to fit, they are
  // taken back and the series is as it was.
  const std::size_t labels = m_labels.size();
  const std::size_t colors = m_colors.size();
  try {
    if (!label.empty()) m_labels.emplace_back(position, std::string(label));
    if (color != before) m_colors.emplace_back(position, color);
    m_points.push_back(TChartPoint{x, y});
  } catch (...) {
    m_labels.resize(labels);
    m_colors.resize(colors);
    throw;
  }
  Extend(x, y);
  AppendToBlocks(m_blocks, m_points);
  m_chart.update();
  return index;
}

void TLineSeries::SetXY(std::vector<TChartPoint> points) {
  m_points = std::move(points);
  m_labels.clear();
  m_colors.clear();
  // Extend only ever widens, so the old ranges must go first.
  m_x.reset();
  m_y.reset();
  for (const TChartPoint& point : m_points) Extend(point.X, point.Y);
  m_blocks.clear();
  UpdateBlocks(m_blocks, m_points);
  m_chart.update();
}

std::string_view TLineSeries::Label(std::size_t index) const {
  if (index >= m_points.size()) throw std::out_of_range("line series: no point at that index");
  const auto found =
      std::lower_bound(m_labels.begin(), m_labels.end(), index,
                       [](const auto& entry, std::size_t i) { return entry.first < i; });
  if (found == m_labels.end() || found->first != index) return {};
  // The view points into m_labels, so it must not be kept across a change of the points.
  return found->second;
}

TPointColor TLineSeries::Color(std::size_t index) const {
  if (index >= m_points.size()) throw std::out_of_range("line series: no point at that index");
  // The last change at or before the point.
  const auto after =
      std::upper_bound(m_colors.begin(), m_colors.end(), index,
                       [](std::size_t i, const auto& entry) { return i < entry.first; });
  // With changes (2, 5) and (4, 0), point 1 comes before both and gets 0; point 3 finds (4, 0) and
  // steps back to 5.
  if (after == m_colors.begin()) return 0;
  return std::prev(after)->second;
}

void TLineSeries::SetTitle(const QString& title) {
  m_title = title;
  m_chart.update();
}

void TLineSeries::SetLinePen(const QColor& color, int width, Qt::PenStyle style) {
  // All checks come before the first assignment, so a refused pen leaves the old one whole.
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
