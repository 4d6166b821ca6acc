#pragma once

// The temperature chart: a plot area with a frame, dotted grid, ticks and
// mark labels on the left and bottom axes, the curves of its line series
// and a legend strip under the plot. The plotted ranges follow the points
// at every repaint until the user pans the view with the right mouse
// button; from then on they stay where the user left them.

#include "platform/chart/ChartLayout.h"
#include "platform/chart/TLineSeries.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMouseEvent;
class QPaintEvent;
class QPainter;

namespace jarheat::chart {

class TChart : public QWidget {
  Q_OBJECT

 public:
  enum class TAxisKind { Left, Bottom };

  explicit TChart(QWidget* parent = nullptr);
  ~TChart() override;

  // Adds a series at the end of the chart's list; the chart owns it until it
  // is removed. The legend lists the series in this order, and the first
  // series is drawn on top of the later ones.
  TLineSeries& AddSeries();
  // Removes and destroys one of the chart's series (std::invalid_argument
  // for any other); the later ones move up.
  void RemoveSeries(const TLineSeries& series);
  std::size_t SeriesCount() const noexcept { return m_series.size(); }
  // Throws std::out_of_range for an index past the end.
  TLineSeries& Series(std::size_t index);
  const TLineSeries& Series(std::size_t index) const;

  // The legend always sits centred under the plot.
  void SetLegendVisible(bool visible);
  bool LegendVisible() const noexcept { return m_legendVisible; }
  // Entries side by side per row; at least 1 (std::invalid_argument).
  void SetLegendColumnCount(int columns);
  int LegendColumnCount() const noexcept { return m_legendColumns; }
  // The room between two columns of legend entries, in the control's
  // (logical) pixels, so that it grows with the scale; nothing: the fixed
  // kLegendSpacing device pixels it always had.
  void SetLegendColumnGap(std::optional<int> logicalPixels);
  const std::optional<int>& LegendColumnGap() const noexcept { return m_legendColumnGap; }
  // A black 1-pixel frame around the legend.
  void SetLegendFrameVisible(bool visible);
  bool LegendFrameVisible() const noexcept { return m_legendFrame; }
  // The legend's fill; nothing for a transparent legend.
  void SetLegendBrush(std::optional<QColor> fill);
  const std::optional<QColor>& LegendBrush() const noexcept { return m_legendFill; }

  // Round steps or equal parts, and the form of the mark labels.
  void SetAxisNiceSteps(TAxisKind axis, bool niceSteps);
  void SetAxisMarkFormat(TAxisKind axis, TMarkFormat format);
  const TAxisOptions& AxisOptions(TAxisKind axis) const noexcept {
    return axis == TAxisKind::Left ? m_left : m_bottom;
  }

  // The decimal symbol of the mark labels, taken from a locale's decimal
  // point text by the rule of jarheat::text::DecimalSymbolFrom. It starts as
  // the program's current symbol.
  void SetDecimalSymbol(std::string_view localeDecimalPoint);
  const std::string& DecimalSymbol() const noexcept { return m_decimalSymbol; }

  // The fill of the control and of the plot area: the palette's button
  // colour unless another is given, e.g. the colour a surrounding box is
  // painted in, so that the chart does not stand out from it.
  void SetFaceColor(std::optional<QColor> face);
  QColor FaceColor() const;

  // True until the first pan that moves the view.
  bool FollowsData() const noexcept { return !m_fixedExtent.has_value(); }
  // Undoes the panning: the ranges follow the data again.
  void FollowData();
  // The ranges the next repaint plots (before the inner margins): the data's
  // while the chart follows it, otherwise the panned ones.
  TExtent PlottedExtent() const;
  // Where everything goes at the current size, in device pixels.
  TChartLayout CurrentLayout() const;
  // The same at another device pixel ratio (the screen's scale factor).
  TChartLayout LayoutAt(double pixelRatio) const;

  // The chart as it paints itself, at its current device pixel ratio, or
  // at another one (the labels that no longer fit left out).
  QImage Picture() const;
  QImage PictureAt(double pixelRatio) const;
#if defined(JARHEAT_WITH_SVG)
  // The same picture as an SVG document, in device pixels.
  QByteArray SvgPicture() const;
#endif
  // Paints the chart as it would at a device pixel ratio of 1 onto
  // `painter`, through the painter's transformation, into the rectangle of
  // the chart's size at the origin: for a page, where the painter scales it
  // to the paper and everything stays vector and text.
  void PaintOn(QPainter& painter) const;

  // The points of every series as CSV text: a header line, then one line
  // per point in series and point order, with the series title, x and y.
  // Numbers are written as the trace of a calculation writes its reals (at
  // most 15 significant digits) with the chart's decimal symbol; fields are
  // separated by "," when that symbol is ".", otherwise by ";". A field
  // holding the separator, a quote or a line break is quoted.
  struct TCsvHeaders {
    std::string Series;
    std::string X;
    std::string Y;
  };
  std::string DataCsv(const TCsvHeaders& headers) const;

 signals:
  // A right-button click that did not move the view, at this position in
  // the control: the place for a context menu. A right-button drag pans
  // instead and asks for nothing.
  void ContextMenuRequested(const QPoint& position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A right-button drag in progress: where it started and the view then.
  struct TPan {
    QPoint Start;
    TExtent Extent;
    double XPerPixel = 0.0;  // data units per device pixel
    double YPerPixel = 0.0;
    double PixelRatio = 1.0;
    bool Moved = false;  // the drag has moved away from where it started
  };

  QFont DeviceFont(double pixelRatio) const;
  TChartLayout LayoutFor(double pixelRatio, const QFont& font) const;
  // Paints into the `area` (device pixels) at the painter's origin.
  void Paint(QPainter& painter, const TChartLayout& layout, const QFont& font, QSize area) const;
  void DrawSeries(QPainter& painter, const TChartLayout& layout, const TLineSeries& series) const;
  void DrawThinned(QPainter& painter, const TChartLayout& layout, const TLineSeries& series,
                   const TRect& reach) const;
  void DrawLegend(QPainter& painter, const TChartLayout& layout) const;

  std::vector<std::unique_ptr<TLineSeries>> m_series;
  std::optional<QColor> m_face;
  bool m_legendVisible = false;
  int m_legendColumns = 1;
  std::optional<int> m_legendColumnGap;
  bool m_legendFrame = true;
  std::optional<QColor> m_legendFill;
  TAxisOptions m_left;
  TAxisOptions m_bottom;
  std::string m_decimalSymbol;
  std::optional<TExtent> m_fixedExtent;
  std::optional<TPan> m_pan;
};

}  // namespace jarheat::chart
