// One calculation on the start-up input and on the heaviest input the window
// offers (entry 0, 125 °C, heater off at minute 600: 733 trace lines). The
// series only keep their points, as the chart's do.
#include <benchmark/benchmark.h>

#include "calc/ACalc.h"

namespace {

void RunSimulate(benchmark::State& state, std::int32_t keepTemp, std::int32_t keepTime) {
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[0], keepTemp, keepTime);
  ACalc::TPointList heat;
  ACalc::TPointList cool;
  ACalc::TCalcResult result;
  for (auto _ : state) {
    ACalc::Simulate(calc, result, heat, cool, ".");
    benchmark::DoNotOptimize(result.Efficiency);
    benchmark::ClobberMemory();
  }
  state.counters["trace_lines"] = static_cast<double>(result.Log.size());
}

void SimulateStartUp(benchmark::State& state) { RunSimulate(state, 120, 60); }
BENCHMARK(SimulateStartUp);

void SimulateHeaviest(benchmark::State& state) { RunSimulate(state, 125, 600); }
BENCHMARK(SimulateHeaviest);

}  // namespace

BENCHMARK_MAIN();
