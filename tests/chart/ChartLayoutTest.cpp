// The chart's geometry without painting: ranges, the data-to-pixel mapping,
// axis marks, the place of the plot area and legend, and segment cutting.
#include "platform/chart/ChartLayout.h"

#include "platform/text/Rounding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace jarheat::chart {
namespace {

std::vector<TChartPoint> Points(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<TChartPoint> points;
  for (const auto& [x, y] : xy) points.push_back(TChartPoint{x, y});
  return points;
}

TExtent ExtentOf(const std::vector<TChartPoint>& heat, const std::vector<TChartPoint>& cool) {
  const std::vector<std::span<const TChartPoint>> lists{heat, cool};
  return DataExtent(lists);
}

// ---------------------------------------------------------------- extents

struct ExtentCase {
  const char* Name;
  std::vector<TChartPoint> Heat;
  std::vector<TChartPoint> Cool;
  TExtent Expected;
};

TEST(ChartExtentTest, RangesOverBothSeries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const ExtentCase cases[] = {
      {"no points at all", {}, {}, {{-1, 1}, {-1, 1}}},
      {"one point", Points({{5, 100}}), {}, {{4, 6}, {99, 101}}},
      {"start-up curves",
       Points({{23, 100}, {60, 109.472}}),
       Points({{60, 109.472}, {123, 100}}),
       {{23, 123}, {100, 109.472}}},
      // x steps back from 23 to 13: the smallest x is not the first one;
      // the cooling points count although they draw nothing.
      {"stepping back, one temperature",
       Points({{23, 100}, {13, 100}, {60, 100}}),
       Points({{60, 100}, {60, 100}}),
       {{13, 60}, {99, 101}}},
      {"only the cooling series", {}, Points({{-3, 2}, {7, -8}}), {{-3, 7}, {-8, 2}}},
      {"unplaceable points do not count",
       Points({{nan, 5}, {1, 2}, {3, inf}}),
       {},
       {{0, 2}, {1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtentOf(c.Heat, c.Cool), c.Expected);
  }
}

TEST(ChartExtentTest, EqualValuesFarFromZeroStillGiveARange) {
  for (const double v : {1e17, -1e300, DBL_MAX, -DBL_MAX}) {
    SCOPED_TRACE(v);
    const TRange r = CompleteRange(TRange{v, v});
    EXPECT_TRUE(std::isfinite(r.Min) && std::isfinite(r.Max));
    EXPECT_LT(r.Min, r.Max);
    EXPECT_LE(r.Min, v);
    EXPECT_GE(r.Max, v);
  }
}

// ---------------------------------------------------------------- mapping

TEST(AxisMapTest, DataRangeLandsOnTheInsetPixelsAndBack) {
  // As in a 640-pixel chart: frame at 45 and 635, data inset 4 pixels.
  const TAxisMap x{{13, 60}, 49, 631};
  EXPECT_EQ(x.Pixel(13), 49);
  EXPECT_EQ(x.Pixel(60), 631);
  EXPECT_EQ(x.Pixel(36.5), 340);
  EXPECT_DOUBLE_EQ(x.ValueAt(45), 13 - 4 * 47.0 / 582);
  EXPECT_DOUBLE_EQ(x.ValueAt(635), 60 + 4 * 47.0 / 582);
  // Upwards: larger values on smaller pixel rows.
  const TAxisMap y{{99, 101}, 211, 8};
  EXPECT_EQ(y.Pixel(99), 211);
  EXPECT_EQ(y.Pixel(101), 8);
  EXPECT_EQ(y.Pixel(100), 110);  // 109.5, halves to even
  for (const TAxisMap& map : {x, y}) {
    for (int pixel = 0; pixel <= 640; ++pixel) {
      ASSERT_EQ(map.Pixel(map.ValueAt(pixel)), pixel);
    }
  }
}

TEST(AxisMapTest, FarValuesAreHeldInsideThePixelLimit) {
  const TAxisMap x{{0, 1}, 0, 100};
  EXPECT_EQ(x.Pixel(1e300), kPixelLimit);
  EXPECT_EQ(x.Pixel(-1e300), -kPixelLimit);
  EXPECT_EQ(x.Pixel(std::numeric_limits<double>::quiet_NaN()), -kPixelLimit);
  const TAxisMap wide{{-DBL_MAX, DBL_MAX}, 0, 100};
  EXPECT_EQ(wide.Pixel(0), 50);
  EXPECT_EQ(wide.Pixel(DBL_MAX), 100);
}

// ---------------------------------------------------------------- marks

struct MarksCase {
  const char* Name;
  TRange LabelRange;
  int FrameAtMin;
  int FrameAtMax;
  TAxisOptions Options;
  std::vector<double> Values;
  std::vector<int> Pixels;
  std::vector<std::string> Texts;
};

const TAxisOptions kBottom{false, TMarkFormat::Fixed(0)};
const TAxisOptions kLeft{true, TMarkFormat::General(9)};
const TAxisOptions kLeftEqualParts{false, TMarkFormat::General(9)};

void ExpectMarks(const MarksCase& c, std::string_view symbol) {
  SCOPED_TRACE(c.Name);
  // The label range sits exactly on the frame pixels.
  const TAxisMap map{c.LabelRange, c.FrameAtMin, c.FrameAtMax};
  const auto marks = AxisMarks(map, c.FrameAtMin, c.FrameAtMax, c.Options, symbol);
  std::vector<double> values;
  std::vector<int> pixels;
  std::vector<std::string> texts;
  for (const TMark& m : marks) {
    values.push_back(m.Value);
    pixels.push_back(m.Pixel);
    texts.push_back(m.Text);
  }
  ASSERT_EQ(values.size(), c.Values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.Values[i]) << i;
  EXPECT_EQ(pixels, c.Pixels);
  EXPECT_EQ(texts, c.Texts);
}

TEST(AxisMarksTest, BottomAxisSplitsTheLabelRangeIntoEqualParts) {
  const MarksCase cases[] = {
      {"100 pixels: two parts",
       {0, 100},
       0,
       100,
       kBottom,
       {0, 50, 100},
       {0, 50, 100},
       {"0", "50", "100"}},
      // One pixel more than two parts of 50 allow: three parts, and the
      // marks fall between whole numbers.
      {"101 pixels: three parts",
       {0, 100},
       0,
       101,
       kBottom,
       {0, 100.0 / 3, 200.0 / 3, 100},
       {0, 34, 67, 101},
       {"0", "33", "67", "100"}},
      {"short axis: never fewer than two",
       {0, 100},
       10,
       30,
       kBottom,
       {0, 50, 100},
       {10, 20, 30},
       {"0", "50", "100"}},
      // A narrow range: neighbouring labels read the same number.
      {"narrow range repeats labels",
       {13, 14},
       0,
       200,
       kBottom,
       {13, 13.25, 13.5, 13.75, 14},
       {0, 50, 100, 150, 200},
       {"13", "13", "14", "14", "14"}},
  };
  for (const auto& c : cases) ExpectMarks(c, ".");

  // The window's x axis for data 13 … 60: the label range reaches 4 pixels
  // beyond the data at both frame edges, 590 pixels in 12 parts.
  const double lo = 13 - 4 * 47.0 / 582;
  const double hi = 60 + 4 * 47.0 / 582;
  MarksCase window{"label range not on whole minutes",
                   {lo, hi},
                   45,
                   635,
                   kBottom,
                   {},
                   {45, 94, 143, 193, 242, 291, 340, 389, 438, 487, 537, 586, 635},
                   {"13", "17", "21", "25", "29", "33", "37", "40", "44", "48", "52", "56", "60"}};
  for (int i = 0; i <= 12; ++i) window.Values.push_back(lo + i * (hi - lo) / 12);
  ExpectMarks(window, ".");
}

TEST(AxisMarksTest, LeftAxisUsesTheLargestRoundStepThatFits) {
  const MarksCase cases[] = {
      // 0.5 puts the marks exactly 50 pixels apart: still allowed.
      {"step 0.5",
       {98.8, 101.2},
       240,
       0,
       kLeft,
       {99, 99.5, 100, 100.5, 101},
       {220, 170, 120, 70, 20},
       {"99", "99,5", "100", "100,5", "101"}},
      {"step 200",
       {0, 1000},
       200,
       0,
       kLeft,
       {0, 200, 400, 600, 800, 1000},
       {200, 160, 120, 80, 40, 0},
       {"0", "200", "400", "600", "800", "1000"}},
      {"negative values, step 2",
       {-7, 3},
       250,
       0,
       kLeft,
       {-6, -4, -2, 0, 2},
       {225, 175, 125, 75, 25},
       {"-6", "-4", "-2", "0", "2"}},
      {"small values, step 0.0005",
       {0, 0.001},
       100,
       0,
       kLeft,
       {0, 0.0005, 0.001},
       {100, 50, 0},
       {"0", "0,0005", "0,001"}},
      // Decimal steps computed as whole numbers over powers of ten: 99.98,
      // never 99.98000000000001.
      {"step 0.02",
       {99.97, 100.05},
       160,
       0,
       kLeft,
       {99.98, 100, 100.02, 100.04},
       {140, 100, 60, 20},
       {"99,98", "100", "100,02", "100,04"}},
  };
  for (const auto& c : cases) ExpectMarks(c, ",");
}

TEST(AxisMarksTest, WithoutAFittingRoundStepTheRangeIsSplitEvenly) {
  // Round steps at 1e17 are not representable (the marks would collapse),
  // and an endless range has no step at all.
  const MarksCase cases[] = {
      {"values too large for the step",
       {1e17, 1e17 + 64},
       100,
       0,
       kLeft,
       {1e17, 1e17 + 32, 1e17 + 64},
       {100, 50, 0},
       {"1E17", "1E17", "1E17"}},
  };
  for (const auto& c : cases) ExpectMarks(c, ",");
  EXPECT_FALSE(NiceStep(std::numeric_limits<double>::infinity(), 100));
  EXPECT_FALSE(NiceStep(0.0, 100));
  EXPECT_FALSE(NiceStep(1.0, 0));
  EXPECT_FALSE(NiceStep(std::numeric_limits<double>::quiet_NaN(), 100));
  EXPECT_EQ(NiceStep(2.4, 240), 0.5);
  EXPECT_EQ(NiceStep(1.0, 2), 20.0);  // 40 pixels apart on a 2-pixel axis
  EXPECT_EQ(NiceStep(1e-300, 100), std::nullopt);
}

TEST(AxisMarksTest, MarksNearZeroAreShownAsZero) {
  // -0.3 + 3 · 0.1 is 5.55e-17, not 0: the label must still read 0.
  ASSERT_NE(-0.3 + 3 * ((0.7 - -0.3) / 10), 0.0);
  const MarksCase cases[] = {
      {"equal parts across zero",
       {-0.3, 0.7},
       500,
       0,
       kLeftEqualParts,
       {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
       {500, 450, 400, 350, 300, 250, 200, 150, 100, 50, 0},
       {"-0,3", "-0,2", "-0,1", "0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7"}},
      {"bottom axis, fixed form",
       {-0.3, 0.7},
       0,
       500,
       kBottom,
       {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
       {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500},
       {"0", "0", "0", "0", "0", "0", "0", "0", "1", "1", "1"}},
  };
  for (const auto& c : cases) ExpectMarks(c, ",");
  const TAxisMap map{{-0.3, 0.7}, 500, 0};
  for (const TMark& m : AxisMarks(map, 500, 0, kLeftEqualParts, ",")) {
    if (m.Pixel == 350) {
      EXPECT_EQ(m.Value, 0.0);
    }
  }
}

TEST(AxisMarksTest, FormatsRefuseDigitCountsTheyCannotWrite) {
  EXPECT_THROW(TMarkFormat::General(0), std::invalid_argument);
  EXPECT_THROW(TMarkFormat::General(18), std::invalid_argument);
  EXPECT_THROW(TMarkFormat::Fixed(-1), std::invalid_argument);
  EXPECT_THROW(TMarkFormat::Fixed(21), std::invalid_argument);
}

// ---------------------------------------------------------------- layout

// A font of fixed metrics: 15 pixels high, 7 pixels per byte.
TLayoutInput WindowLikeInput(TExtent extent) {
  TLayoutInput input;
  input.Width = 640;
  input.Height = 272;
  input.TextHeight = 15;
  input.TextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
  input.Extent = extent;
  input.LeftAxis = kLeft;
  input.BottomAxis = kBottom;
  input.DecimalSymbol = ".";
  input.LegendVisible = true;
  input.LegendColumns = 2;
  input.LegendTitleWidths = {42, 70};
  input.LegendSampleHeight = 3;
  return input;
}

TEST(ChartLayoutTest, PlotAreaLegendAndMarksOfTheWindowsChart) {
  const TChartLayout l = LayOutChart(WindowLikeInput({{13, 60}, {99, 101}}));
  ASSERT_TRUE(l.HasPlot);
  ASSERT_TRUE(l.HasLegend);
  // Legend: 8 + 2 · (20 + 4 + 70) + 4 wide, 8 + 15 high, centred in the
  // 632 pixels inside the outer margins, its bottom 4 pixels above them.
  EXPECT_EQ(l.Legend, (TRect{220, 241, 419, 263}));
  ASSERT_EQ(l.LegendEntries.size(), 2u);
  EXPECT_EQ(l.LegendEntries[0].Entry, (TRect{224, 245, 317, 259}));
  EXPECT_EQ(l.LegendEntries[1].Entry, (TRect{322, 245, 415, 259}));
  EXPECT_EQ(l.LegendEntries[0].SampleLeft, 224);
  EXPECT_EQ(l.LegendEntries[0].SampleY, 252);
  EXPECT_EQ(l.LegendEntries[1].Title.Left, 346);
  // Frame: top at the outer margin; bottom leaves the legend strip (23 + 8)
  // and the bottom marks (tick 4, gap 2, text 15); left leaves the widest
  // left label ("100.2", 35 pixels), gap and tick.
  EXPECT_EQ(l.Frame, (TRect{45, 4, 635, 215}));
  EXPECT_EQ(l.X.PixelAtMin, 49);
  EXPECT_EQ(l.X.PixelAtMax, 631);
  EXPECT_EQ(l.Y.PixelAtMin, 211);
  EXPECT_EQ(l.Y.PixelAtMax, 8);
  EXPECT_EQ(l.X.Data, (TRange{13, 60}));
  EXPECT_EQ(l.Y.Data, (TRange{99, 101}));
  EXPECT_DOUBLE_EQ(l.BottomLabelRange.Min, 13 - 4 * 47.0 / 582);
  EXPECT_DOUBLE_EQ(l.LeftLabelRange.Max, 101 + 4 * 2.0 / 203);

  // Bottom: 590 pixels in 12 parts, a mark on each frame edge.
  ASSERT_EQ(l.BottomMarks.size(), 13u);
  EXPECT_EQ(l.BottomMarks.front().Pixel, 45);
  EXPECT_EQ(l.BottomMarks.back().Pixel, 635);
  EXPECT_EQ(l.BottomMarks.front().Text, "13");
  EXPECT_EQ(l.BottomMarks.back().Text, "60");
  // Left: 0.5 would be 51 pixels apart, so 0.2 (20.3 pixels).
  std::vector<std::string> left;
  for (const TMark& m : l.LeftMarks) left.push_back(m.Text);
  EXPECT_EQ(left, (std::vector<std::string>{"99", "99.2", "99.4", "99.6", "99.8", "100", "100.2",
                                            "100.4", "100.6", "100.8", "101"}));
  EXPECT_EQ(l.LeftMarks[5].Pixel, l.Y.Pixel(100));

  // Labels: right-aligned beside the ticks, centred under the marks, but
  // the last bottom label is pulled in so the control's edge cannot cut it.
  ASSERT_EQ(l.LeftLabels.size(), l.LeftMarks.size());
  EXPECT_EQ(l.LeftLabels[6], (TRect{4, l.LeftMarks[6].Pixel - 7, 38, l.LeftMarks[6].Pixel + 7}));
  ASSERT_EQ(l.BottomLabels.size(), l.BottomMarks.size());
  EXPECT_EQ(l.BottomLabels[1], (TRect{94 - 7, 222, 94 + 6, 236}));
  EXPECT_EQ(l.BottomLabels.back().Right, 635);
}

TEST(ChartLayoutTest, WithoutDataBothLabelRangesAreMinusOneToOnePlusTheInsets) {
  const TChartLayout l = LayOutChart(WindowLikeInput({{-1, 1}, {-1, 1}}));
  ASSERT_TRUE(l.HasPlot);
  const double xInset = 4 * 2.0 / (l.X.PixelAtMax - l.X.PixelAtMin);
  const double yInset = 4 * 2.0 / (l.Y.PixelAtMin - l.Y.PixelAtMax);
  EXPECT_DOUBLE_EQ(l.BottomLabelRange.Min, -1 - xInset);
  EXPECT_DOUBLE_EQ(l.BottomLabelRange.Max, 1 + xInset);
  EXPECT_DOUBLE_EQ(l.LeftLabelRange.Min, -1 - yInset);
  EXPECT_DOUBLE_EQ(l.LeftLabelRange.Max, 1 + yInset);
  EXPECT_EQ(l.BottomMarks.front().Text, "-1");
  EXPECT_EQ(l.BottomMarks.back().Text, "1");
}

TEST(ChartLayoutTest, LegendOptionsAndTooSmallControls) {
  TLayoutInput input = WindowLikeInput({{13, 60}, {99, 101}});
  input.LegendVisible = false;
  TChartLayout l = LayOutChart(input);
  EXPECT_FALSE(l.HasLegend);
  EXPECT_EQ(l.Frame.Bottom, 267 - 21);  // only the marks' room is left

  input.LegendVisible = true;
  input.LegendColumns = 1;  // one entry per row
  l = LayOutChart(input);
  ASSERT_EQ(l.LegendEntries.size(), 2u);
  EXPECT_EQ(l.LegendEntries[0].Entry.Left, l.LegendEntries[1].Entry.Left);
  EXPECT_EQ(l.LegendEntries[1].Entry.Top, l.LegendEntries[0].Entry.Bottom + 1 + 4);
  EXPECT_EQ(l.Legend.Bottom - l.Legend.Top + 1, 8 + 2 * 15 + 4);

  for (const auto& [w, h] :
       {std::pair{20, 272}, std::pair{640, 40}, std::pair{0, 0}, std::pair{-5, -5}}) {
    input.Width = w;
    input.Height = h;
    l = LayOutChart(input);
    EXPECT_FALSE(l.HasPlot) << w << "x" << h;
    EXPECT_TRUE(l.BottomMarks.empty() && l.LeftMarks.empty());
  }
}

// Entries that do not fit side by side go onto more rows, a title wider
// than the control is cut to it, and the room between columns is what is
// asked for; what fits is laid out as it always was.
TEST(ChartLayoutTest, LegendColumnsFitTheControl) {
  // Column width: 20 sample + 4 + the widest title.
  const auto columnsOf = [](const TChartLayout& l) {
    std::size_t columns = 0;
    for (const auto& entry : l.LegendEntries)
      columns += entry.Entry.Top == l.LegendEntries[0].Entry.Top;
    return columns;
  };
  const struct {
    const char* Name;
    int Width;
    std::vector<int> Titles;
    int Columns;
    int Gap;
    std::size_t SideBySide;
  } cases[] = {
      {"the window's two", 640, {42, 70}, 2, 4, 2},
      {"four that fit", 640, {42, 70, 56, 56}, 4, 4, 4},
      {"four with a wide gap", 640, {42, 70, 56, 56}, 4, 24, 4},
      {"four too wide for one row", 320, {42, 70, 56, 56}, 4, 4, 3},
      {"a gap that leaves room for two", 320, {42, 70, 56, 56}, 4, 60, 2},
      {"one title wider than the control", 200, {42, 900}, 2, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLayoutInput input = WindowLikeInput({{13, 60}, {99, 101}});
    input.Width = c.Width;
    input.LegendTitleWidths = c.Titles;
    input.LegendColumns = c.Columns;
    input.LegendColumnGap = c.Gap;
    const TChartLayout l = LayOutChart(input);
    ASSERT_TRUE(l.HasLegend);
    EXPECT_EQ(columnsOf(l), c.SideBySide);
    EXPECT_GE(l.Legend.Left, kOuterMargin);
    EXPECT_LE(l.Legend.Right, c.Width - 1 - kOuterMargin);
    for (std::size_t i = 1; i < l.LegendEntries.size(); ++i) {
      const auto& a = l.LegendEntries[i - 1];
      const auto& b = l.LegendEntries[i];
      if (a.Entry.Top == b.Entry.Top) {
        EXPECT_EQ(b.Entry.Left - a.Entry.Right - 1, c.Gap);
      }
    }
  }
  // The window's two entries are exactly where they always were.
  const TChartLayout before = LayOutChart(WindowLikeInput({{13, 60}, {99, 101}}));
  ASSERT_EQ(before.LegendEntries.size(), 2u);
  EXPECT_EQ(before.LegendEntries[1].Entry.Left - before.LegendEntries[0].Entry.Left,
            20 + 4 + 70 + 4);
}

// ---------------------------------------------------------------- labels

TEST(LabelCrowdingTest, BoxesCrowdWhenLessThanOneFreePixelLiesBetween) {
  const TRect a{10, 10, 19, 19};
  struct Case {
    const char* Name;
    TRect B;
    bool Crowd;
  } cases[] = {
      {"overlapping", {15, 15, 25, 25}, true},
      {"touching on the right", {20, 10, 29, 19}, true},
      {"one free column on the right", {21, 10, 30, 19}, false},
      {"touching below", {10, 20, 19, 29}, true},
      {"one free row above", {10, -1, 19, 8}, false},
      {"touching at a corner", {20, 20, 25, 25}, true},
      {"beside but one row apart", {20, 21, 25, 25}, false},
      {"empty box inside", {12, 12, 11, 11}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LabelsCrowd(a, c.B), c.Crowd);
    EXPECT_EQ(LabelsCrowd(c.B, a), c.Crowd);
  }
  // Side by side a wider gap may be asked for; one above the other it
  // stays one row.
  struct GapCase {
    const char* Name;
    TRect B;
    int Gap;
    bool Crowd;
  } gaps[] = {
      {"two free columns, three asked", {22, 10, 30, 19}, 3, true},
      {"three free columns, three asked", {23, 10, 30, 19}, 3, false},
      {"three free columns on the left", {0, 10, 6, 19}, 3, false},
      {"one free row, three columns asked", {10, 21, 19, 29}, 3, false},
      {"no gap asked counts as one", {20, 10, 29, 19}, 0, true},
  };
  for (const auto& c : gaps) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LabelsCrowd(a, c.B, c.Gap), c.Crowd);
    EXPECT_EQ(LabelsCrowd(c.B, a, c.Gap), c.Crowd);
  }
}

// Labels one row high at these columns, `width` wide each.
std::vector<TRect> Row(std::initializer_list<int> lefts, int width) {
  std::vector<TRect> row;
  for (const int left : lefts) row.push_back(TRect{left, 0, left + width - 1, 9});
  return row;
}

TEST(LabelCrowdingTest, TheEndsAreKeptAndCrowdedLabelsBetweenLeftOut) {
  struct Case {
    const char* Name;
    std::vector<TRect> Labels;
    std::vector<bool> Kept;
  } cases[] = {
      {"all apart", Row({0, 20, 40, 60}, 10), {true, true, true, true}},
      {"one free pixel is enough", Row({0, 11, 22}, 10), {true, true, true}},
      // The last label pulled in at the control's edge lands on the one
      // before it: that one goes.
      {"the last one pulled onto its neighbour",
       Row({0, 30, 60, 88, 95}, 10),
       {true, true, true, false, true}},
      {"dense: every other one",
       Row({0, 8, 16, 24, 32, 40, 48}, 10),
       {true, false, true, false, true, false, true}},
      // A label between may be clear of the last one kept before it but not
      // of the last label.
      {"the one before the last", Row({0, 20, 35, 40}, 10), {true, true, false, true}},
      {"the last crowds the first", Row({0, 5}, 10), {true, false}},
      {"three on one place", Row({0, 0, 0}, 10), {true, false, false}},
      {"one label", Row({50}, 10), {true}},
      {"nothing written crowds nothing",
       {TRect{0, 0, 9, 9}, TRect{5, 0, 4, -1}, TRect{11, 0, 20, 9}},
       {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TMark> marks(c.Labels.size());
    for (TMark& m : marks) m.Labelled = false;  // no stale result may survive
    LeaveOutCrowdedLabels(marks, c.Labels);
    std::vector<bool> kept;
    for (const TMark& m : marks) kept.push_back(m.Labelled);
    EXPECT_EQ(kept, c.Kept);
  }
  std::vector<TMark> none;
  LeaveOutCrowdedLabels(none, {});
  EXPECT_TRUE(none.empty());
}

// A font whose digits are ink from the box's second column to its last
// and over the middle of its height only, as real glyphs are.
TLayoutInput WithInk(TLayoutInput input) {
  input.TextInk = [](const std::string& s) {
    return TRect{1, 3, static_cast<int>(s.size()) * 7 - 1, 11};
  };
  return input;
}

TEST(LabelCrowdingTest, BoxesThatAreToBeKeptClearOfBlockLabelsBeforeTheEndsAreChosen) {
  const std::vector<TRect> blocks{TRect{0, 20, 9, 29}};
  struct Case {
    const char* Name;
    std::vector<TRect> Labels;
    std::vector<bool> Kept;
  } cases[] = {
      // Labels 10 high, 8 apart: the first is blocked, so the second is the
      // first end and the third crowds it.
      {"the first blocked",
       {{0, 25, 9, 34}, {0, 35, 9, 44}, {0, 43, 9, 52}, {0, 55, 9, 64}},
       {false, true, false, true}},
      {"all blocked", {{0, 18, 9, 27}, {0, 30, 9, 39}}, {false, false}},
      {"none blocked", {{0, 0, 9, 9}, {0, 40, 9, 49}}, {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TMark> marks(c.Labels.size());
    LeaveOutCrowdedLabels(marks, c.Labels, blocks);
    std::vector<bool> kept;
    for (const TMark& m : marks) kept.push_back(m.Labelled);
    EXPECT_EQ(kept, c.Kept);
  }
}

std::vector<std::string> KeptTexts(const std::vector<TMark>& marks) {
  std::vector<std::string> texts;
  for (const TMark& m : marks) {
    if (m.Labelled) texts.push_back(m.Text);
  }
  return texts;
}

TEST(LabelCrowdingTest, TheLayoutKeepsApartWhatTheGlyphsCover) {
  // A large font: 28-row boxes on left marks 0.2 (23.8 rows) apart.
  TLayoutInput input = WindowLikeInput({{13, 60}, {99, 101}});
  input.Height = 320;
  input.TextHeight = 28;
  TChartLayout l = LayOutChart(input);
  ASSERT_TRUE(l.HasPlot);
  ASSERT_EQ(l.LeftInk.size(), l.LeftMarks.size());
  ASSERT_EQ(l.BottomInk.size(), l.BottomMarks.size());
  EXPECT_EQ(l.LeftInk, l.LeftLabels);  // no ink function: the whole box
  ASSERT_EQ(l.LeftMarks.size(), 11u);
  // "99" reaches down beside "13" and gives way; then every other one,
  // and "101" as the end instead of "100.8" next to it.
  EXPECT_EQ(KeptTexts(l.LeftMarks),
            (std::vector<std::string>{"99.2", "99.6", "100", "100.4", "101"}));

  // Only the glyphs count: 9 rows of ink fit between marks 23 rows apart.
  l = LayOutChart(WithInk(input));
  EXPECT_EQ(l.LeftInk[6], (TRect{l.LeftLabels[6].Left + 1, l.LeftLabels[6].Top + 3,
                                 l.LeftLabels[6].Left + 34, l.LeftLabels[6].Top + 11}));
  EXPECT_EQ(KeptTexts(l.LeftMarks).size(), l.LeftMarks.size());

  // Bottom labels 49 pixels wide on marks 49 or 50 pixels apart: those one
  // pixel apart stay, those that touch go.
  l = LayOutChart(WindowLikeInput({{1000000, 1000047}, {99, 101}}));
  EXPECT_EQ(KeptTexts(l.BottomMarks),
            (std::vector<std::string>{"1000000", "1000008", "1000012", "1000020", "1000027",
                                      "1000035", "1000039", "1000047"}));
  for (std::size_t i = 0; i < l.BottomMarks.size(); ++i) {
    for (std::size_t j = i + 1; j < l.BottomMarks.size(); ++j) {
      if (l.BottomMarks[i].Labelled && l.BottomMarks[j].Labelled) {
        EXPECT_FALSE(LabelsCrowd(l.BottomInk[i], l.BottomInk[j])) << i << " " << j;
      }
    }
  }
}

TEST(LabelCrowdingTest, ALowLeftLabelGivesWayToTheFirstBottomOne) {
  // 40-row labels: the lowest left label reaches below the frame, beside
  // the first bottom label.
  TLayoutInput input = WindowLikeInput({{13, 60}, {99, 101}});
  input.Height = 400;
  input.TextHeight = 40;
  const TChartLayout l = LayOutChart(input);
  ASSERT_TRUE(l.HasPlot);
  ASSERT_FALSE(l.LeftMarks.empty());
  EXPECT_TRUE(LabelsCrowd(l.LeftInk.front(), l.BottomInk.front()));
  EXPECT_FALSE(l.LeftMarks.front().Labelled);
  EXPECT_TRUE(l.BottomMarks.front().Labelled);
  for (std::size_t i = 0; i < l.LeftMarks.size(); ++i) {
    for (std::size_t j = 0; j < l.BottomMarks.size(); ++j) {
      if (l.LeftMarks[i].Labelled && l.BottomMarks[j].Labelled) {
        EXPECT_FALSE(LabelsCrowd(l.LeftInk[i], l.BottomInk[j])) << i << " " << j;
      }
    }
  }
}

// ---------------------------------------------------------------- thinning

TEST(ThinToColumnsTest, KeepsTheFirstLowestHighestAndLastPointOfEachColumn) {
  // One data unit per pixel on both axes; y grows downwards on screen.
  const TAxisMap x{{0, 100}, 0, 100};
  const TAxisMap y{{0, 100}, 100, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    std::vector<TChartPoint> Points;
    std::vector<std::pair<double, double>> Expected;  // pixels
  } cases[] = {
      {"one point per column stays as it is",
       Points({{1, 10}, {2, 20}, {3, 15}}),
       {{1, 90}, {2, 80}, {3, 85}}},
      // In column 5: first 50, highest 80 (row 20), lowest 10 (row 90),
      // last 40; the high comes first, so it goes first.
      {"a column of many",
       Points({{5, 50}, {5.1, 80}, {5.2, 60}, {5.3, 10}, {5.4, 40}, {6, 0}}),
       {{5, 50}, {5.1, 20}, {5.3, 90}, {5.4, 60}, {6, 100}}},
      {"low before high",
       Points({{5, 50}, {5.1, 10}, {5.2, 80}, {5.3, 40}}),
       {{5, 50}, {5.1, 90}, {5.2, 20}, {5.3, 60}}},
      {"the first is the peak",
       Points({{5, 90}, {5.1, 10}, {5.2, 50}}),
       {{5, 10}, {5.1, 90}, {5.2, 50}}},
      {"a break ends the column",
       Points({{5, 50}, {5.1, 60}, {nan, 1}, {5.2, 70}}),
       {{5, 50}, {5.1, 40}, {nan, nan}, {5.2, 30}}},
      {"breaks in a row count once",
       Points({{1, 1}, {nan, 1}, {1, nan}, {2, 2}}),
       {{1, 99}, {nan, nan}, {2, 98}}},
      // Far outside: one column on each side of the plot holds them all.
      {"beyond the columns",
       Points({{-500, 10}, {-300, 90}, {-200, 20}, {50, 50}}),
       {{-500, 90}, {-300, 10}, {-200, 80}, {50, 50}}},
      {"going back to a column starts it anew",
       Points({{5, 10}, {6, 10}, {5, 20}}),
       {{5, 90}, {6, 90}, {5, 80}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto thinned = ThinToColumns(c.Points, x, y, TRange{0, 100});
    ASSERT_EQ(thinned.size(), c.Expected.size());
    for (std::size_t i = 0; i < thinned.size(); ++i) {
      if (std::isnan(c.Expected[i].first)) {
        EXPECT_TRUE(std::isnan(thinned[i].X) && std::isnan(thinned[i].Y)) << i;
        continue;
      }
      EXPECT_NEAR(thinned[i].X, c.Expected[i].first, 1e-9) << i;
      EXPECT_NEAR(thinned[i].Y, c.Expected[i].second, 1e-9) << i;
    }
  }
}

TEST(ThinToColumnsTest, ALongNoisyRunKeepsEveryColumnsExtremesInAFewPoints) {
  // 100000 samples over 500 columns, with single-sample spikes.
  std::vector<TChartPoint> points;
  for (int i = 0; i < 100000; ++i) {
    double v = 100 + 10 * std::sin(i / 3000.0) + ((i * 7919) % 13) / 13.0;
    if (i % 9973 == 17) v = 140;  // a spike far above
    if (i % 7919 == 5) v = 60;    // and one far below
    points.push_back(TChartPoint{i / 100.0, v});
  }
  const TAxisMap x{{0, 999.99}, 10, 510};
  const TAxisMap y{{60, 140}, 410, 10};
  const auto thinned = ThinToColumns(points, x, y, TRange{10, 510});
  EXPECT_LE(thinned.size(), 4u * 501);
  // Per column the highest and lowest pixel row of the whole run and of
  // the thinned one are the same.
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> whole, thin;
  const auto add = [](auto& columns, double px, double exactRow) {
    const auto column = text::RoundHalfEven(px);
    const auto py = text::RoundHalfEven(exactRow);
    auto [it, fresh] = columns.try_emplace(column, py, py);
    it->second.first = std::min(it->second.first, py);
    it->second.second = std::max(it->second.second, py);
  };
  for (const TChartPoint& p : points) add(whole, x.Position(p.X), y.Position(p.Y));
  for (const TPlotPoint& p : thinned) add(thin, p.X, p.Y);
  EXPECT_EQ(thin, whole);
  EXPECT_NEAR(thinned.front().X, x.Position(0), 1e-9);
  EXPECT_NEAR(thinned.back().X, x.Position(999.99), 1e-9);
}

TEST(ThinToColumnsTest, BlocksGiveTheSameResultAsEveryPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto curve = [](int count, auto value) {
    std::vector<TChartPoint> points;
    for (int i = 0; i < count; ++i) {
      const auto [px, py] = value(i);
      points.push_back(TChartPoint{px, py});
    }
    return points;
  };
  struct Case {
    const char* Name;
    std::vector<TChartPoint> Points;
    TAxisMap X, Y;
  } cases[] = {
      {"a dense noisy run, axis upwards",
       curve(20000,
             [](int i) {
               return std::pair{i / 60.0, 100 + ((i * 7919) % 23) / 7.0};
             }),
       {{0, 333.3}, 49, 631},
       {{90, 110}, 211, 8}},
      {"the same, y axis downwards",
       curve(20000,
             [](int i) {
               return std::pair{i / 60.0, 100 + ((i * 7919) % 23) / 7.0};
             }),
       {{0, 333.3}, 49, 631},
       {{90, 110}, 8, 211}},
      {"x running back and forth",
       curve(5000,
             [](int i) {
               return std::pair{std::fmod(i * 0.37, 40.0), std::sin(i / 9.0)};
             }),
       {{0, 40}, 0, 300},
       {{-1, 1}, 100, 0}},
      {"x axis reversed",
       curve(9000,
             [](int i) {
               return std::pair{i / 10.0, (i % 97) * 1.0};
             }),
       {{0, 900}, 600, 10},
       {{0, 96}, 300, 0}},
      {"flat stretches and breaks",
       curve(9000,
             [nan](int i) {
               return std::pair{i / 30.0, i % 1000 == 500      ? nan
                                          : (i / 700) % 2 == 0 ? 50.0
                                                               : 60.0 + i % 3};
             }),
       {{0, 300}, 0, 500},
       {{40, 70}, 200, 0}},
      {"far outside the columns",
       curve(4000,
             [](int i) {
               return std::pair{i * 1.0 - 2000, i % 5 * 1.0};
             }),
       {{-10, 10}, 0, 100},
       {{0, 4}, 50, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TPointBlock> blocks;
    UpdateBlocks(blocks, c.Points);
    ASSERT_EQ(blocks.size(), (c.Points.size() + kBlockPoints - 1) / kBlockPoints);
    const TRange columns{static_cast<double>(std::min(c.X.PixelAtMin, c.X.PixelAtMax)),
                         static_cast<double>(std::max(c.X.PixelAtMin, c.X.PixelAtMax))};
    const auto every = ThinToColumns(c.Points, c.X, c.Y, columns);
    const auto fast = ThinToColumns(c.Points, c.X, c.Y, columns, blocks);
    ASSERT_EQ(fast.size(), every.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
      if (std::isnan(every[i].X)) {
        ASSERT_TRUE(std::isnan(fast[i].X) && std::isnan(fast[i].Y)) << i;
        continue;
      }
      ASSERT_EQ(fast[i].X, every[i].X) << i;
      ASSERT_EQ(fast[i].Y, every[i].Y) << i;
    }
    // Blocks brought up to date point by point are the same as those made
    // at once.
    std::vector<TPointBlock> grown;
    for (std::size_t n = 1; n <= c.Points.size(); ++n) {
      UpdateBlocks(grown, std::span<const TChartPoint>(c.Points).first(n));
    }
    EXPECT_EQ(grown, blocks);
  }
  // Summaries that do not fit the points are not used.
  const auto points = curve(100, [](int i) { return std::pair{i * 1.0, i * 1.0}; });
  std::vector<TPointBlock> wrong(1);
  const TAxisMap x{{0, 99}, 0, 10};
  EXPECT_EQ(ThinToColumns(points, x, x, TRange{0, 10}, wrong).size(),
            ThinToColumns(points, x, x, TRange{0, 10}).size());
}

// Points appended one at a time are summed up as the whole curve is:
// across block edges, with points that cannot be placed, with x running
// back and forth and with equal values (the first stays the extreme).
TEST(PointBlocksTest, AppendingPointByPointGivesTheBlocksOfTheWholeCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto curve = [](std::size_t count, auto value) {
    std::vector<TChartPoint> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back(value(static_cast<int>(i)));
    return points;
  };
  struct Case {
    const char* Name;
    std::vector<TChartPoint> Points;
  } cases[] = {
      {"one point", {{1, 2}}},
      {"one block less one", curve(kBlockPoints - 1,
                                   [](int i) {
                                     return TChartPoint{i * 1.0, i % 3 * 1.0};
                                   })},
      {"one block", curve(kBlockPoints,
                          [](int i) {
                            return TChartPoint{i * 1.0, -i * 1.0};
                          })},
      {"one point into the next block", curve(kBlockPoints + 1,
                                              [](int i) {
                                                return TChartPoint{i * 1.0, 5.0};
                                              })},
      {"points that cannot be placed, one first in each block",
       curve(
           3 * kBlockPoints + 7,
           [nan](int i) {
             // (a NaN x first in a block would make its MinX NaN, which
             // compares unequal even to itself)
             return TChartPoint{i % 32 == 5 ? nan : i * 0.5, i % 32 == 0 ? nan : std::sin(i / 3.0)};
           })},
      {"infinities and NaN in the middle",
       curve(100,
             [nan, inf](int i) {
               return TChartPoint{i == 40 ? inf : i * 1.0, i == 70   ? nan
                                                           : i == 75 ? -inf
                                                                     : (i * 37 % 11) * 1.0};
             })},
      {"x back and forth, equal values",
       curve(500,
             [](int i) {
               return TChartPoint{std::fmod(i * 0.37, 4.0), (i / 5 % 4) * 1.0};
             })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TPointBlock> whole;
    UpdateBlocks(whole, c.Points);
    std::vector<TPointBlock> grown;
    for (std::size_t n = 1; n <= c.Points.size(); ++n) {
      AppendToBlocks(grown, std::span<const TChartPoint>(c.Points).first(n));
      ASSERT_EQ(grown.size(), (n + kBlockPoints - 1) / kBlockPoints) << n;
    }
    EXPECT_EQ(grown, whole);
    // Blocks left behind (none, or too many) are summed up again.
    std::vector<TPointBlock> stale;
    AppendToBlocks(stale, c.Points);
    EXPECT_EQ(stale, whole);
    stale.resize(whole.size() + 2);
    AppendToBlocks(stale, c.Points);
    EXPECT_EQ(stale, whole);
  }
}

// ---------------------------------------------------------------- segments

TEST(VisibleSegmentTest, CutsAtTheClipAndSkipsSinglePixels) {
  const TRect clip{10, 10, 100, 100};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* Name;
    double X0, Y0, X1, Y1;
    std::optional<TSegment> Expected;
  } cases[] = {
      {"inside, rounded once", 20.4, 30.6, 80.5, 30.5, TSegment{20, 31, 80, 30}},
      {"both ends on one pixel", 50.2, 50.3, 49.8, 49.6, std::nullopt},
      {"leaves on the right", 50, 50, 150, 50, TSegment{50, 50, 100, 50}},
      {"crosses the whole clip", -1e12, 55, 1e12, 55, TSegment{10, 55, 100, 55}},
      {"diagonal in from a corner", 0, 0, 50, 50, TSegment{10, 10, 50, 50}},
      {"wholly outside", 0, 0, 5, 200, std::nullopt},
      {"not a number", nan, 20, 30, 40, std::nullopt},
      {"endless", 20, 20, std::numeric_limits<double>::infinity(), 20, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(VisibleSegment(c.X0, c.Y0, c.X1, c.Y1, clip), c.Expected);
  }
}

}  // namespace
}  // namespace jarheat::chart
