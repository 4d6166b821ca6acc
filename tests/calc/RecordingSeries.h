#pragma once

// A curve series for tests: it keeps its points and writes every call, of
// both series of a calculation, into one shared journal.

#include <string>
#include <utility>
#include <vector>

#include "calc/ACalc.h"

namespace jarheat::test {

struct TSeriesCall {
  std::string Series;  // the series' name
  bool IsClear = false;
  double X = 0.0;
  double Y = 0.0;
  std::string Label;
  ACalc::TColor Color = ACalc::clDefault;

  bool operator==(const TSeriesCall&) const = default;
};

class TRecordingSeries final : public ACalc::TCurveSeries {
 public:
  TRecordingSeries(std::string name, std::vector<TSeriesCall>& journal)
      : Name_(std::move(name)), Journal_(&journal) {}

  void Clear() override;
  int AddXY(double x, double y, std::string_view label, ACalc::TColor color) override;

  const std::vector<std::pair<double, double>>& Points() const { return Points_; }

 private:
  std::string Name_;
  std::vector<TSeriesCall>* Journal_;
  std::vector<std::pair<double, double>> Points_;
};

// A calculation for one catalogue entry, its result and both curves.
struct TRun {
  ACalc::TCalcResult Result;
  std::vector<TSeriesCall> Journal;
  std::vector<std::pair<double, double>> Heat;
  std::vector<std::pair<double, double>> Cool;
};

ACalc::TCalc CalcFor(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime);
// A calculation with parameters of its own, such as no catalogue jar has.
ACalc::TCalc CalcWith(std::int32_t keepTemp, std::int32_t keepTime, std::int32_t time100,
                      double heatSpeed, double coolSpeed);
TRun RunEntry(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime,
              std::string_view decimalSymbol = ".");

}  // namespace jarheat::test
