#include "platform/chart/TChart.h"

#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/text/Rounding.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#if defined(JARHEAT_WITH_SVG)
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jarheat::chart {

namespace {

int DevicePixels(int logical, double pixelRatio) {
  return static_cast<int>(text::RoundHalfEven(logical * pixelRatio));
}

int ToInt(std::int64_t pixel) {
  // Callers hand in pixels already held inside ±kPixelLimit.
  return static_cast<int>(std::clamp(pixel, -kPixelLimit, kPixelLimit));
}

QRect ToQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }

// A dotted 1-pixel line: every other pixel from `from` to `to` inclusive.
void DotLine(QPainter& painter, QPoint from, QPoint to) {
  std::vector<QPoint> dots;
  if (from.y() == to.y()) {
    for (int x = from.x(); x <= to.x(); x += 2) dots.emplace_back(x, from.y());
  } else {
    for (int y = from.y(); y <= to.y(); y += 2) dots.emplace_back(from.x(), y);
  }
  painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

// More points than this per pixel column of the plot, or a pen that is not
// solid, and a series is drawn as thinned polylines (ThinToColumns) instead
// of segment by segment, with the work bounded by the plot's width. The
// picture reaches the same highest and lowest row in every column, so no
// peak is lost, but it is not the segment-by-segment one pixel for pixel:
// the thinning maps positions with a product where TAxisMap::Position
// divides, so a point that falls on a half pixel can round to the
// neighbouring pixel, and the pen's ends and corners are square, not round.
constexpr std::size_t kPointsPerColumn = 4;

std::int64_t Rounded(double position) {
  return text::RoundHalfEven(
      std::clamp(position, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit)));
}

bool OnePixel(const TPlotPoint& a, const TPlotPoint& b) {
  return std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(b.X) && std::isfinite(b.Y) &&
         Rounded(a.X) == Rounded(b.X) && Rounded(a.Y) == Rounded(b.Y);
}

// A polyline of whole-pixel corners drawn into `image` with a square brush
// `width` pixels wide (the pixels from the line's pixel less width / 2 on),
// every pixel kept inside `clip`. Dashed: 4 widths on and 2 off along the
// line, as Qt's dash pattern, running on over the corners. Every corner is
// stamped, so no peak of the curve is cut short.
void StampPolyline(QImage& image, const QPolygon& run, QRgb colour, int width, bool dashed,
                   const TRect& clip) {
  const int left = std::max(clip.Left, 0);
  const int top = std::max(clip.Top, 0);
  const int right = std::min(clip.Right, image.width() - 1);
  const int bottom = std::min(clip.Bottom, image.height() - 1);
  if (left > right || top > bottom) return;
  uchar* bits = image.bits();
  const qsizetype line = image.bytesPerLine();
  const int before = width / 2;
  const auto square = [&](int x, int y) {
    const int x0 = std::max(x - before, left);
    const int x1 = std::min(x - before + width - 1, right);
    const int y0 = std::max(y - before, top);
    const int y1 = std::min(y - before + width - 1, bottom);
    for (int row = y0; row <= y1; ++row) {
      auto* pixels = reinterpret_cast<QRgb*>(bits + row * line);
      for (int column = x0; column <= x1; ++column) pixels[column] = colour;
    }
  };
  const int on = 4 * width;
  const int period = 6 * width;
  int phase = 0;
  for (qsizetype i = 1; i < run.size(); ++i) {
    int x = run[i - 1].x();
    int y = run[i - 1].y();
    const int x1 = run[i].x();
    const int y1 = run[i].y();
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    int error = dx + dy;
    // The first pixel of a segment is the last of the one before.
    const bool first = i == 1;
    for (bool start = true;; start = false) {
      if ((first || !start) && (!dashed || phase < on)) square(x, y);
      if (first || !start) phase = (phase + 1) % period;
      if (x == x1 && y == y1) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x += sx;
      }
      if (twice <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
}

// Appends `field` as one CSV field: as it is, or in double quotes with its
// own quotes doubled when it holds the separator, a quote or a line break.
void AppendCsvField(std::string& csv, std::string_view field, char separator) {
  const char quoting[] = {separator, '"', '\n', '\r'};
  if (field.find_first_of(std::string_view(quoting, sizeof quoting)) == std::string_view::npos) {
    csv += field;
    return;
  }
  csv += '"';
  for (const char c : field) {
    if (c == '"') csv += '"';
    csv += c;
  }
  csv += '"';
}

}  // namespace

TChart::TChart(QWidget* parent) : QWidget(parent), m_decimalSymbol(text::CurrentDecimalSymbol()) {
  // Every paint fills the whole control, so whatever lies behind it never
  // needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A right click opens the context menu on release, when it is known not
  // to be the start of a pan (ContextMenuRequested).
  setContextMenuPolicy(Qt::PreventContextMenu);
}

TChart::~TChart() = default;

TLineSeries& TChart::AddSeries() {
  // The constructor is private to keep every series owned by a chart.
  m_series.push_back(std::unique_ptr<TLineSeries>(new TLineSeries(*this)));
  update();
  return *m_series.back();
}

void TChart::RemoveSeries(const TLineSeries& series) {
  const auto found = std::find_if(m_series.begin(), m_series.end(),
                                  [&series](const auto& own) { return own.get() == &series; });
  if (found == m_series.end()) throw std::invalid_argument("chart: not a series of this chart");
  m_series.erase(found);
  update();
}

TLineSeries& TChart::Series(std::size_t index) {
  if (index >= m_series.size()) throw std::out_of_range("chart: no series with that index");
  return *m_series[index];
}

const TLineSeries& TChart::Series(std::size_t index) const {
  if (index >= m_series.size()) throw std::out_of_range("chart: no series with that index");
  return *m_series[index];
}

void TChart::SetLegendVisible(bool visible) {
  m_legendVisible = visible;
  update();
}

void TChart::SetLegendColumnGap(std::optional<int> logicalPixels) {
  m_legendColumnGap = logicalPixels;
  update();
}

void TChart::SetLegendColumnCount(int columns) {
  if (columns < 1) throw std::invalid_argument("chart: the legend needs at least one column");
  m_legendColumns = columns;
  update();
}

void TChart::SetLegendFrameVisible(bool visible) {
  m_legendFrame = visible;
  update();
}

void TChart::SetLegendBrush(std::optional<QColor> fill) {
  if (fill && !fill->isValid())
    throw std::invalid_argument("chart: the legend fill is not a valid colour");
  m_legendFill = fill;
  update();
}

void TChart::SetAxisNiceSteps(TAxisKind axis, bool niceSteps) {
  (axis == TAxisKind::Left ? m_left : m_bottom).NiceSteps = niceSteps;
  update();
}

void TChart::SetAxisMarkFormat(TAxisKind axis, TMarkFormat format) {
  // Re-validate: a format built field by field bypasses the factories.
  format = format.Kind == TMarkFormat::TKind::General ? TMarkFormat::General(format.Digits)
                                                      : TMarkFormat::Fixed(format.Digits);
  (axis == TAxisKind::Left ? m_left : m_bottom).Format = format;
  update();
}

void TChart::SetDecimalSymbol(std::string_view localeDecimalPoint) {
  m_decimalSymbol = text::DecimalSymbolFrom(localeDecimalPoint);
  update();
}

void TChart::SetFaceColor(std::optional<QColor> face) {
  if (face && !face->isValid()) throw std::invalid_argument("chart: the face colour is not valid");
  m_face = face;
  update();
}

QColor TChart::FaceColor() const { return m_face ? *m_face : palette().color(QPalette::Button); }

void TChart::FollowData() {
  m_fixedExtent.reset();
  update();
}

// DataExtent over every series' points, from the ranges each series keeps
// as its points arrive.
TExtent TChart::PlottedExtent() const {
  if (m_fixedExtent) return *m_fixedExtent;
  std::optional<TRange> x;
  std::optional<TRange> y;
  for (const auto& series : m_series) {
    if (!series->XRange()) continue;
    if (!x) {
      x = series->XRange();
      y = series->YRange();
      continue;
    }
    x->Min = std::min(x->Min, series->XRange()->Min);
    x->Max = std::max(x->Max, series->XRange()->Max);
    y->Min = std::min(y->Min, series->YRange()->Min);
    y->Max = std::max(y->Max, series->YRange()->Max);
  }
  return TExtent{CompleteRange(x), CompleteRange(y)};
}

TChartLayout TChart::CurrentLayout() const { return LayoutAt(devicePixelRatioF()); }

TChartLayout TChart::LayoutAt(double pixelRatio) const {
  return LayoutFor(pixelRatio, DeviceFont(pixelRatio));
}

// The chart draws in device pixels so that its margins, ticks and pens keep
// their size in pixels at any scale; only the font follows the scale.
QFont TChart::DeviceFont(double pixelRatio) const {
  QFont deviceFont = font();
  deviceFont.setPixelSize(std::max(1, DevicePixels(fontInfo().pixelSize(), pixelRatio)));
  return deviceFont;
}

TChartLayout TChart::LayoutFor(double pixelRatio, const QFont& deviceFont) const {
  const QFontMetrics metrics(deviceFont);
  TLayoutInput input;
  input.Width = DevicePixels(width(), pixelRatio);
  input.Height = DevicePixels(height(), pixelRatio);
  input.TextHeight = metrics.height();
  input.TextWidth = [&metrics](const std::string& s) {
    return metrics.horizontalAdvance(QString::fromStdString(s));
  };
  // Written centred into a box of its advance and the font's height, a
  // text's baseline lies the ascent below the box's top.
  input.TextInk = [&metrics](const std::string& s) {
    const QRect r = metrics.tightBoundingRect(QString::fromStdString(s));
    if (r.isEmpty()) return TRect{0, 0, -1, -1};
    return TRect{r.left(), metrics.ascent() + r.top(), r.right(), metrics.ascent() + r.bottom()};
  };
  input.LabelGap = metrics.horizontalAdvance(QLatin1Char(' '));
  input.Extent = PlottedExtent();
  input.LeftAxis = m_left;
  input.BottomAxis = m_bottom;
  input.DecimalSymbol = m_decimalSymbol;
  input.LegendVisible = m_legendVisible;
  input.LegendColumns = m_legendColumns;
  if (m_legendColumnGap) input.LegendColumnGap = DevicePixels(*m_legendColumnGap, pixelRatio);
  for (const auto& series : m_series) {
    input.LegendTitleWidths.push_back(metrics.horizontalAdvance(series->Title()));
    input.LegendSampleHeight = std::max(input.LegendSampleHeight, series->LineWidth());
  }
  return LayOutChart(input);
}

void TChart::paintEvent(QPaintEvent* /*event*/) {
  // Painted 1:1 into an image of the device size, then handed over
  // unscaled.
  const QImage image = PictureAt(devicePixelRatioF());
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), image);
}

QImage TChart::Picture() const { return PictureAt(devicePixelRatioF()); }

QImage TChart::PictureAt(double pixelRatio) const {
  const QFont deviceFont = DeviceFont(pixelRatio);
  const TChartLayout layout = LayoutFor(pixelRatio, deviceFont);
  QImage image(std::max(1, DevicePixels(width(), pixelRatio)),
               std::max(1, DevicePixels(height(), pixelRatio)), QImage::Format_RGB32);
  {
    QPainter imagePainter(&image);
    Paint(imagePainter, layout, deviceFont, image.size());
  }
  image.setDevicePixelRatio(pixelRatio);
  return image;
}

#if defined(JARHEAT_WITH_SVG)
QByteArray TChart::SvgPicture() const {
  const double ratio = devicePixelRatioF();
  const QFont deviceFont = DeviceFont(ratio);
  const TChartLayout layout = LayoutFor(ratio, deviceFont);
  const QSize size(std::max(1, DevicePixels(width(), ratio)),
                   std::max(1, DevicePixels(height(), ratio)));
  QByteArray document;
  QBuffer buffer(&document);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(accessibleName());
  {
    QPainter painter(&generator);
    // Every group of the document names the chart's font, not the
    // application's that the painter starts with.
    painter.setFont(deviceFont);
    Paint(painter, layout, deviceFont, size);
  }
  return document;
}
#endif

std::string TChart::DataCsv(const TCsvHeaders& headers) const {
  const char separator = m_decimalSymbol == "." ? ',' : ';';
  // Each series' title is made a field once; a point adds its two numbers.
  std::vector<std::string> names;
  names.reserve(m_series.size());
  std::size_t size = headers.Series.size() + headers.X.size() + headers.Y.size() + 8;
  for (const auto& series : m_series) {
    const QByteArray title = series->Title().toUtf8();
    std::string& name = names.emplace_back();
    AppendCsvField(name,
                   std::string_view(title.constData(), static_cast<std::size_t>(title.size())),
                   separator);
    // About: two numbers of 15 digits ("57.5166666666667"), two
    // separators and the line's end; a longer text grows as it must.
    size += series->Points().size() * (name.size() + 2 * 16 + 3);
  }
  std::string csv;
  csv.reserve(size);
  AppendCsvField(csv, headers.Series, separator);
  csv += separator;
  AppendCsvField(csv, headers.X, separator);
  csv += separator;
  AppendCsvField(csv, headers.Y, separator);
  csv += '\n';
  for (std::size_t k = 0; k < m_series.size(); ++k) {
    for (const TChartPoint& point : m_series[k]->Points()) {
      csv += names[k];
      csv += separator;
      AppendCsvField(csv, text::FormatGeneral(point.X, 15, m_decimalSymbol), separator);
      csv += separator;
      AppendCsvField(csv, text::FormatGeneral(point.Y, 15, m_decimalSymbol), separator);
      csv += '\n';
    }
  }
  return csv;
}

void TChart::PaintOn(QPainter& painter) const {
  const QFont deviceFont = DeviceFont(1.0);
  const TChartLayout layout = LayoutFor(1.0, deviceFont);
  painter.save();
  Paint(painter, layout, deviceFont, size());
  painter.restore();
}

void TChart::Paint(QPainter& painter, const TChartLayout& layout, const QFont& deviceFont,
                   QSize area) const {
  const QColor face = FaceColor();
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(QPoint(0, 0), area), face);
  painter.setFont(deviceFont);

  if (layout.HasPlot) {
    const TRect& f = layout.Frame;
    painter.fillRect(ToQRect(f), face);

    painter.setPen(QPen(Qt::black, 1));
    for (const TMark& mark : layout.BottomMarks) {
      if (mark.Pixel > f.Left && mark.Pixel < f.Right) {
        DotLine(painter, QPoint(mark.Pixel, f.Top + 1), QPoint(mark.Pixel, f.Bottom - 1));
      }
      painter.drawLine(mark.Pixel, f.Bottom + 1, mark.Pixel, f.Bottom + kTickLength);
    }
    for (const TMark& mark : layout.LeftMarks) {
      if (mark.Pixel > f.Top && mark.Pixel < f.Bottom) {
        DotLine(painter, QPoint(f.Left + 1, mark.Pixel), QPoint(f.Right - 1, mark.Pixel));
      }
      painter.drawLine(f.Left - kTickLength, mark.Pixel, f.Left - 1, mark.Pixel);
    }
    painter.drawLine(f.Left, f.Top, f.Right, f.Top);
    painter.drawLine(f.Left, f.Bottom, f.Right, f.Bottom);
    painter.drawLine(f.Left, f.Top, f.Left, f.Bottom);
    painter.drawLine(f.Right, f.Top, f.Right, f.Bottom);

    painter.setPen(ink);
    for (std::size_t i = 0; i < layout.BottomMarks.size(); ++i) {
      if (!layout.BottomMarks[i].Labelled) continue;
      painter.drawText(ToQRect(layout.BottomLabels[i]), Qt::AlignCenter | Qt::TextDontClip,
                       QString::fromStdString(layout.BottomMarks[i].Text));
    }
    for (std::size_t i = 0; i < layout.LeftMarks.size(); ++i) {
      if (!layout.LeftMarks[i].Labelled) continue;
      painter.drawText(ToQRect(layout.LeftLabels[i]), Qt::AlignCenter | Qt::TextDontClip,
                       QString::fromStdString(layout.LeftMarks[i].Text));
    }

    // Later series first, so that the first one (the heating curve of the
    // window) lies over the others where they meet.
    painter.save();
    painter.setClipRect(QRect(QPoint(f.Left + 1, f.Top + 1), QPoint(f.Right - 1, f.Bottom - 1)));
    for (auto it = m_series.rbegin(); it != m_series.rend(); ++it)
      DrawSeries(painter, layout, **it);
    painter.restore();
  }
  DrawLegend(painter, layout);
}

void TChart::DrawSeries(QPainter& painter, const TChartLayout& layout,
                        const TLineSeries& series) const {
  const auto& points = series.Points();
  if (points.size() < 2) return;
  const int width = series.LineWidth();
  painter.setPen(QPen(series.LineColor(), width, series.LineStyle(), Qt::RoundCap, Qt::RoundJoin));
  // Cut each segment a pen width outside the plot area before it reaches
  // the painter, so that far-away points never become huge coordinates;
  // the clip rectangle does the exact cut at the frame.
  const TRect& f = layout.Frame;
  const TRect reach{f.Left - width, f.Top - width, f.Right + width, f.Bottom + width};
  const auto columns = static_cast<std::size_t>(f.Right - f.Left + 1);
  if (series.LineStyle() != Qt::SolidLine || points.size() > kPointsPerColumn * columns) {
    DrawThinned(painter, layout, series, reach);
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TChartPoint& a = points[i - 1];
    const TChartPoint& b = points[i];
    const auto segment = VisibleSegment(layout.X.Position(a.X), layout.Y.Position(a.Y),
                                        layout.X.Position(b.X), layout.Y.Position(b.Y), reach);
    if (!segment) continue;
    painter.drawLine(ToInt(segment->X0), ToInt(segment->Y0), ToInt(segment->X1),
                     ToInt(segment->Y1));
  }
}

// A long or patterned curve: thinned to the pixel columns and drawn as a
// few polylines, so that a dash pattern runs on along the curve instead of
// starting anew at every short segment.
void TChart::DrawThinned(QPainter& painter, const TChartLayout& layout, const TLineSeries& series,
                         const TRect& reach) const {
  const std::vector<TPlotPoint> thinned = ThinToColumns(
      series.Points(), layout.X, layout.Y,
      TRange{static_cast<double>(reach.Left), static_cast<double>(reach.Right)}, series.Blocks());
  const TRect& f = layout.Frame;
  const TRect inside{f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1};
  // Into the picture's own pixels when the painter draws 1:1 into an image:
  // Qt strokes a wide pen along a polyline of thousands of corners far too
  // slowly for a repaint (milliseconds), while stamping the pen's square
  // along each segment takes microseconds. Elsewhere (an SVG) Qt's stroke.
  QImage* image = painter.device() != nullptr && painter.device()->devType() == QInternal::Image
                      ? static_cast<QImage*>(painter.device())
                      : nullptr;
  const Qt::PenStyle style = series.LineStyle();
  const bool stamp =
      image != nullptr && painter.transform().isIdentity() &&
      (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32) &&
      (style == Qt::SolidLine || style == Qt::DashLine);
  QPen pen = painter.pen();
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  painter.setPen(pen);
  QPolygon run;
  const auto finish = [&] {
    if (run.size() >= 2) {
      if (stamp) {
        StampPolyline(*image, run, series.LineColor().rgb(), series.LineWidth(),
                      style == Qt::DashLine, inside);
      } else {
        painter.drawPolyline(run);
      }
    }
    run.clear();
  };
  for (std::size_t i = 1; i < thinned.size(); ++i) {
    const TPlotPoint& a = thinned[i - 1];
    const TPlotPoint& b = thinned[i];
    const auto segment = VisibleSegment(a.X, a.Y, b.X, b.Y, reach);
    if (!segment) {
      // Both ends on one pixel: nothing to draw, but the line goes on.
      // Anything else (a break, a piece wholly outside) ends the run.
      if (!OnePixel(a, b)) finish();
      continue;
    }
    const QPoint from(ToInt(segment->X0), ToInt(segment->Y0));
    const QPoint to(ToInt(segment->X1), ToInt(segment->Y1));
    if (run.isEmpty() || run.back() != from) {
      finish();
      run.append(from);
    }
    run.append(to);
  }
  finish();
}

void TChart::DrawLegend(QPainter& painter, const TChartLayout& layout) const {
  if (!layout.HasLegend) return;
  if (m_legendFill) painter.fillRect(ToQRect(layout.Legend), *m_legendFill);
  if (m_legendFrame) {
    const TRect& l = layout.Legend;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(l.Left, l.Top, l.Right, l.Top);
    painter.drawLine(l.Left, l.Bottom, l.Right, l.Bottom);
    painter.drawLine(l.Left, l.Top, l.Left, l.Bottom);
    painter.drawLine(l.Right, l.Top, l.Right, l.Bottom);
  }
  const QColor ink = palette().color(QPalette::WindowText);
  for (std::size_t i = 0; i < layout.LegendEntries.size() && i < m_series.size(); ++i) {
    const TLegendEntryLayout& entry = layout.LegendEntries[i];
    const TLineSeries& series = *m_series[i];
    painter.setPen(QPen(series.LineColor(), series.LineWidth(), series.LineStyle(), Qt::FlatCap));
    painter.drawLine(entry.SampleLeft, entry.SampleY, entry.SampleLeft + kLegendSample,
                     entry.SampleY);
    painter.setPen(ink);
    // Cut with "…" where the layout had to narrow the entry; a title that
    // fits is drawn as it is.
    const QRect title = ToQRect(entry.Title);
    const QString text =
        painter.fontMetrics().horizontalAdvance(series.Title()) > title.width()
            ? painter.fontMetrics().elidedText(series.Title(), Qt::ElideRight, title.width())
            : series.Title();
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
  }
}

void TChart::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Only a plain right-button drag does anything: it pans. There is no zoom
  // tool, so the left button does nothing at all.
  if (event->button() != Qt::RightButton || event->modifiers() != Qt::NoModifier || m_pan) return;
  const double ratio = devicePixelRatioF();
  const TChartLayout layout = LayoutFor(ratio, DeviceFont(ratio));
  if (!layout.HasPlot) return;
  TPan pan;
  pan.Start = event->position().toPoint();
  pan.Extent = TExtent{layout.X.Data, layout.Y.Data};
  pan.XPerPixel =
      (layout.X.Data.Max - layout.X.Data.Min) / (layout.X.PixelAtMax - layout.X.PixelAtMin);
  pan.YPerPixel =
      (layout.Y.Data.Max - layout.Y.Data.Min) / (layout.Y.PixelAtMin - layout.Y.PixelAtMax);
  pan.PixelRatio = ratio;
  m_pan = pan;
  setCursor(Qt::SizeAllCursor);
}

void TChart::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!m_pan || !(event->buttons() & Qt::RightButton)) return;
  const QPoint delta = event->position().toPoint() - m_pan->Start;
  if (delta.isNull() && !m_fixedExtent) return;
  if (!delta.isNull()) m_pan->Moved = true;
  // Dragging to the right moves the picture right, that is the view left
  // along the data; dragging down moves the view up.
  const double dx = -delta.x() * m_pan->PixelRatio * m_pan->XPerPixel;
  const double dy = delta.y() * m_pan->PixelRatio * m_pan->YPerPixel;
  const TExtent& start = m_pan->Extent;
  const TExtent moved{TRange{start.X.Min + dx, start.X.Max + dx},
                      TRange{start.Y.Min + dy, start.Y.Max + dy}};
  const auto usable = [](const TRange& r) {
    return std::isfinite(r.Min) && std::isfinite(r.Max) && r.Max > r.Min;
  };
  if (!usable(moved.X) || !usable(moved.Y)) return;
  if (m_fixedExtent && *m_fixedExtent == moved) return;
  m_fixedExtent = moved;
  update();
}

void TChart::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::RightButton || !m_pan) return;
  const bool moved = m_pan->Moved || event->position().toPoint() != m_pan->Start;
  m_pan.reset();
  unsetCursor();
  if (!moved) emit ContextMenuRequested(event->position().toPoint());
}

}  // namespace jarheat::chart
