/*
 * Builds test inputs and captures everything a calculation draws. RunEntry wires two recording
 * series to one journal, runs Simulate and hands back result, journal and curves together; CalcFor
 * takes a catalogue entry by index, CalcWith takes free parameters.
 */
#include "RecordingSeries.h"

namespace jarheat::test {

void TRecordingSeries::Clear() {
  // Clearing drops the points but adds to the journal, so earlier calls stay visible there.
  Journal_->push_back({Name_, true, 0.0, 0.0, {}, ACalc::clDefault});
  Points_.clear();
}

int TRecordingSeries::AddXY(double x, double y, std::string_view label, ACalc::TColor color) {
  Journal_->push_back({Name_, false, x, y, std::string(label), color});
  Points_.emplace_back(x, y);
  return static_cast<int>(Points_.size()) - 1;
}

ACalc::TCalc CalcFor(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime) {
  return ACalc::CalcFor(ACalc::Catalogue.at(entry), keepTemp, keepTime);
}

ACalc::TCalc CalcWith(std::int32_t keepTemp, std::int32_t keepTime, std::int32_t time100,
                      double heatSpeed, double coolSpeed) {
  ACalc::TCalc calc;
  calc.KeepTemp = keepTemp;
  calc.KeepTime = keepTime;
  calc.Time100 = time100;
  calc.HeatSpeed = heatSpeed;
  calc.CoolSpeed = coolSpeed;
  return calc;
}

TRun RunEntry(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime,
              std::string_view decimalSymbol) {
  TRun run;
  TRecordingSeries heat("heat", run.Journal);
  TRecordingSeries cool("cool", run.Journal);
  ACalc::Simulate(CalcFor(entry, keepTemp, keepTime), run.Result, heat, cool, decimalSymbol);
  // Both series die on return, so their points are copied into the run.
  run.Heat = heat.Points();
  run.Cool = cool.Points();
  return run;
}

}  // namespace jarheat::test
