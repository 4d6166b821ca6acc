#pragma once

// One curve of the chart: a list of points kept in the order they were
// appended, drawn as a polyline in the series pen.

#include "platform/chart/ChartLayout.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace jarheat::chart {

class TChart;

class TLineSeries final {
 public:
  TLineSeries(const TLineSeries&) = delete;
  TLineSeries& operator=(const TLineSeries&) = delete;
  ~TLineSeries() = default;

  // Both only ask the chart for a repaint; painting happens later, from the
  // event loop, so a batch of changes is painted once.
  void Clear();
  // Returns the new point's index: the number of points before the call.
  int AddXY(double x, double y, std::string_view label, TPointColor color);
  // Replaces every point by these, in their order, each with an empty
  // label and colour 0: a long curve in one step and one repaint. The
  // caller's points are taken over without copying them: a curve of
  // millions of points is held once, not twice, on its way in.
  void SetXY(std::vector<TChartPoint> points);

  // The points in append order; no point is ever sorted, merged or dropped.
  const std::vector<TChartPoint>& Points() const noexcept { return m_points; }
  // The label and the colour point `index` was added with (empty and 0 for
  // the points of SetXY); std::out_of_range past the last point.
  std::string_view Label(std::size_t index) const;
  TPointColor Color(std::size_t index) const;

  // The smallest and largest x and y over the points that can be placed
  // (both coordinates finite); nothing while there are none.
  const std::optional<TRange>& XRange() const noexcept { return m_x; }
  const std::optional<TRange>& YRange() const noexcept { return m_y; }
  // The points summed up in blocks (UpdateBlocks), kept as they arrive.
  const std::vector<TPointBlock>& Blocks() const noexcept { return m_blocks; }

  // The text of the series' legend entry.
  void SetTitle(const QString& title);
  const QString& Title() const noexcept { return m_title; }

  // The line's colour, width in pixels (at least 1) and style (solid,
  // dashed, dotted, ...; Qt::NoPen is refused).
  void SetLinePen(const QColor& color, int width, Qt::PenStyle style = Qt::SolidLine);
  const QColor& LineColor() const noexcept { return m_color; }
  int LineWidth() const noexcept { return m_width; }
  Qt::PenStyle LineStyle() const noexcept { return m_style; }

 private:
  friend class TChart;
  explicit TLineSeries(QWidget& chart) : m_chart(chart) {}

  void Extend(double x, double y) noexcept;

  QWidget& m_chart;
  std::vector<TChartPoint> m_points;
  // Labels and colours cost nothing while they are not used: a label is
  // kept only when it is not empty, with its point's index, and a colour
  // only where it changes from the point before (0 before the first one).
  // Both lists grow in index order, so a look-up is a binary search.
  std::vector<std::pair<std::size_t, std::string>> m_labels;
  std::vector<std::pair<std::size_t, TPointColor>> m_colors;
  std::optional<TRange> m_x;
  std::optional<TRange> m_y;
  std::vector<TPointBlock> m_blocks;
  QString m_title;
  QColor m_color{Qt::black};
  int m_width = 1;
  Qt::PenStyle m_style = Qt::SolidLine;
};

}  // namespace jarheat::chart
