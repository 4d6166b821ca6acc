#pragma once

// Where the calculation meets the chart: a chart series seen through the
// calculation's curve interface, so that Simulate fills the chart's own
// point lists while neither side knows the other.

#include "calc/ACalc.h"
#include "platform/chart/TLineSeries.h"

#include <string_view>
#include <type_traits>

namespace Unit1 {

// The chart keeps a point's colour value as it is handed over.
static_assert(std::is_same_v<ACalc::TColor, jarheat::chart::TPointColor>);

class TChartCurve final : public ACalc::TCurveSeries {
 public:
  explicit TChartCurve(jarheat::chart::TLineSeries& series) noexcept : m_series(series) {}

  void Clear() override { m_series.Clear(); }
  int AddXY(double x, double y, std::string_view label, ACalc::TColor color) override {
    return m_series.AddXY(x, y, label, color);
  }

  jarheat::chart::TLineSeries& Series() const noexcept { return m_series; }

 private:
  jarheat::chart::TLineSeries& m_series;
};

}  // namespace Unit1
