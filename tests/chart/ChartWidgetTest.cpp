// The chart as the window uses it: a 640 x 272 control with the heating and
// the cooling series, painted offscreen and read back pixel by pixel. All
// positions come from the chart's own layout in device pixels, so the suite
// holds at any scale (run it with QT_SCALE_FACTOR=1.25 as well).
#include "calc/ACalc.h"
#include "platform/chart/TChart.h"
#include "window/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#if defined(JARHEAT_WITH_SVG)
#include <QSvgRenderer>
#endif
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jarheat::chart {
namespace {

// The colours carry full alpha because At() forces the alpha of each pixel it reads to 0xff; a
// constant without it would never compare equal.
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kBlue = 0xff0000ffu;
constexpr QRgb kBlack = 0xff000000u;

// The chart as the window sets it up, with "," as the decimal symbol.
void ConfigureLikeTheWindow(TChart& chart) {
  // The size is in logical pixels. Picture() checks the painted image against the same 640 x 272
  // times the device pixel ratio, so both places have to change together.
  chart.resize(640, 272);
  chart.SetDecimalSymbol(",");
  TLineSeries* heat = nullptr;
  TLineSeries* cool = nullptr;
  // The two pointers are dropped here. The tests reach the curves as Series(0) for heating and
  // Series(1) for cooling, so the set-up has to add them in that order.
  Unit1::SetUpChart(chart, heat, cool);
}

// Runs the simulation for the first jar of the catalogue, with keepTemp in °C and keepTime in
// minutes. The points reach the chart through the two curve adapters while Simulate runs, and the
// result itself is not looked at. The tests call this repeatedly on one chart and expect the
// curves of the last call only.
void Calculate(TChart& chart, int keepTemp, int keepTime) {
  ACalc::TCalcResult result;
  Unit1::TChartCurve heat(chart.Series(0));
  Unit1::TChartCurve cool(chart.Series(1));
  ACalc::Simulate(ACalc::CalcFor(ACalc::Catalogue[0], keepTemp, keepTime), result, heat, cool, ",");
}

// Plain pairs compare with == and are printed by GoogleTest on a failure, so a whole curve can be
// checked in one assertion, exact to the last bit of each double and in stored order.
std::vector<std::pair<double, double>> XY(const TLineSeries& series) {
  std::vector<std::pair<double, double>> xy;
  for (const TChartPoint& p : series.Points()) xy.emplace_back(p.X, p.Y);
  return xy;
}

// (x, y) pairs as the series takes them.
std::vector<TChartPoint> Points(const std::vector<std::pair<double, double>>& xy) {
  std::vector<TChartPoint> points;
  points.reserve(xy.size());
  for (const auto& [x, y] : xy) points.push_back(TChartPoint{x, y});
  return points;
}

// x and y are device pixels of the grabbed image and must lie inside it, since QImage::pixel gives
// no usable colour outside. Setting the alpha makes the comparison depend on red, green and blue
// alone.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

// Pixels of one colour in a rectangle (inclusive), optionally filtered.
int Count(const QImage& image, const TRect& r, QRgb colour,
          const std::function<bool(int, int)>& where = {}) {
  // Both edges belong to the rectangle, so Left equal to Right is a column one pixel wide and not
  // an empty area. Without a filter each pixel of the colour counts.
  int n = 0;
  for (int y = r.Top; y <= r.Bottom; ++y) {
    for (int x = r.Left; x <= r.Right; ++x) {
      if (At(image, x, y) == colour && (!where || where(x, y))) ++n;
    }
  }
  return n;
}

// The frame lines lie on the edges of Frame and are one pixel wide, so going in by one on each
// side leaves them out. Grid lines are still inside, and the legend with its red and blue samples
// is outside.
TRect Interior(const TChartLayout& l) {
  return TRect{l.Frame.Left + 1, l.Frame.Top + 1, l.Frame.Right - 1, l.Frame.Bottom - 1};
}

// pos is in the widget's logical pixels, unlike the layout, which is in device pixels. button is
// the one that changed and buttons are those still held afterwards: a move passes NoButton with
// the held button, a release passes its button with NoButton. sendEvent delivers before it
// returns, so the chart's state can be checked on the next line.
void SendMouse(TChart& chart, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), chart.mapToGlobal(QPointF(pos)), button, buttons,
                    modifiers);
  QApplication::sendEvent(&chart, &event);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own chart, with two
// empty series and ranges that follow the data.
class ChartPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureLikeTheWindow(chart);
    chart.show();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no pixel is read from a
    // window that did not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  }

  // Paints the chart into an image at once, whether or not a repaint is pending. The image is in
  // device pixels: at a ratio of 1.25 it measures 800 x 340. The size checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  QImage Picture() {
    QImage image = chart.grab().toImage();
    const double ratio = chart.devicePixelRatioF();
    EXPECT_EQ(image.width(), std::lround(640 * ratio));
    EXPECT_EQ(image.height(), std::lround(272 * ratio));
    return image;
  }

  // Kept in the build folder, to be looked at by a person.
  void Save(const QImage& image, const char* name) {
    const QDir dir(QStringLiteral(JARHEAT_CHART_PICTURE_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file =
        QStringLiteral("%1@%2.png").arg(QString::fromUtf8(name)).arg(chart.devicePixelRatioF());
    EXPECT_TRUE(image.save(dir.filePath(file)));
  }

  QRgb Face() const { return chart.palette().color(QPalette::Button).rgb(); }

  TChart chart;
};

TEST_F(ChartPictureTest, BeforeAnyCalculation) {
  const QImage image = Picture();
  Save(image, "empty");
  const TChartLayout l = chart.CurrentLayout();
  ASSERT_TRUE(l.HasPlot);
  // Without points there is no smallest or largest value, so both axes fall back to -1 to 1. That
  // gives each axis a width to compute pixels from.
  EXPECT_EQ(l.X.Data, (TRange{-1, 1}));
  EXPECT_EQ(l.Y.Data, (TRange{-1, 1}));
  // The labelled range reaches past the data because the data ends a few pixels inside the frame,
  // and marks may stand in that margin too.
  EXPECT_LT(l.LeftLabelRange.Min, -1);
  EXPECT_GT(l.LeftLabelRange.Max, 1);
  EXPECT_EQ(l.BottomMarks.front().Text, "-1");
  EXPECT_EQ(l.BottomMarks.back().Text, "1");
  // Finding "-0,6" also shows that the decimal symbol set for the chart reaches the axis labels.
  std::vector<std::string> left;
  for (const TMark& m : l.LeftMarks) left.push_back(m.Text);
  EXPECT_NE(std::find(left.begin(), left.end(), "-0,6"), left.end())
      << ::testing::PrintToString(left);
  EXPECT_NE(std::find(left.begin(), left.end(), "0"), left.end());
  EXPECT_NE(std::find(left.begin(), left.end(), "1"), left.end());

  const int width = image.width();
  const int height = image.height();
  EXPECT_EQ(At(image, 0, 0), Face());
  EXPECT_EQ(At(image, width - 1, height - 1), Face());
  // No curve yet.
  EXPECT_EQ(Count(image, Interior(l), kRed), 0);
  EXPECT_EQ(Count(image, Interior(l), kBlue), 0);

  // The frame, unbroken, 1 pixel wide.
  const TRect& f = l.Frame;
  for (int x = f.Left; x <= f.Right; ++x) {
    ASSERT_EQ(At(image, x, f.Top), kBlack) << x;
    ASSERT_EQ(At(image, x, f.Bottom), kBlack) << x;
  }
  for (int y = f.Top; y <= f.Bottom; ++y) {
    ASSERT_EQ(At(image, f.Left, y), kBlack) << y;
    ASSERT_EQ(At(image, f.Right, y), kBlack) << y;
  }
  // Dotted grid lines and 4-pixel ticks pointing outwards, at every mark.
  for (const TMark& m : l.LeftMarks) {
    SCOPED_TRACE(m.Text);
    // A grid line on the frame or right beside it cannot be told from the frame's own black
    // pixels, so only marks further in are probed. The dots start on the first pixel inside:
    // offset 1 is black, 2 shows the face, 3 is black again.
    if (m.Pixel > f.Top + 1 && m.Pixel < f.Bottom - 1) {
      EXPECT_EQ(At(image, f.Left + 1, m.Pixel), kBlack);
      EXPECT_EQ(At(image, f.Left + 2, m.Pixel), Face());
      EXPECT_EQ(At(image, f.Left + 3, m.Pixel), kBlack);
    }
    // The tick covers the four pixels from Left - 4 to Left - 1, and the next one out must no
    // longer be black.
    for (int x = f.Left - 4; x < f.Left; ++x) EXPECT_EQ(At(image, x, m.Pixel), kBlack);
    EXPECT_NE(At(image, f.Left - 5, m.Pixel), kBlack);
  }
  for (const TMark& m : l.BottomMarks) {
    SCOPED_TRACE(m.Pixel);
    if (m.Pixel > f.Left + 1 && m.Pixel < f.Right - 1) {
      EXPECT_EQ(At(image, m.Pixel, f.Top + 1), kBlack);
      EXPECT_EQ(At(image, m.Pixel, f.Top + 2), Face());
    }
    for (int y = f.Bottom + 1; y <= f.Bottom + 4; ++y) EXPECT_EQ(At(image, m.Pixel, y), kBlack);
    EXPECT_EQ(At(image, m.Pixel, f.Bottom + 5), Face());
  }
  // Every label is written somewhere inside its place.
  for (std::size_t i = 0; i < l.LeftLabels.size(); ++i) {
    const TRect& r = l.LeftLabels[i];
    // Smoothed text has no single colour to count. Instead, fewer face-coloured pixels than the
    // area holds means that at least one pixel was written on.
    EXPECT_LT(Count(image, r, Face()), (r.Right - r.Left + 1) * (r.Bottom - r.Top + 1)) << i;
  }

  // The legend: both entries side by side, red then blue, centred at the
  // bottom, no frame, no fill.
  ASSERT_TRUE(l.HasLegend);
  ASSERT_EQ(l.LegendEntries.size(), 2u);
  const auto& heat = l.LegendEntries[0];
  const auto& cool = l.LegendEntries[1];
  EXPECT_EQ(heat.Entry.Top, cool.Entry.Top);
  EXPECT_LT(heat.Entry.Right, cool.Entry.Left);
  // The entries are equally wide although the titles are not: "Нагрев" has 6 letters and
  // "Охлаждение" has 10.
  EXPECT_EQ(heat.Entry.Right - heat.Entry.Left, cool.Entry.Right - cool.Entry.Left);
  // Ten pixels in is the middle of the 20-pixel sample line. Three pixels above it the background
  // must show, which rules out both a thicker line and a filled legend.
  EXPECT_EQ(At(image, heat.SampleLeft + 10, heat.SampleY), kRed);
  EXPECT_EQ(At(image, cool.SampleLeft + 10, cool.SampleY), kBlue);
  EXPECT_EQ(At(image, heat.SampleLeft + 10, heat.SampleY - 3), Face());
  for (const auto& entry : {heat, cool}) {
    const TRect& t = entry.Title;
    EXPECT_LT(Count(image, t, Face()), (t.Right - t.Left + 1) * (t.Bottom - t.Top + 1));
  }
  const TRect& g = l.Legend;
  // The legend is centred between margins of 4 pixels. At a width of 640 the usable columns are 4
  // to 635, so a legend from 200 to 439 leaves 196 on either side. One pixel of difference is
  // allowed because an odd remainder cannot be split evenly.
  EXPECT_LE(std::abs((g.Left - 4) - (width - 5 - g.Right)), 1);
  // At a height of 272 the last legend row is 263, which leaves 8 rows below it.
  EXPECT_EQ(g.Bottom, height - 9);
  for (int x = g.Left; x <= g.Right; ++x) {
    EXPECT_EQ(At(image, x, g.Top), Face());
    EXPECT_EQ(At(image, x, g.Bottom), Face());
  }
  EXPECT_EQ(At(image, g.Left, g.Top + (g.Bottom - g.Top) / 2), Face());
  EXPECT_EQ(At(image, g.Right, g.Top + (g.Bottom - g.Top) / 2), Face());
  EXPECT_GT(g.Top, l.BottomLabels.front().Bottom);
}

TEST_F(ChartPictureTest, StartUpCalculation) {
  Calculate(chart, 120, 60);
  ASSERT_EQ(XY(chart.Series(0)),
            (std::vector<std::pair<double, double>>{{23, 100}, {60, 109.472}}));
  ASSERT_EQ(XY(chart.Series(1)),
            (std::vector<std::pair<double, double>>{{60, 109.472}, {123, 100}}));
  const QImage image = Picture();
  Save(image, "startup");
  const TChartLayout l = chart.CurrentLayout();
  EXPECT_EQ(l.X.Data, (TRange{23, 123}));
  EXPECT_EQ(l.Y.Data, (TRange{100, 109.472}));

  // Data values are turned into pixels by the layout's own scale and cut to whole pixels, so no
  // position is written down here and the checks hold at other scales as well.
  const auto x = [&l](double v) { return static_cast<int>(l.X.Pixel(v)); };
  const auto y = [&l](double v) { return static_cast<int>(l.Y.Pixel(v)); };
  // The ends sit 4 pixels inside the frame.
  EXPECT_EQ(x(23), l.Frame.Left + 4);
  EXPECT_EQ(x(123), l.Frame.Right - 4);
  EXPECT_EQ(y(109.472), l.Frame.Top + 4);
  EXPECT_EQ(y(100), l.Frame.Bottom - 4);
  // The probes are the midpoints of the two straight lines: 41.5 is halfway between 23 and 60,
  // 91.5 between 60 and 123, and 104.736 between 100 and 109.472.
  EXPECT_EQ(At(image, x(41.5), y(104.736)), kRed);
  EXPECT_EQ(At(image, x(91.5), y(104.736)), kBlue);
  EXPECT_EQ(At(image, x(60), y(109.472)), kRed);  // the heating curve lies on top
  const int corner = x(60);
  const TRect inside = Interior(l);
  EXPECT_GT(Count(image, inside, kRed), 0);
  EXPECT_GT(Count(image, inside, kBlue), 0);
  // The curves meet at x = 60. Two pixels of slack leave room for the thickness and the rounded
  // end of each line; beyond that, neither colour may appear on the other's side.
  EXPECT_EQ(Count(image, inside, kRed, [corner](int px, int) { return px > corner + 2; }), 0);
  EXPECT_EQ(Count(image, inside, kBlue, [corner](int px, int) { return px < corner - 2; }), 0);
  // Labels follow the data: whole numbers at the bottom, round steps left.
  EXPECT_EQ(l.BottomMarks.front().Text, "22");
  // The data runs from 23 to 123, and the outermost marks are the whole numbers one step outside
  // it, 22 and 124.
  EXPECT_EQ(l.BottomMarks.back().Text, "124");
}

TEST_F(ChartPictureTest, HoldingAtOneHundredDegrees) {
  Calculate(chart, 100, 60);
  // Back in x, repeated points, one temperature: stored exactly as appended.
  ASSERT_EQ(XY(chart.Series(0)),
            (std::vector<std::pair<double, double>>{{23, 100}, {13, 100}, {60, 100}}));
  ASSERT_EQ(XY(chart.Series(1)), (std::vector<std::pair<double, double>>{{60, 100}, {60, 100}}));
  const QImage image = Picture();
  Save(image, "hold100");
  const TChartLayout l = chart.CurrentLayout();
  // The range takes the smallest and largest x of all points, not the first and the last: the
  // curve starts at 23 and goes back to 13.
  EXPECT_EQ(l.X.Data, (TRange{13, 60}));
  // All temperatures are 100, so the range would have no height. It is opened by 1 on either side,
  // which puts the line in the middle.
  EXPECT_EQ(l.Y.Data, (TRange{99, 101}));

  const int row = static_cast<int>(l.Y.Pixel(100));
  // Comparing twice the row with the sum of the end pixels avoids a rounding division. With ends
  // at 200 and 21 the sum is 221, so rows 110 and 111 both pass.
  EXPECT_LE(std::abs(2 * row - (l.Y.PixelAtMin + l.Y.PixelAtMax)), 1);  // the vertical middle
  const int from = static_cast<int>(l.X.Pixel(13));
  const int to = static_cast<int>(l.X.Pixel(60));
  for (int x = from; x <= to; ++x) {
    ASSERT_EQ(At(image, x, row), kRed) << x;
    if (x > from && x < to) {  // 3 pixels thick away from the rounded ends
      ASSERT_EQ(At(image, x, row - 1), kRed) << x;
      ASSERT_EQ(At(image, x, row + 1), kRed) << x;
    }
  }
  const TRect inside = Interior(l);
  EXPECT_EQ(Count(image, inside, kRed, [row](int, int py) { return std::abs(py - row) > 1; }), 0);
  EXPECT_EQ(
      Count(image, inside, kRed, [from, to](int px, int) { return px < from - 1 || px > to + 1; }),
      0);
  // Both cooling points fall on one pixel: nothing blue is drawn.
  EXPECT_EQ(Count(image, inside, kBlue), 0);
}

TEST_F(ChartPictureTest, SecondCalculationLeavesNothingOfTheFirst) {
  Calculate(chart, 120, 60);
  (void)Picture();
  // The chart has painted the first curves by now, so anything it kept from that painting would
  // show up in the second picture.
  Calculate(chart, 100, 60);
  const QImage second = Picture();

  TChart fresh;
  ConfigureLikeTheWindow(fresh);
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  Calculate(fresh, 100, 60);
  // The images are compared pixel by pixel, including their size, so both charts need the same
  // set-up and the same device pixel ratio.
  EXPECT_EQ(second, fresh.grab().toImage());
  EXPECT_EQ(chart.CurrentLayout().X.Data, (TRange{13, 60}));
}

class ChartMouseTest : public ChartPictureTest {
 protected:
  // In logical pixels, as SendMouse takes them: (320, 90) for the window's size. A third of the
  // way down, rather than half, keeps the drags in the plot and away from the labels and the
  // legend.
  QPoint Centre() const { return QPoint(chart.width() / 2, chart.height() / 3); }
};

TEST_F(ChartMouseTest, RightDragPansAndTheRangesStayWhereTheUserLeftThem) {
  Calculate(chart, 120, 60);
  const TChartLayout before = chart.CurrentLayout();
  // The drag is given in logical pixels but the layout is in device pixels, so moving by 120
  // covers 150 device pixels at 1.25. The shift in minutes is that distance times the width of the
  // data range, 123 - 23 = 100, divided by its width in pixels: at a ratio of 1 and a width of 600
  // it would be 20.
  const double ratio = chart.devicePixelRatioF();

  SendMouse(chart, QEvent::MouseButtonPress, Centre(), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(chart.cursor().shape(), Qt::SizeAllCursor);
  EXPECT_TRUE(chart.FollowsData());  // pressed, not moved yet
  SendMouse(chart, QEvent::MouseMove, Centre() + QPoint(-120, 0), Qt::NoButton, Qt::RightButton);
  EXPECT_FALSE(chart.FollowsData());
  SendMouse(chart, QEvent::MouseButtonRelease, Centre() + QPoint(-120, 0), Qt::RightButton,
            Qt::NoButton);
  EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);

  // Dragged left by 120 pixels: the view moved right along the data.
  const double shift = 120 * ratio * 100.0 / (before.X.PixelAtMax - before.X.PixelAtMin);
  const TExtent panned = chart.PlottedExtent();
  EXPECT_NEAR(panned.X.Min, 23 + shift, 1e-9);
  EXPECT_NEAR(panned.X.Max, 123 + shift, 1e-9);
  // The drag was purely horizontal, so the temperature range must be exactly what it was, without
  // rounding.
  EXPECT_EQ(panned.Y, before.Y.Data);

  // Later calculations are drawn into the panned ranges and cut at the frame.
  Calculate(chart, 100, 60);
  EXPECT_EQ(chart.PlottedExtent(), panned);
  const QImage image = Picture();
  Save(image, "panned");
  const TChartLayout l = chart.CurrentLayout();
  EXPECT_EQ(l.X.Data, panned.X);
  const int row = static_cast<int>(l.Y.Pixel(100));
  const int end = static_cast<int>(l.X.Pixel(60));
  // The curve runs from 13 to 60 while the panned range starts at 23 plus the shift, so its
  // beginning is cut off at the left. Its end must still be visible, or the loop below would check
  // nothing.
  ASSERT_GT(end, l.Frame.Left + 4);
  EXPECT_EQ(At(image, l.Frame.Left, row), kBlack);
  EXPECT_NE(At(image, l.Frame.Left - 1, row), kRed);
  for (int x = l.Frame.Left + 1; x <= end; ++x) ASSERT_EQ(At(image, x, row), kRed) << x;
  EXPECT_NE(At(image, end + 3, row), kRed);
  // Nothing red may spill over the frame into the axis labels. Rows from the legend down are left
  // out, since the legend has a red sample of its own.
  EXPECT_EQ(Count(image, TRect{0, 0, l.Frame.Left, image.height() - 1}, kRed,
                  [&l](int, int py) { return py < l.Legend.Top; }),
            0);

  // A longer calculation at a higher temperature would widen both ranges if they still followed
  // the data.
  Calculate(chart, 126, 300);
  EXPECT_EQ(chart.PlottedExtent(), panned);
}

TEST_F(ChartMouseTest, RightClickWithoutMovingKeepsFollowingTheData) {
  Calculate(chart, 120, 60);
  SendMouse(chart, QEvent::MouseButtonPress, Centre(), Qt::RightButton, Qt::RightButton);
  // A move event that reports the same position covers no distance, so it must not count as
  // panning and must not freeze the ranges.
  SendMouse(chart, QEvent::MouseMove, Centre(), Qt::NoButton, Qt::RightButton);
  SendMouse(chart, QEvent::MouseButtonRelease, Centre(), Qt::RightButton, Qt::NoButton);
  EXPECT_TRUE(chart.FollowsData());
  Calculate(chart, 100, 60);
  EXPECT_EQ(chart.PlottedExtent().X, (TRange{13, 60}));
}

TEST_F(ChartMouseTest, LeftDragOtherButtonsWheelAndKeysChangeNothing) {
  Calculate(chart, 120, 60);
  const QImage before = Picture();
  const TExtent extent = chart.PlottedExtent();
  struct Case {
    const char* Name;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Modifiers;
  } cases[] = {
      {"left drag", Qt::LeftButton, Qt::NoModifier},
      {"right drag with Ctrl", Qt::RightButton, Qt::ControlModifier},
      {"right drag with Shift", Qt::RightButton, Qt::ShiftModifier},
      {"middle drag", Qt::MiddleButton, Qt::NoModifier},
  };
  // Each case is a full press, move and release, and nothing is reset in between, so a case that
  // did change something would also fail the ones after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SendMouse(chart, QEvent::MouseButtonPress, Centre(), c.Button, c.Button, c.Modifiers);
    SendMouse(chart, QEvent::MouseMove, Centre() + QPoint(80, 40), Qt::NoButton, c.Button,
              c.Modifiers);
    SendMouse(chart, QEvent::MouseButtonRelease, Centre() + QPoint(80, 40), c.Button, Qt::NoButton,
              c.Modifiers);
    EXPECT_TRUE(chart.FollowsData());
    EXPECT_EQ(chart.PlottedExtent(), extent);
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Picture(), before);
  }
  // An angle delta of 120 is one notch of an ordinary mouse wheel.
  QWheelEvent wheel(QPointF(Centre()), chart.mapToGlobal(QPointF(Centre())), QPoint(0, 120),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &wheel);
  QTest::keyClick(&chart, Qt::Key_Left);
  QTest::keyClick(&chart, Qt::Key_Plus);
  EXPECT_TRUE(chart.FollowsData());
  EXPECT_EQ(Picture(), before);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int Paints = 0;

 protected:
  // The filter only looks on: the base class returns false, so the event still reaches the chart
  // and is painted as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(ChartPictureTest, ClearAndAppendOnlyAskForOneLaterRepaint) {
  QTest::qWait(50);  // let the first paint happen
  PaintCounter counter;
  chart.installEventFilter(&counter);
  Calculate(chart, 120, 60);
  Calculate(chart, 100, 60);
  TLineSeries& heat = chart.Series(0);
  for (int i = 0; i < 100; ++i) heat.AddXY(i, 100 + i % 7, "", ACalc::clDefault);
  heat.Clear();
  // No event loop has run since the filter was installed, so a count above zero would mean that
  // some call painted directly instead of asking for a later repaint.
  EXPECT_EQ(counter.Paints, 0);
  // Now the event loop runs. Qt merges pending update requests for a widget, so two calculations,
  // 100 appended points and a Clear end in a single paint. The second wait shows that this paint
  // does not ask for another.
  QTest::qWait(100);
  EXPECT_EQ(counter.Paints, 1);
  QTest::qWait(50);
  EXPECT_EQ(counter.Paints, 1);
  chart.removeEventFilter(&counter);
}

// ---------------------------------------------------------------- series

TEST(ChartSeriesTest, PointsStayInAppendOrder) {
  TChart chart;
  TLineSeries& series = chart.AddSeries();
  // AddXY returns the index of the new point. It goes on counting for a smaller x and for a
  // repeated one, since points are neither sorted nor merged, and starts at 0 again after Clear.
  EXPECT_EQ(series.AddXY(23, 100, "", ACalc::clDefault), 0);
  EXPECT_EQ(series.AddXY(13, 100, "a", 0x0000ffu), 1);
  EXPECT_EQ(series.AddXY(13, 100, "", ACalc::clDefault), 2);
  ASSERT_EQ(series.Points().size(), 3u);
  EXPECT_EQ(series.Points()[0].X, 23);
  EXPECT_EQ(series.Points()[1].X, 13);
  EXPECT_EQ(series.Label(1), "a");
  EXPECT_EQ(series.Color(1), 0x0000ffu);
  series.Clear();
  EXPECT_TRUE(series.Points().empty());
  EXPECT_EQ(series.AddXY(1, 2, "", ACalc::clDefault), 0);
}

// A curve appended point by point is summed up for drawing as the same
// curve handed over at once.
TEST(ChartSeriesTest, PointsAppendedOneByOneAreSummedUpAsAWholeCurve) {
  TChart chart;
  TLineSeries& appended = chart.AddSeries();
  TLineSeries& whole = chart.AddSeries();
  std::vector<TChartPoint> points;
  for (int i = 0; i < 1000; ++i) {
    // The remainder scatters y over 0 to 22 without random numbers: i = 1, 2, 3, 4 give 7, 14, 21,
    // 5. The single NaN in the middle checks that both ways of adding points treat a value that is
    // not a number alike.
    const double y = i == 500 ? std::numeric_limits<double>::quiet_NaN() : (i * 7919 % 23) * 1.0;
    points.push_back({i / 60.0, y});
    appended.AddXY(points.back().X, points.back().Y, "", ACalc::clDefault);
  }
  whole.SetXY(points);
  // Two empty lists would also be equal, so the comparison below means something only if there are
  // blocks.
  ASSERT_FALSE(whole.Blocks().empty());
  EXPECT_EQ(appended.Blocks(), whole.Blocks());
  appended.Clear();
  EXPECT_TRUE(appended.Blocks().empty());
  // Clear has to drop the summary together with the points. Otherwise this point would join the
  // last old block and the curve would be drawn from points that no longer exist.
  appended.AddXY(1, 2, "", ACalc::clDefault);
  ASSERT_EQ(appended.Blocks().size(), 1u);
  EXPECT_EQ(appended.Blocks()[0], (TPointBlock{true, 1, 1, 0, 0}));
}

// Labels and colours are kept apart from the points, only where given or
// changed; every point must still answer with what it was added with.
TEST(ChartSeriesTest, EveryPointKeepsItsLabelAndColour) {
  struct TAdded {
    std::string Label;
    TPointColor Color;
  };
  // Labels and colours change at different points, stay the same over neighbours and go back to
  // earlier values, so a record that starts or ends one point off gives a wrong answer somewhere
  // in the list.
  const std::vector<TAdded> added{{"", 0},
                                  {"", ACalc::clDefault},
                                  {"b", ACalc::clDefault},
                                  {"", ACalc::clDefault},
                                  {"c", 0x0000ffu},
                                  {"c", 0x0000ffu},
                                  {"", 0},
                                  {"", 0},
                                  {"d", 0},
                                  {"", ACalc::clDefault}};
  TChart chart;
  TLineSeries& series = chart.AddSeries();
  for (int round = 0; round < 2; ++round) {  // the same again after Clear
    for (std::size_t i = 0; i < added.size(); ++i) {
      series.AddXY(static_cast<double>(i), 1.0, added[i].Label, added[i].Color);
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
      EXPECT_EQ(series.Label(i), added[i].Label) << round << " " << i;
      EXPECT_EQ(series.Color(i), added[i].Color) << round << " " << i;
    }
    // The index equal to the number of points is the first invalid one. It must be refused even
    // though labels and colours are stored as changes, where a lookup could easily find the last
    // entry and return that.
    EXPECT_THROW(static_cast<void>(series.Label(added.size())), std::out_of_range);
    EXPECT_THROW(static_cast<void>(series.Color(added.size())), std::out_of_range);
    series.Clear();
    EXPECT_THROW(static_cast<void>(series.Label(0)), std::out_of_range);
  }
  // Points set in one step have no label and colour 0, whatever came before.
  series.AddXY(0, 0, "old", 0x0000ffu);
  series.SetXY(Points({{1, 1}, {2, 2}}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(series.Label(i), "");
    EXPECT_EQ(series.Color(i), 0u);
  }
  // The two points set at once count, so the next index is 2. Its colour holds from there on and
  // must not reach back to point 1.
  EXPECT_EQ(series.AddXY(3, 3, "", ACalc::clDefault), 2);
  EXPECT_EQ(series.Color(1), 0u);
  EXPECT_EQ(series.Color(2), ACalc::clDefault);
}

TEST(ChartSeriesTest, BadSettingsAreRefusedAndChangeNothing) {
  TChart chart;
  TLineSeries& series = chart.AddSeries();
  series.SetLinePen(Qt::red, 3);
  // The colour is valid and only the width is not, so the line must still be red afterwards: all
  // arguments have to be checked before one of them is stored.
  EXPECT_THROW(series.SetLinePen(Qt::blue, 0), std::invalid_argument);
  EXPECT_THROW(series.SetLinePen(QColor(), 2), std::invalid_argument);
  EXPECT_EQ(series.LineColor(), QColor(Qt::red));
  EXPECT_EQ(series.LineWidth(), 3);
  EXPECT_THROW(chart.Series(1), std::out_of_range);
  chart.SetLegendColumnCount(2);
  EXPECT_THROW(chart.SetLegendColumnCount(0), std::invalid_argument);
  EXPECT_EQ(chart.LegendColumnCount(), 2);
  EXPECT_THROW(
      chart.SetAxisMarkFormat(TChart::TAxisKind::Left, TMarkFormat{TMarkFormat::TKind::Fixed, 99}),
      std::invalid_argument);
  EXPECT_EQ(chart.AxisOptions(TChart::TAxisKind::Left).Format, TMarkFormat::General(9));
  // Blanks around the symbol are removed, and an empty one falls back to the point.
  chart.SetDecimalSymbol(" ,");
  EXPECT_EQ(chart.DecimalSymbol(), ",");
  chart.SetDecimalSymbol("");
  EXPECT_EQ(chart.DecimalSymbol(), ".");
}

// ---------------------------------------------------------------- labels

// Every pair of labels kept in a layout, within an axis and across, is
// apart by at least one free pixel.
void ExpectNoLabelsCrowd(const TChartLayout& l) {
  // Pairs each label with the area its text covers. The pointers lead into the layout passed in,
  // which has to outlive this list. Marks and areas are parallel lists, so one index serves both.
  std::vector<std::pair<const TMark*, const TRect*>> kept;
  for (std::size_t i = 0; i < l.BottomMarks.size(); ++i) {
    if (l.BottomMarks[i].Labelled) kept.emplace_back(&l.BottomMarks[i], &l.BottomInk[i]);
  }
  for (std::size_t i = 0; i < l.LeftMarks.size(); ++i) {
    if (l.LeftMarks[i].Labelled) kept.emplace_back(&l.LeftMarks[i], &l.LeftInk[i]);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Starting at i + 1 takes each pair once: 5 labels give 10 pairs. As both axes share the list,
    // a bottom label is also compared with the left ones near the corner.
    for (std::size_t j = i + 1; j < kept.size(); ++j) {
      ASSERT_FALSE(LabelsCrowd(*kept[i].second, *kept[j].second, l.LabelGap))
          << kept[i].first->Text << " and " << kept[j].first->Text;
    }
  }
}

TEST(ChartLabelTest, NoTwoLabelsCrowdAtAnyScaleFromOneToThree) {
  TChart chart;
  ConfigureLikeTheWindow(chart);
  for (std::size_t jar = 0; jar < ACalc::kModelCount; ++jar) {
    for (const int temp : {98, 100, 105, 110, 115, 120, 126}) {
      for (const int time : {0, 1, 22, 60, 137, 300, 600, 2000}) {
        ACalc::TCalcResult result;
        Unit1::TChartCurve heat(chart.Series(0));
        Unit1::TChartCurve cool(chart.Series(1));
        ACalc::Simulate(ACalc::CalcFor(ACalc::Catalogue[jar], temp, time), result, heat, cool, ",");
        // The layout is computed for a given scale without painting, so one run covers nine scales
        // whatever the screen's own ratio is. With 7 temperatures and 8 times that makes 504
        // layouts for each jar.
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0}) {
          SCOPED_TRACE(::testing::Message() << "jar " << jar << ", " << temp << " °C, " << time
                                            << " min, scale " << scale);
          const TChartLayout l = chart.LayoutAt(scale);
          ASSERT_TRUE(l.HasPlot);
          // The label check uses one index for marks and text areas, so their sizes must match
          // before it runs.
          ASSERT_EQ(l.BottomInk.size(), l.BottomMarks.size());
          ASSERT_EQ(l.LeftInk.size(), l.LeftMarks.size());
          // Side by side, numbers keep a space between them.
          ASSERT_GE(l.LabelGap, static_cast<int>(std::lround(3 * scale)));
          ExpectNoLabelsCrowd(l);
          // The start of the time axis and its end are always written, and
          // the temperatures at least twice.
          EXPECT_TRUE(l.BottomMarks.front().Labelled);
          EXPECT_TRUE(l.BottomMarks.back().Labelled);
          EXPECT_GE(std::count_if(l.LeftMarks.begin(), l.LeftMarks.end(),
                                  [](const TMark& m) { return m.Labelled; }),
                    2);
          // A failed ASSERT inside the helper only leaves the helper. Stopping here reports the
          // first bad combination instead of hundreds of similar ones.
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(ChartPictureTest, ALabelLeftOutLeavesItsTickAndGridLine) {
  Calculate(chart, 126, 300);
  // At twice the size the time labels no longer all fit.
  const TChartLayout l = chart.LayoutAt(2.0);
  const auto out = std::find_if(l.BottomMarks.begin(), l.BottomMarks.end(),
                                [](const TMark& m) { return !m.Labelled; });
  // Without a label left out there is nothing to test, and the iterator could not be read.
  ASSERT_NE(out, l.BottomMarks.end());
  // Both neighbours are used below, so this mark must not be the first or the last. The layout
  // always writes those two, as the test above checks.
  const auto i = static_cast<std::size_t>(out - l.BottomMarks.begin());
  const QImage image = chart.PictureAt(2.0);
  Save(image, "labels-at-2");
  const TRect& f = l.Frame;
  EXPECT_EQ(At(image, out->Pixel, f.Bottom + 2), kBlack);  // the tick
  EXPECT_EQ(At(image, out->Pixel, f.Top + 1), kBlack);     // the grid line
  // Nothing written where the label would be, outside its neighbours'.
  TRect place = l.BottomInk[i];
  // A label is left out because it would crowd another, so its place may overlap its neighbours'
  // text. A place from 300 to 330 between texts that end at 303 and begin at 325 is cut to 304 to
  // 324, and all of that must be background.
  place.Left = std::max(place.Left, l.BottomInk[i - 1].Right + 1);
  place.Right = std::min(place.Right, l.BottomInk[i + 1].Left - 1);
  EXPECT_EQ(Count(image, place, Face()),
            (place.Right - place.Left + 1) * (place.Bottom - place.Top + 1));
}

// ---------------------------------------------------------------- menu

TEST_F(ChartMouseTest, AStillRightClickAsksForTheMenuAndADragDoesNot) {
  Calculate(chart, 120, 60);
  std::vector<QPoint> asked;
  QObject::connect(&chart, &TChart::ContextMenuRequested,
                   [&asked](const QPoint& at) { asked.push_back(at); });
  struct Case {
    const char* Name;
    Qt::MouseButton Button;
    QPoint Move;
    bool Asks;
  } cases[] = {
      {"still right click", Qt::RightButton, QPoint(0, 0), true},
      {"right drag", Qt::RightButton, QPoint(30, 0), false},
      {"a right drag that comes back", Qt::RightButton, QPoint(5, 5), false},
      {"left click", Qt::LeftButton, QPoint(0, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    asked.clear();
    // Takes back the panning of the case before, so that each case starts with ranges that follow
    // the data.
    chart.FollowData();
    SendMouse(chart, QEvent::MouseButtonPress, Centre(), c.Button, c.Button);
    SendMouse(chart, QEvent::MouseMove, Centre() + c.Move, Qt::NoButton, c.Button);
    const QPoint end =
        std::string_view(c.Name) == "a right drag that comes back" ? Centre() : Centre() + c.Move;
    // This drag ends where it began. Comparing only the press and release positions would take it
    // for a still click, so the chart has to remember that the mouse moved in between.
    if (end != Centre() + c.Move) SendMouse(chart, QEvent::MouseMove, end, Qt::NoButton, c.Button);
    SendMouse(chart, QEvent::MouseButtonRelease, end, c.Button, Qt::NoButton);
    // Comparing whole lists also checks the number of requests: exactly one, at the pressed
    // position, or none.
    EXPECT_EQ(asked, c.Asks ? std::vector<QPoint>{Centre()} : std::vector<QPoint>{});
  }
  // The system's own context menu event does not open anything either, and
  // the chart never takes the keyboard focus.
  EXPECT_EQ(chart.contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_EQ(chart.focusPolicy(), Qt::NoFocus);
}

TEST_F(ChartMouseTest, FollowingTheDataAgainUndoesThePanning) {
  Calculate(chart, 120, 60);
  const QImage before = Picture();
  SendMouse(chart, QEvent::MouseButtonPress, Centre(), Qt::RightButton, Qt::RightButton);
  SendMouse(chart, QEvent::MouseMove, Centre() + QPoint(60, 30), Qt::NoButton, Qt::RightButton);
  SendMouse(chart, QEvent::MouseButtonRelease, Centre() + QPoint(60, 30), Qt::RightButton,
            Qt::NoButton);
  ASSERT_FALSE(chart.FollowsData());
  // Makes sure that the drag did change the picture, as otherwise finding the old one again would
  // prove nothing.
  ASSERT_NE(Picture(), before);
  chart.FollowData();
  EXPECT_TRUE(chart.FollowsData());
  EXPECT_EQ(Picture(), before);
  Calculate(chart, 100, 60);
  EXPECT_EQ(chart.PlottedExtent().X, (TRange{13, 60}));  // follows new data too
}

// ---------------------------------------------------------------- more series

TEST_F(ChartPictureTest, AThirdSeriesComesAfterInTheLegendAndRemovingItGivesBackThePicture) {
  Calculate(chart, 120, 60);
  const QImage before = Picture();
  const TExtent extentBefore = chart.PlottedExtent();
  TLineSeries& measured = chart.AddSeries();
  measured.SetTitle(QStringLiteral("Измерено"));
  measured.SetLinePen(QColor(0, 160, 0), 2);
  const std::vector<std::pair<double, double>> run{{0, 20}, {50, 115}, {100, 118}, {150, 40}};
  measured.SetXY(Points(run));
  EXPECT_EQ(XY(measured), run);
  EXPECT_EQ(measured.XRange(), (TRange{0, 150}));
  // The highest value, 118, belongs to the third point and not to an end of the curve, so the
  // range has to come from all points.
  EXPECT_EQ(measured.YRange(), (TRange{20, 118}));
  // The ranges take in all three.
  EXPECT_EQ(chart.PlottedExtent(), (TExtent{{0, 150}, {20, 118}}));
  const QImage with = Picture();
  const TChartLayout l = chart.CurrentLayout();
  ASSERT_EQ(l.LegendEntries.size(), 3u);
  EXPECT_EQ(At(with, l.LegendEntries[2].SampleLeft + 10, l.LegendEntries[2].SampleY),
            qRgb(0, 160, 0));
  EXPECT_EQ(At(with, static_cast<int>(l.X.Pixel(100)), static_cast<int>(l.Y.Pixel(118))),
            qRgb(0, 160, 0));

  TChart other;
  // The series belongs to another chart. It is refused, and the count of 3 shows that none of this
  // chart's own series was removed in its place.
  EXPECT_THROW(chart.RemoveSeries(other.AddSeries()), std::invalid_argument);
  EXPECT_EQ(chart.SeriesCount(), 3u);
  chart.RemoveSeries(measured);
  EXPECT_EQ(chart.SeriesCount(), 2u);
  EXPECT_EQ(chart.PlottedExtent(), extentBefore);
  EXPECT_EQ(Picture(), before);
}

TEST_F(ChartPictureTest, ADashedThinSeriesHasGapsAlongItsLine) {
  TLineSeries& autoclave = chart.AddSeries();
  autoclave.SetLinePen(QColor(128, 128, 128), 1, Qt::DashLine);
  EXPECT_EQ(autoclave.LineStyle(), Qt::DashLine);
  // The extra point in the middle splits one straight line into two segments. The last point only
  // gives the y axis a height; without it the line would be level throughout.
  autoclave.SetXY(Points({{0, 0}, {50, 0}, {100, 0}, {100, 10}}));
  const QImage image = Picture();
  Save(image, "dashed");
  const TChartLayout l = chart.CurrentLayout();
  const int row = static_cast<int>(l.Y.Pixel(0));
  int grey = 0;
  int gaps = 0;
  for (int x = static_cast<int>(l.X.Pixel(0)); x <= l.X.Pixel(100); ++x) {
    const QRgb c = At(image, x, row);
    if (c == qRgb(128, 128, 128)) {
      ++grey;
    } else if (At(image, x - 1, row) == qRgb(128, 128, 128)) {
      // Counts just the first pixel after a dash, so each gap counts once however wide it is.
      ++gaps;
    }
    // In the last column the curve rises to 10, so the pixel above the row is grey there and is
    // not checked.
    if (x < l.X.Pixel(100)) {
      EXPECT_NE(At(image, x, row - 1), qRgb(128, 128, 128)) << x;  // 1 pixel thin
    }
  }
  // A dash pattern (4 on, 2 off) that runs on over the middle point: about
  // 2/3 drawn.
  const int span = static_cast<int>(l.X.Pixel(100) - l.X.Pixel(0)) + 1;
  // Over 600 pixels the pattern draws about 400 and leaves about 100 gaps, one in every 6 pixels.
  // The limits of 300, 500 and 60 leave room for rounding and for where the pattern starts.
  EXPECT_GT(grey, span / 2);
  EXPECT_LT(grey, span * 5 / 6);
  EXPECT_GT(gaps, span / 10);
  const auto legendRow = [&](std::size_t entry) {
    int n = 0;
    for (int x = l.LegendEntries[entry].SampleLeft; x < l.LegendEntries[entry].SampleLeft + 20;
         ++x) {
      n += At(image, x, l.LegendEntries[entry].SampleY) == qRgb(128, 128, 128);
    }
    return n;
  };
  EXPECT_GT(legendRow(2), 0);
  EXPECT_LT(legendRow(2), 20);  // the legend's sample is dashed as well
  EXPECT_THROW(autoclave.SetLinePen(Qt::gray, 1, Qt::NoPen), std::invalid_argument);
  EXPECT_EQ(autoclave.LineStyle(), Qt::DashLine);
}

TEST_F(ChartPictureTest, ALongCurveDrawnThinnedKeepsItsPeaks) {
  // 100000 samples, far more than the plot has columns, with one-sample
  // spikes up and down that a plain decimation would miss.
  std::vector<std::pair<double, double>> run;
  run.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    // A slow wave between 95 and 105, with two single samples far outside it. At 600 columns about
    // 167 samples share each column, so taking only every so many samples would almost surely skip
    // both spikes.
    double v = 100 + 5 * std::sin(i / 5000.0);
    if (i == 33333) v = 130;
    if (i == 66667) v = 70;
    run.emplace_back(i / 100.0, v);
  }
  TLineSeries& measured = chart.AddSeries();
  measured.SetLinePen(QColor(0, 160, 0), 2);
  measured.SetXY(Points(run));
  const QImage image = Picture();
  const TChartLayout l = chart.CurrentLayout();
  const QRgb green = qRgb(0, 160, 0);
  for (const auto& [x, y] : {std::pair{333.33, 130.0}, std::pair{666.67, 70.0}}) {
    SCOPED_TRACE(y);
    const int px = static_cast<int>(l.X.Pixel(x));
    const int py = static_cast<int>(l.Y.Pixel(y));
    EXPECT_EQ(At(image, px, py), green);
  }
  // And the whole curve: in every column between the ends something green.
  for (int px = static_cast<int>(l.X.Pixel(0)); px <= l.X.Pixel(999.99); ++px) {
    // The rectangle is one column wide. A column without green would be a hole in the thinned
    // curve.
    ASSERT_GT(Count(image, TRect{px, l.Frame.Top + 1, px, l.Frame.Bottom - 1}, green), 0) << px;
  }
}

// ---------------------------------------------------------------- output

#if defined(JARHEAT_WITH_SVG)
TEST_F(ChartPictureTest, ThePictureAndTheSvgShowWhatTheControlPaints) {
  Calculate(chart, 120, 60);
  chart.setAccessibleName(QStringLiteral("График"));
  EXPECT_EQ(chart.Picture(), Picture());
  const QByteArray svg = chart.SvgPicture();
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  const QSize device = Picture().size();
  // The SVG's view box is in device pixels, so the positions from the layout can be used unchanged
  // on the picture drawn from it.
  EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), device));
  EXPECT_TRUE(svg.contains("<title>График</title>")) << svg.left(400).toStdString();
  // Drawn back, the SVG has the curves where the picture has them.
  QImage drawn(device, QImage::Format_RGB32);
  // White differs from the face colour expected at the corner below, so that check shows that the
  // SVG brings its own background.
  drawn.fill(Qt::white);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&drawn);
    renderer.render(&painter);
  }
  const TChartLayout l = chart.CurrentLayout();
  const auto x = [&l](double v) { return static_cast<int>(l.X.Pixel(v)); };
  const auto y = [&l](double v) { return static_cast<int>(l.Y.Pixel(v)); };
  EXPECT_EQ(At(drawn, x(41.5), y(104.736)), kRed);
  EXPECT_EQ(At(drawn, x(91.5), y(104.736)), kBlue);
  EXPECT_EQ(At(drawn, 0, 0), Face());
}
#endif

TEST_F(ChartPictureTest, TheCurvesAsCsvText) {
  Calculate(chart, 120, 60);
  const TChart::TCsvHeaders headers{"Кривая", "Время, мин", "Температура, °C"};
  // "," as the decimal symbol: fields separated by ";".
  EXPECT_EQ(chart.DataCsv(headers),
            "Кривая;Время, мин;Температура, °C\n"
            "Нагрев;23;100\n"
            "Нагрев;60;109,472\n"
            "Охлаждение;60;109,472\n"
            "Охлаждение;123;100\n");
  // With a point as the decimal symbol the separator becomes ",", so the two headers that contain
  // a comma now need quotes, while they went without them above.
  chart.SetDecimalSymbol(".");
  TLineSeries& odd = chart.AddSeries();
  odd.SetTitle(QStringLiteral("a \"b\", c"));
  // The sum is stored as 0.30000000000000004 but must be written as 0.3. The title holds both a
  // quote and the separator, so the field is quoted and the quotes inside it are doubled.
  odd.SetXY(Points({{0.1 + 0.2, 1e-7}}));
  EXPECT_EQ(chart.DataCsv(headers),
            "Кривая,\"Время, мин\",\"Температура, °C\"\n"
            "Нагрев,23,100\n"
            "Нагрев,60,109.472\n"
            "Охлаждение,60,109.472\n"
            "Охлаждение,123,100\n"
            "\"a \"\"b\"\", c\",0.3,1E-7\n");
}

TEST_F(ChartPictureTest, AFaceColourFillsTheControlAndThePlot) {
  const QColor face(236, 236, 236);
  chart.SetFaceColor(face);
  EXPECT_EQ(chart.FaceColor(), face);
  const QImage image = Picture();
  const TChartLayout l = chart.CurrentLayout();
  EXPECT_EQ(At(image, 0, 0), face.rgb());
  // Two pixels inside the frame on a grid line is the gap between its first two dots, so the
  // plot's own background shows there.
  EXPECT_EQ(At(image, l.Frame.Left + 2, l.LeftMarks[1].Pixel), face.rgb());
  EXPECT_THROW(chart.SetFaceColor(QColor()), std::invalid_argument);
  EXPECT_EQ(chart.FaceColor(), face);
  // No value means the palette's button colour again, not the colour set last.
  chart.SetFaceColor(std::nullopt);
  EXPECT_EQ(chart.FaceColor(), chart.palette().color(QPalette::Button));
}

}  // namespace
}  // namespace jarheat::chart
