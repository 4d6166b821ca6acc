#include "platform/chart/ChartLayout.h"

#include "platform/text/NumberText.h"
#include "platform/text/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace jarheat::chart {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Relative slack for comparisons of steps and mark positions that are exact
// in decimal but not in binary (a step of 0.5 over 2.4 °C and 240 pixels is
// exactly 50 pixels, give or take the last bit).
constexpr double kSlack = 1e-9;

// Multiples beyond this are no longer whole numbers in a double, so marks
// at them would collapse onto each other.
constexpr double kMaxMultiple = 4503599627370496.0;  // 2^52

// Powers of ten from a table so that the common ones are exact.
double PowerOfTen(int exponent) {
  static constexpr std::array<double, 23> kExact = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exponent >= 0 && exponent < static_cast<int>(kExact.size())) {
    return kExact[static_cast<std::size_t>(exponent)];
  }
  return std::pow(10.0, exponent);
}

// A round step: Mantissa (1, 2 or 5) times ten to the Exponent.
struct TRoundStep {
  int Mantissa = 1;
  int Exponent = 0;

  // multiple · step, computed so that decimal results come out exact
  // (4999 · 0.02 gives 99.98, not 99.98000000000001).
  double Times(double multiple) const {
    const double digits = multiple * Mantissa;
    return Exponent >= 0 ? digits * PowerOfTen(Exponent) : digits / PowerOfTen(-Exponent);
  }
  double Value() const { return Times(1.0); }
};

std::optional<TRoundStep> FindRoundStep(double length, int pixels) {
  if (!(std::isfinite(length) && length > 0.0 && pixels > 0)) return std::nullopt;
  const double perPixel = length / pixels;
  const double largest = perPixel * kMaxMarkDistance;
  const double smallest = perPixel * kMinMarkDistance;
  if (!(std::isfinite(largest) && largest > 0.0 && smallest > 0.0)) return std::nullopt;
  const double decade = std::floor(std::log10(largest));
  if (!(decade > -300.0 && decade < 300.0)) return std::nullopt;
  const int top = static_cast<int>(decade) + 1;
  for (int exponent = top; exponent >= top - 2; --exponent) {
    for (const int mantissa : {5, 2, 1}) {
      const TRoundStep step{mantissa, exponent};
      const double value = step.Value();
      if (value <= largest * (1.0 + kSlack)) {
        if (value >= smallest * (1.0 - kSlack)) return step;
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

std::string MarkText(double value, const TMarkFormat& format, std::string_view symbol) {
  return format.Kind == TMarkFormat::TKind::General
             ? text::FormatGeneral(value, format.Digits, symbol)
             : text::FormatFixed(value, format.Digits, symbol);
}

// Marks at the multiples of a round step; empty when the step cannot place
// distinct marks over this label range.
std::vector<TMark> StepMarks(const TAxisMap& map, double lo, double hi, int frameAtMin,
                             int frameAtMax, const TRoundStep& step) {
  const double value = step.Value();
  const double first = std::ceil(lo / value - kSlack);
  const double last = std::floor(hi / value + kSlack);
  if (!(std::fabs(first) <= kMaxMultiple && std::fabs(last) <= kMaxMultiple) || last < first) {
    return {};
  }
  const int low = std::min(frameAtMin, frameAtMax);
  const int high = std::max(frameAtMin, frameAtMax);
  // The step keeps marks at least kMinMarkDistance pixels apart, so there
  // can be no more of them than this; anything else is a numeric accident.
  const double most = static_cast<double>(high - low) / kMinMarkDistance + 2.0;
  if (last - first + 1.0 > most) return {};
  std::vector<TMark> marks;
  const auto count = static_cast<std::int64_t>(last - first) + 1;
  for (std::int64_t i = 0; i < count; ++i) {
    const double v = step.Times(first + static_cast<double>(i));
    const std::int64_t pixel = map.Pixel(v);
    if (pixel < low || pixel > high) continue;
    marks.push_back(TMark{v, static_cast<int>(pixel), {}});
  }
  return marks;
}

std::vector<TMark> EqualPartMarks(double lo, double hi, int frameAtMin, int frameAtMax) {
  const int span = frameAtMax - frameAtMin;
  const int pixels = span < 0 ? -span : span;
  const int parts = std::max(2, (pixels + kMaxMarkDistance - 1) / kMaxMarkDistance);
  const double part = (hi - lo) / parts;
  std::vector<TMark> marks;
  marks.reserve(static_cast<std::size_t>(parts) + 1);
  for (int i = 0; i <= parts; ++i) {
    const double offset =
        static_cast<double>(static_cast<std::int64_t>(i) * span) / static_cast<double>(parts);
    const auto pixel = frameAtMin + static_cast<int>(text::RoundHalfEven(offset));
    marks.push_back(TMark{lo + i * part, pixel, {}});
  }
  return marks;
}

int Clamp(int value, int low, int high) {
  // Unlike std::clamp, a too-small room (high < low) pins to `low`.
  return std::max(low, std::min(value, high));
}

}  // namespace

TRange CompleteRange(std::optional<TRange> seen) {
  if (!seen) return TRange{-1.0, 1.0};
  if (seen->Min != seen->Max) return *seen;
  const double v = seen->Min;
  TRange range{v - 1.0, v + 1.0};
  // Far from zero a step of 1 vanishes (or, at the end of the double range,
  // overflows); fall back to the nearest doubles so the range keeps a length.
  if (!(range.Min < v) || !std::isfinite(range.Min)) range.Min = std::nextafter(v, -kInf);
  if (!(range.Max > v) || !std::isfinite(range.Max)) range.Max = std::nextafter(v, kInf);
  if (!std::isfinite(range.Min)) range.Min = v;
  if (!std::isfinite(range.Max)) range.Max = v;
  return range;
}

TExtent DataExtent(std::span<const std::span<const TChartPoint>> lists) {
  std::optional<TRange> x;
  std::optional<TRange> y;
  for (const auto& list : lists) {
    for (const TChartPoint& point : list) {
      if (!std::isfinite(point.X) || !std::isfinite(point.Y)) continue;
      if (!x) {
        x = TRange{point.X, point.X};
        y = TRange{point.Y, point.Y};
        continue;
      }
      x->Min = std::min(x->Min, point.X);
      x->Max = std::max(x->Max, point.X);
      y->Min = std::min(y->Min, point.Y);
      y->Max = std::max(y->Max, point.Y);
    }
  }
  return TExtent{CompleteRange(x), CompleteRange(y)};
}

// Halves keep the differences of values near the end of the double range
// from overflowing.
double TAxisMap::Position(double value) const {
  const double span = Data.Max * 0.5 - Data.Min * 0.5;
  if (!(span > 0.0)) return (PixelAtMin + PixelAtMax) * 0.5;
  const double t = (value * 0.5 - Data.Min * 0.5) / span;
  return PixelAtMin + t * (PixelAtMax - PixelAtMin);
}

std::int64_t TAxisMap::Pixel(double value) const {
  const double position = Position(value);
  if (std::isnan(position)) return -kPixelLimit;
  if (position >= static_cast<double>(kPixelLimit)) return kPixelLimit;
  if (position <= -static_cast<double>(kPixelLimit)) return -kPixelLimit;
  return text::RoundHalfEven(position);
}

double TAxisMap::ValueAt(int pixel) const {
  if (PixelAtMax == PixelAtMin) return Data.Min;
  const double t = static_cast<double>(pixel - PixelAtMin) / (PixelAtMax - PixelAtMin);
  return Data.Min + t * (Data.Max * 0.5 - Data.Min * 0.5) * 2.0;
}

TMarkFormat TMarkFormat::General(int significantDigits) {
  if (significantDigits < 1 || significantDigits > 17) {
    throw std::invalid_argument("mark format: significant digits must be 1 to 17");
  }
  return TMarkFormat{TKind::General, significantDigits};
}

TMarkFormat TMarkFormat::Fixed(int decimals) {
  if (decimals < 0 || decimals > 20) {
    throw std::invalid_argument("mark format: decimals must be 0 to 20");
  }
  return TMarkFormat{TKind::Fixed, decimals};
}

std::optional<double> NiceStep(double length, int pixels) {
  const auto step = FindRoundStep(length, pixels);
  if (!step) return std::nullopt;
  return step->Value();
}

std::vector<TMark> AxisMarks(const TAxisMap& map, int frameAtMin, int frameAtMax,
                             const TAxisOptions& options, std::string_view decimalSymbol) {
  const double lo = map.ValueAt(frameAtMin);
  const double hi = map.ValueAt(frameAtMax);
  const int pixels = frameAtMax > frameAtMin ? frameAtMax - frameAtMin : frameAtMin - frameAtMax;
  std::vector<TMark> marks;
  if (options.NiceSteps) {
    if (const auto step = FindRoundStep(hi - lo, pixels)) {
      marks = StepMarks(map, lo, hi, frameAtMin, frameAtMax, *step);
    }
  }
  if (marks.empty()) marks = EqualPartMarks(lo, hi, frameAtMin, frameAtMax);

  const double length = std::fabs(hi - lo);
  const double nearZero = std::isfinite(length) ? length * 1e-12 : 0.0;
  for (TMark& mark : marks) {
    if (std::fabs(mark.Value) < nearZero) mark.Value = 0.0;
    mark.Text = MarkText(mark.Value, options.Format, decimalSymbol);
  }
  return marks;
}

TChartLayout LayOutChart(const TLayoutInput& input) {
  TChartLayout layout;
  const int areaLeft = kOuterMargin;
  const int areaTop = kOuterMargin;
  const int areaRight = input.Width - 1 - kOuterMargin;
  const int areaBottom = input.Height - 1 - kOuterMargin;
  const auto width = [&input](const std::string& s) {
    return input.TextWidth ? std::max(0, input.TextWidth(s)) : 0;
  };
  const int textHeight = std::max(0, input.TextHeight);
  // Where a label's glyphs fall once it is written into its box.
  const auto ink = [&input](const std::string& s, const TRect& box) {
    if (!input.TextInk) return box;
    const TRect r = input.TextInk(s);
    return TRect{box.Left + r.Left, box.Top + r.Top, box.Left + r.Right, box.Top + r.Bottom};
  };

  int regionBottom = areaBottom;
  const int entries = static_cast<int>(input.LegendTitleWidths.size());
  if (input.LegendVisible && entries > 0) {
    const int entryHeight = std::max(textHeight, input.LegendSampleHeight);
    int titleWidth = 0;
    for (const int w : input.LegendTitleWidths) titleWidth = std::max(titleWidth, w);
    // A title wider than the control is cut to what one column can show.
    titleWidth = std::min(titleWidth, std::max(0, areaRight - areaLeft + 1 - 2 * kLegendMargin -
                                                      kLegendSample - kLegendSpacing));
    const int columnWidth = kLegendSample + kLegendSpacing + titleWidth;
    const int columnGap = std::max(kLegendSpacing, input.LegendColumnGap);
    const auto widthOf = [columnWidth, columnGap](int columns) {
      return 2 * kLegendMargin + columns * columnWidth + (columns - 1) * columnGap;
    };
    // Fewer columns, and so more rows, where the asked-for ones would run
    // past the control's edges: entries cut off at both sides read as one.
    int columns = std::clamp(input.LegendColumns, 1, entries);
    while (columns > 1 && widthOf(columns) > areaRight - areaLeft + 1) --columns;
    const int rows = (entries + columns - 1) / columns;
    const int legendWidth = widthOf(columns);
    const int legendHeight = 2 * kLegendMargin + rows * entryHeight + (rows - 1) * kLegendSpacing;

    layout.HasLegend = true;
    layout.Legend.Left = areaLeft + (areaRight - areaLeft + 1 - legendWidth) / 2;
    layout.Legend.Right = layout.Legend.Left + legendWidth - 1;
    layout.Legend.Bottom = areaBottom - kOuterMargin;
    layout.Legend.Top = layout.Legend.Bottom - legendHeight + 1;
    for (int i = 0; i < entries; ++i) {
      const int column = i % columns;
      const int row = i / columns;
      TLegendEntryLayout entry;
      entry.Entry.Left = layout.Legend.Left + kLegendMargin + column * (columnWidth + columnGap);
      entry.Entry.Top = layout.Legend.Top + kLegendMargin + row * (entryHeight + kLegendSpacing);
      entry.Entry.Right = entry.Entry.Left + columnWidth - 1;
      entry.Entry.Bottom = entry.Entry.Top + entryHeight - 1;
      entry.SampleLeft = entry.Entry.Left;
      entry.SampleY = entry.Entry.Top + entryHeight / 2;
      entry.Title = TRect{entry.Entry.Left + kLegendSample + kLegendSpacing, entry.Entry.Top,
                          entry.Entry.Right, entry.Entry.Bottom};
      layout.LegendEntries.push_back(entry);
    }
    regionBottom = areaBottom - (legendHeight + 2 * kOuterMargin);
  }

  // Bottom first: the room under the plot does not depend on the values,
  // and the left labels depend only on the plot's height.
  layout.Frame.Top = areaTop;
  layout.Frame.Bottom = regionBottom - (kTickLength + kMarkLabelGap + textHeight);
  if (layout.Frame.Bottom - layout.Frame.Top <= 2 * kInnerMargin) return layout;
  layout.Y =
      TAxisMap{input.Extent.Y, layout.Frame.Bottom - kInnerMargin, layout.Frame.Top + kInnerMargin};
  layout.LeftMarks = AxisMarks(layout.Y, layout.Frame.Bottom, layout.Frame.Top, input.LeftAxis,
                               input.DecimalSymbol);
  int labelWidth = 0;
  std::vector<int> leftWidths;
  leftWidths.reserve(layout.LeftMarks.size());
  for (const TMark& mark : layout.LeftMarks) {
    leftWidths.push_back(width(mark.Text));
    labelWidth = std::max(labelWidth, leftWidths.back());
  }

  layout.Frame.Left = areaLeft + labelWidth + kMarkLabelGap + kTickLength;
  layout.Frame.Right = areaRight;
  if (layout.Frame.Right - layout.Frame.Left <= 2 * kInnerMargin) {
    layout.LeftMarks.clear();
    return layout;
  }
  layout.HasPlot = true;
  layout.X =
      TAxisMap{input.Extent.X, layout.Frame.Left + kInnerMargin, layout.Frame.Right - kInnerMargin};
  layout.BottomMarks = AxisMarks(layout.X, layout.Frame.Left, layout.Frame.Right, input.BottomAxis,
                                 input.DecimalSymbol);
  layout.BottomLabelRange =
      TRange{layout.X.ValueAt(layout.Frame.Left), layout.X.ValueAt(layout.Frame.Right)};
  layout.LeftLabelRange =
      TRange{layout.Y.ValueAt(layout.Frame.Bottom), layout.Y.ValueAt(layout.Frame.Top)};

  // Labels are centred on their marks but kept inside the outer margins, so
  // that the labels at the ends of an axis are never cut by the control's
  // edge.
  const int bottomTop = layout.Frame.Bottom + kTickLength + kMarkLabelGap + 1;
  for (const TMark& mark : layout.BottomMarks) {
    const int w = width(mark.Text);
    const int left = Clamp(mark.Pixel - w / 2, areaLeft, areaRight - w + 1);
    layout.BottomLabels.push_back(TRect{left, bottomTop, left + w - 1, bottomTop + textHeight - 1});
    layout.BottomInk.push_back(ink(mark.Text, layout.BottomLabels.back()));
  }
  layout.LabelGap = std::max(1, input.LabelGap);
  LeaveOutCrowdedLabels(layout.BottomMarks, layout.BottomInk, {}, layout.LabelGap);
  const int leftRight = layout.Frame.Left - kTickLength - kMarkLabelGap - 1;
  for (std::size_t i = 0; i < layout.LeftMarks.size(); ++i) {
    const int w = leftWidths[i];
    const int top =
        Clamp(layout.LeftMarks[i].Pixel - textHeight / 2, areaTop, regionBottom - textHeight + 1);
    layout.LeftLabels.push_back(TRect{leftRight - w + 1, top, leftRight, top + textHeight - 1});
    layout.LeftInk.push_back(ink(layout.LeftMarks[i].Text, layout.LeftLabels.back()));
  }
  // With a large font the lowest left label reaches down beside the first
  // bottom one; the bottom axis keeps its label there.
  std::vector<TRect> bottomKept;
  for (std::size_t j = 0; j < layout.BottomMarks.size(); ++j) {
    if (layout.BottomMarks[j].Labelled) bottomKept.push_back(layout.BottomInk[j]);
  }
  LeaveOutCrowdedLabels(layout.LeftMarks, layout.LeftInk, bottomKept, layout.LabelGap);
  return layout;
}

bool LabelsCrowd(const TRect& a, const TRect& b, int columnGap) {
  // A label of no width or height draws nothing and crowds nothing.
  if (a.Right < a.Left || a.Bottom < a.Top || b.Right < b.Left || b.Bottom < b.Top) return false;
  const int gap = std::max(1, columnGap);
  return a.Left <= b.Right + gap && b.Left <= a.Right + gap && a.Top <= b.Bottom + 1 &&
         b.Top <= a.Bottom + 1;
}

void LeaveOutCrowdedLabels(std::vector<TMark>& marks, const std::vector<TRect>& labels,
                           std::span<const TRect> keepClearOf, int columnGap) {
  const auto crowd = [columnGap](const TRect& a, const TRect& b) {
    return LabelsCrowd(a, b, columnGap);
  };
  const std::size_t count = std::min(marks.size(), labels.size());
  std::vector<std::size_t> free;
  free.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool blocked = std::any_of(keepClearOf.begin(), keepClearOf.end(),
                                     [&](const TRect& other) { return crowd(labels[i], other); });
    marks[i].Labelled = false;
    if (!blocked) free.push_back(i);
  }
  if (free.empty()) return;
  const std::size_t first = free.front();
  const std::size_t last = free.back();
  marks[first].Labelled = true;
  marks[last].Labelled = last == first || !crowd(labels[first], labels[last]);
  std::size_t kept = first;
  for (std::size_t k = 1; k + 1 < free.size(); ++k) {
    const std::size_t i = free[k];
    const bool room = !crowd(labels[kept], labels[i]) &&
                      (!marks[last].Labelled || !crowd(labels[i], labels[last]));
    marks[i].Labelled = room;
    if (room) kept = i;
  }
}

namespace {

// TAxisMap::Position with the division done once.
class TLinearMap {
 public:
  explicit TLinearMap(const TAxisMap& map) : m_min(map.Data.Min * 0.5), m_start(map.PixelAtMin) {
    const double span = map.Data.Max * 0.5 - map.Data.Min * 0.5;
    m_constant = !(span > 0.0);
    m_scale = m_constant ? 0.0 : static_cast<double>(map.PixelAtMax - map.PixelAtMin) / span;
    m_middle = (map.PixelAtMin + map.PixelAtMax) * 0.5;
  }
  double operator()(double value) const {
    if (m_constant) return m_middle;
    return m_start + (value * 0.5 - m_min) * m_scale;
  }

 private:
  double m_min;
  double m_start;
  double m_scale = 0.0;
  double m_middle = 0.0;
  bool m_constant = false;
};

}  // namespace

void UpdateBlocks(std::vector<TPointBlock>& blocks, std::span<const TChartPoint> points) {
  const std::size_t wanted = (points.size() + kBlockPoints - 1) / kBlockPoints;
  // The last block may have grown since; it and any new ones are summed up.
  std::size_t from = blocks.empty() ? 0 : blocks.size() - 1;
  if (blocks.size() > wanted) from = 0;
  blocks.resize(wanted);
  for (std::size_t k = from; k < wanted; ++k) {
    const std::size_t start = k * kBlockPoints;
    const std::size_t end = std::min(start + kBlockPoints, points.size());
    TPointBlock block;
    block.MinX = block.MaxX = points[start].X;
    block.LowestY = block.HighestY = start;
    for (std::size_t i = start; i < end; ++i) {
      const TChartPoint& point = points[i];
      if (!std::isfinite(point.X) || !std::isfinite(point.Y)) block.Placeable = false;
      block.MinX = std::min(block.MinX, point.X);
      block.MaxX = std::max(block.MaxX, point.X);
      if (point.Y < points[block.LowestY].Y) block.LowestY = i;
      if (point.Y > points[block.HighestY].Y) block.HighestY = i;
    }
    blocks[k] = block;
  }
}

void AppendToBlocks(std::vector<TPointBlock>& blocks, std::span<const TChartPoint> points) {
  if (points.empty()) return;
  const std::size_t index = points.size() - 1;
  if (blocks.size() != (index + kBlockPoints - 1) / kBlockPoints) {
    UpdateBlocks(blocks, points);
    return;
  }
  const TChartPoint& point = points[index];
  const bool placeable = std::isfinite(point.X) && std::isfinite(point.Y);
  if (index % kBlockPoints == 0) {
    TPointBlock block;
    block.Placeable = placeable;
    block.MinX = block.MaxX = point.X;
    block.LowestY = block.HighestY = index;
    blocks.push_back(block);
    return;
  }
  // Folded in as UpdateBlocks folds each point of a block, in order.
  TPointBlock& block = blocks.back();
  if (!placeable) block.Placeable = false;
  block.MinX = std::min(block.MinX, point.X);
  block.MaxX = std::max(block.MaxX, point.X);
  if (point.Y < points[block.LowestY].Y) block.LowestY = index;
  if (point.Y > points[block.HighestY].Y) block.HighestY = index;
}

std::vector<TPlotPoint> ThinToColumns(std::span<const TChartPoint> points, const TAxisMap& x,
                                      const TAxisMap& y, TRange columns,
                                      std::span<const TPointBlock> blocks) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Position() once per axis, as a product: a long curve is mapped point by
  // point, and a division for each coordinate would cost more than all the
  // rest of the thinning.
  const TLinearMap mapX(x);
  const TLinearMap mapY(y);
  // One point of the column being walked: its place in the polyline, its
  // row, and its value, which decides what lies higher: rows of very close
  // values can come out equal, values cannot mislead.
  struct TPick {
    std::size_t Index = 0;
    double Row = 0.0;
    double Value = 0.0;
  };
  // On an axis that grows upwards the largest value is the highest point.
  const bool upwards = y.PixelAtMax < y.PixelAtMin;
  const auto above = [upwards](const TPick& a, const TPick& b) {
    return upwards ? a.Value > b.Value : a.Value < b.Value;
  };
  // The first, the lowest on screen (largest row), the highest (smallest
  // row) and the last point of that column.
  struct TColumn {
    std::int64_t Pixel = 0;
    TPick First, Low, High, Last;
  };
  std::vector<TPlotPoint> thinned;
  std::optional<TColumn> column;
  const auto flush = [&] {
    if (!column) return;
    const bool lowFirst = column->Low.Index < column->High.Index;
    const TPick* picks[] = {&column->First, lowFirst ? &column->Low : &column->High,
                            lowFirst ? &column->High : &column->Low, &column->Last};
    // In polyline order, so equal picks stand next to each other.
    const TPick* previous = nullptr;
    for (const TPick* pick : picks) {
      if (previous == nullptr || pick->Index != previous->Index) {
        thinned.push_back(TPlotPoint{mapX(points[pick->Index].X), pick->Row});
      }
      previous = pick;
    }
    column.reset();
  };
  const double lowColumn = columns.Min - 1.0;
  const double highColumn = columns.Max + 1.0;
  // Later points of the column: the last one, and the highest and lowest
  // as they come (the first of equal ones stays).
  const auto extend = [&column, &above](const TPick& last, const TPick& high, const TPick& low) {
    column->Last = last;
    if (above(high, column->High)) column->High = high;
    if (above(column->Low, low)) column->Low = low;
  };
  const auto feed = [&](std::size_t index) {
    const TChartPoint& point = points[index];
    const double atX = mapX(point.X);
    const double atY = mapY(point.Y);
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(atX) ||
        !std::isfinite(atY)) {
      flush();
      if (thinned.empty() || !std::isnan(thinned.back().X))
        thinned.push_back(TPlotPoint{kNaN, kNaN});
      return;
    }
    // The nearest whole column, halves to even; held within a pixel of
    // the columns, so always in range.
    const std::int64_t pixel = text::RoundHalfEven(std::clamp(atX, lowColumn, highColumn));
    const TPick pick{index, atY, point.Y};
    if (column && column->Pixel == pixel) {
      extend(pick, pick, pick);
      return;
    }
    flush();
    column = TColumn{pixel, pick, pick, pick, pick};
  };
  const auto columnOf = [&](double value) {
    const double at = mapX(value);
    return std::isfinite(at)
               ? std::optional(text::RoundHalfEven(std::clamp(at, lowColumn, highColumn)))
               : std::nullopt;
  };
  // A block whose points all fall on one column adds its first, lowest,
  // highest and last point to that column, and nothing else can: taking
  // just those leaves the column as taking every point would.
  const bool summed = blocks.size() == (points.size() + kBlockPoints - 1) / kBlockPoints;
  for (std::size_t start = 0; start < points.size(); start += kBlockPoints) {
    const std::size_t end = std::min(start + kBlockPoints, points.size());
    if (summed) {
      const TPointBlock& block = blocks[start / kBlockPoints];
      const auto pixel = block.Placeable ? columnOf(block.MinX) : std::nullopt;
      if (pixel && pixel == columnOf(block.MaxX)) {
        const auto pick = [&](std::size_t index) {
          return TPick{index, mapY(points[index].Y), points[index].Y};
        };
        const TPick small = pick(block.LowestY);
        const TPick large = pick(block.HighestY);
        const TPick last = pick(end - 1);
        // Rows in between are finite when the rows of the extremes are.
        if (std::isfinite(small.Row) && std::isfinite(large.Row) && std::isfinite(last.Row)) {
          const TPick& high = upwards ? large : small;
          const TPick& low = upwards ? small : large;
          if (!column || column->Pixel != *pixel) {
            flush();
            const TPick first = pick(start);
            column = TColumn{*pixel, first, first, first, first};
          }
          extend(last, high, low);
          continue;
        }
      }
    }
    for (std::size_t index = start; index < end; ++index) feed(index);
  }
  flush();
  return thinned;
}

std::optional<TSegment> VisibleSegment(double x0, double y0, double x1, double y1,
                                       const TRect& clip) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return std::nullopt;
  }
  const auto pixel = [](double v) {
    const double limited =
        std::clamp(v, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit));
    return text::RoundHalfEven(limited);
  };
  if (pixel(x0) == pixel(x1) && pixel(y0) == pixel(y1)) return std::nullopt;

  // Liang-Barsky: the parameter interval [enter, leave] of the segment that
  // lies inside the rectangle.
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
  double enter = 0.0;
  double leave = 1.0;
  const auto edge = [&enter, &leave](double p, double q) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > leave) return false;
      enter = std::max(enter, r);
    } else {
      if (r < enter) return false;
      leave = std::min(leave, r);
    }
    return true;
  };
  if (!edge(-dx, x0 - clip.Left) || !edge(dx, clip.Right - x0) || !edge(-dy, y0 - clip.Top) ||
      !edge(dy, clip.Bottom - y0) || enter > leave) {
    return std::nullopt;
  }
  const double cx0 = enter > 0.0 ? x0 + enter * dx : x0;
  const double cy0 = enter > 0.0 ? y0 + enter * dy : y0;
  const double cx1 = leave < 1.0 ? x0 + leave * dx : x1;
  const double cy1 = leave < 1.0 ? y0 + leave * dy : y1;
  return TSegment{pixel(cx0), pixel(cy0), pixel(cx1), pixel(cy1)};
}

}  // namespace jarheat::chart
