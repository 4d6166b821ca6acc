#pragma once

// One curve of the chart: a list of points kept in the order they were
// appended, drawn as a polyline in the series pen.

#include "platform/chart/ChartLayout.h"

#include <QColor>
#include <QString>

#include <string_view>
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

  // The points in append order; no point is ever sorted, merged or dropped.
  const std::vector<TChartPoint>& Points() const noexcept { return m_points; }

  // The text of the series' legend entry.
  void SetTitle(const QString& title);
  const QString& Title() const noexcept { return m_title; }

  // The line's colour and width in pixels (at least 1).
  void SetLinePen(const QColor& color, int width);
  const QColor& LineColor() const noexcept { return m_color; }
  int LineWidth() const noexcept { return m_width; }

private:
  friend class TChart;
  explicit TLineSeries(QWidget& chart) : m_chart(chart) {}

  QWidget& m_chart;
  std::vector<TChartPoint> m_points;
  QString m_title;
  QColor m_color{Qt::black};
  int m_width = 1;
};

}  // namespace jarheat::chart
