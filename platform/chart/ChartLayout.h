#pragma once

// The chart's geometry and axis marks, worked out without painting: the
// ranges the points span, the mapping from data to whole pixels, the marks
// of an axis, the place of the plot area and the legend, and the cutting of
// a curve segment at the plot area. Everything here is in device pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jarheat::chart {

// Fixed distances of the chart's drawing, in device pixels. They stay the
// same at every screen resolution; only the font grows with it.
inline constexpr int kOuterMargin = 4;       // control edge to anything drawn
inline constexpr int kInnerMargin = 4;       // frame to the outermost data
inline constexpr int kTickLength = 4;        // ticks point away from the plot
inline constexpr int kMarkLabelGap = 2;      // tick end to its label
inline constexpr int kLegendMargin = 4;      // legend edge to its entries
inline constexpr int kLegendSpacing = 4;     // between entries, sample to title
inline constexpr int kLegendSample = 20;     // length of the line sample
inline constexpr int kMaxMarkDistance = 50;  // marks at most this far apart
inline constexpr int kMinMarkDistance = 10;  // round steps at least this far

// The colour value a point is handed with, as the program that fills the
// series encodes it. The chart keeps it with the point and never reads it.
using TPointColor = std::uint32_t;

// One point of a curve, as it is placed and drawn. A point's label and
// colour are kept by its series (TLineSeries::Label, Color), apart from the
// coordinates: most curves have none, and a long measured curve would
// otherwise carry an empty string in every point.
struct TChartPoint {
  double X = 0.0;
  double Y = 0.0;
};

struct TRange {
  double Min = -1.0;
  double Max = 1.0;
  bool operator==(const TRange&) const = default;
};

struct TExtent {
  TRange X;
  TRange Y;
  bool operator==(const TExtent&) const = default;
};

// The range of the given values: -1 … 1 when there are none, v - 1 … v + 1
// when they are all equal to v, otherwise smallest … largest. A value so
// large that v ± 1 is v itself gets the neighbouring doubles instead, so a
// range always has a length.
TRange CompleteRange(std::optional<TRange> seen);

// The x and y ranges over every point of every list. Points with a
// coordinate that is NaN or infinite cannot be placed and do not count.
TExtent DataExtent(std::span<const std::span<const TChartPoint>> lists);

// A straight mapping of a data range onto pixels: Data.Min lands on
// PixelAtMin and Data.Max on PixelAtMax (PixelAtMax is smaller for an axis
// that grows upwards). Pixels are rounded once from the exact position.
struct TAxisMap {
  TRange Data;
  int PixelAtMin = 0;
  int PixelAtMax = 1;

  // Exact (unrounded) pixel position of a value.
  double Position(double value) const;
  // The nearest pixel, halves to even, held inside ±kPixelLimit.
  std::int64_t Pixel(double value) const;
  // The value that lands exactly on a pixel.
  double ValueAt(int pixel) const;
};

// Coordinates beyond this are never handed to the painter.
inline constexpr std::int64_t kPixelLimit = std::int64_t{1} << 24;

// How mark values are written: the general form with at most Digits
// significant digits, or the fixed form with Digits decimals.
struct TMarkFormat {
  enum class TKind { General, Fixed };
  TKind Kind = TKind::General;
  int Digits = 9;

  static TMarkFormat General(int significantDigits);  // 1 to 17
  static TMarkFormat Fixed(int decimals);             // 0 to 20
  bool operator==(const TMarkFormat&) const = default;
};

struct TAxisOptions {
  bool NiceSteps = true;
  TMarkFormat Format = TMarkFormat::General(9);
};

struct TMark {
  double Value = 0.0;
  int Pixel = 0;
  std::string Text;
  // False when the label is left out because it would touch or overlap a
  // neighbour's; the tick and the grid line stay.
  bool Labelled = true;
};

// The marks of an axis whose frame edges are the pixels frameAtMin (where
// the smaller label value lies) and frameAtMax; the label range is what
// `map` puts on those two pixels. With nice steps the marks stand at the
// multiples of the largest round step (2, 5 or 10 times a power of ten)
// that puts them kMinMarkDistance to kMaxMarkDistance pixels apart;
// otherwise, or when no round step fits, the label range is split into
// equal parts of at most kMaxMarkDistance pixels, never fewer than 2, with
// a mark at each end. A value closer to zero than 1e-12 of the label
// range's length is written as 0.
std::vector<TMark> AxisMarks(const TAxisMap& map, int frameAtMin, int frameAtMax,
                             const TAxisOptions& options, std::string_view decimalSymbol);

// The round step that AxisMarks would use for a label range `length` long
// spread over `pixels`, or nothing when none fits.
std::optional<double> NiceStep(double length, int pixels);

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;   // inclusive
  int Bottom = 0;  // inclusive
  bool operator==(const TRect&) const = default;
};

struct TLegendEntryLayout {
  TRect Entry;         // the whole entry
  int SampleLeft = 0;  // the line sample runs SampleLeft … SampleLeft + 19
  int SampleY = 0;
  TRect Title;
};

struct TLayoutInput {
  int Width = 0;  // the control, in device pixels
  int Height = 0;
  int TextHeight = 0;
  std::function<int(const std::string&)> TextWidth;
  // The pixels a text's glyphs cover when it is written into a box of its
  // width and TextHeight with the box's top left corner at 0, 0 (empty when
  // it has none). Without it the whole box counts as ink.
  std::function<TRect(const std::string&)> TextInk;
  // Free columns two labels side by side keep between their glyphs: the
  // width of a space.
  int LabelGap = 1;
  TExtent Extent;  // the ranges to plot, before the inner margins
  TAxisOptions LeftAxis;
  TAxisOptions BottomAxis;
  std::string DecimalSymbol = ".";
  bool LegendVisible = false;
  int LegendColumns = 1;  // at most; fewer when they would not fit the width
  // Between two columns of entries; never less than kLegendSpacing.
  int LegendColumnGap = kLegendSpacing;
  std::vector<int> LegendTitleWidths;  // one per series, in series order
  int LegendSampleHeight = 0;          // the thickest series pen
};

struct TChartLayout {
  // False when the control is too small to hold a plot area; then only the
  // background and the legend are drawn.
  bool HasPlot = false;
  TRect Frame;  // the frame lines themselves
  TAxisMap X;
  TAxisMap Y;
  TRange BottomLabelRange;
  TRange LeftLabelRange;
  std::vector<TMark> BottomMarks;
  std::vector<TMark> LeftMarks;
  std::vector<TRect> BottomLabels;  // one per bottom mark
  std::vector<TRect> LeftLabels;    // one per left mark
  // Where the glyphs of each label fall inside its box.
  std::vector<TRect> BottomInk;
  std::vector<TRect> LeftInk;
  int LabelGap = 1;  // as in the input, at least 1
  bool HasLegend = false;
  TRect Legend;
  std::vector<TLegendEntryLayout> LegendEntries;
};

// Places everything: the outer margins, the legend strip at the bottom
// (centred, its height plus 8 pixels taken off the bottom), the room the
// marks need on the left and at the bottom, and the plot area in what
// remains, with the data range inset kInnerMargin pixels from the frame.
// Labels are centred on their marks and kept inside the outer margins; one
// whose glyphs would then crowd a neighbour's on its axis is left out (see
// LeaveOutCrowdedLabels, with LabelGap columns between labels side by
// side), and so is a left label that crowds a bottom one.
TChartLayout LayOutChart(const TLayoutInput& input);

// True when two label boxes overlap or touch: when, one beside the other,
// fewer than `columnGap` (at least 1) free columns lie between them, or,
// one above the other, not one free row. Numbers side by side need the
// room of a space to read as two; lines need no more than a line's own
// spacing. An empty box crowds nothing.
bool LabelsCrowd(const TRect& a, const TRect& b, int columnGap = 1);

// Sets Labelled on the marks of one axis (the glyphs of their labels
// covering `labels`, one per mark, in axis order) so that no two labels
// kept crowd each other and none crowds a box of `keepClearOf`. Of the
// labels not kept out by those boxes the first is always kept, the last
// unless it crowds the first, and each one between when it crowds neither
// the last one kept before it nor the last label. The ends of the axis are
// what a reader needs most.
void LeaveOutCrowdedLabels(std::vector<TMark>& marks, const std::vector<TRect>& labels,
                           std::span<const TRect> keepClearOf = {}, int columnGap = 1);

struct TSegment {
  std::int64_t X0, Y0, X1, Y1;
  bool operator==(const TSegment&) const = default;
};

// The part of the segment between two exact pixel positions that lies in
// `clip`, rounded once to whole pixels; nothing when none of it does, when
// an end is not a number, or when both ends fall on the same pixel.
std::optional<TSegment> VisibleSegment(double x0, double y0, double x1, double y1,
                                       const TRect& clip);

// A position in device pixels, before rounding; NaN in both marks a break
// in the line.
struct TPlotPoint {
  double X = 0.0;
  double Y = 0.0;
};

// The points of a long polyline, mapped to pixels and thinned to what can
// be seen: consecutive points that fall on the same pixel column (columns
// beyond `columns` count as one on each side) are replaced by the first,
// the lowest, the highest and the last of them (by value; of equal ones
// the first), in their order. Joined in order, the result reaches in every
// column the same highest and lowest rows as the whole polyline, so no
// peak is ever lost; it has at most four points per column. A point that
// cannot be placed breaks the line, as it does when drawn whole.
//
// `blocks`, when it sums up `points` (UpdateBlocks), lets whole runs of
// points on one column be taken in a few steps; the result is the same.
struct TPointBlock;
std::vector<TPlotPoint> ThinToColumns(std::span<const TChartPoint> points, const TAxisMap& x,
                                      const TAxisMap& y, TRange columns,
                                      std::span<const TPointBlock> blocks = {});

// A summary of kBlockPoints consecutive points of a curve, kept as the
// points arrive, so that drawing a long curve need not visit every point.
inline constexpr std::size_t kBlockPoints = 32;
struct TPointBlock {
  bool Placeable = true;  // every point of the block has finite coordinates
  double MinX = 0.0;
  double MaxX = 0.0;
  std::size_t LowestY = 0;   // the index of the block's first smallest y
  std::size_t HighestY = 0;  // and of its first largest
  bool operator==(const TPointBlock&) const = default;
};

// Brings `blocks` up to date with `points` after points were appended (or
// all of them replaced, when `blocks` was cleared): one block per
// kBlockPoints points, the last one for what remains.
void UpdateBlocks(std::vector<TPointBlock>& blocks, std::span<const TChartPoint> points);
// The same after one point was appended to `points` (its last), in a few
// steps whatever the curve's length: the point is folded into the last
// block, or opens a new one. Blocks that were not up to date before the
// point are summed up again with UpdateBlocks.
void AppendToBlocks(std::vector<TPointBlock>& blocks, std::span<const TChartPoint> points);

}  // namespace jarheat::chart
