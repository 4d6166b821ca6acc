// jarheat-cli --batch against the floor of its work, in one run: a million
// random valid lines from a file to a file, against reading the same input
// (cat) and writing the same number of bytes (head -c) to a file. Each
// iteration times both, one after the other, so that a busy machine slows
// both alike; "ratio" is the batch's time over the floor's.
//
// And the heaviest line of the window's range (jar 0, 126 °C, heater off at
// minute 600) repeated: its calculation, its F-value, and the whole batch
// line, with the F-value's share of the calculation and of the whole line.
//
// JARHEAT_BENCH_LINES sets the number of lines (ctest's smoke run uses few).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "cli/Batch.h"
#include "cli/Calculation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using NBench::RunTimed;

std::size_t LineCount() {
  const char* text = std::getenv("JARHEAT_BENCH_LINES");
  return text == nullptr ? 1000000 : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

struct TFiles {
  NBench::TScratchFolder Folder{"jarheat-bench-cli"};
  std::string Input;
  std::string Output;
  std::string FloorOutput;
  std::uintmax_t OutputBytes = 0;

  TFiles() {
    Input = Folder.File("input.txt");
    Output = Folder.File("output.jsonl");
    FloorOutput = Folder.File("floor.bin");
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> temp(ACalc::kMinCoveredTemp, ACalc::kMaxCoveredTemp);
    std::uniform_int_distribution<int> time(0, 600);
    std::uniform_int_distribution<int> jar(0, static_cast<int>(ACalc::kModelCount) - 1);
    std::ofstream file(Input);
    const std::size_t lines = LineCount();
    for (std::size_t i = 0; i < lines; ++i) {
      file << temp(random) << ' ' << time(random) << ' ' << jar(random) << '\n';
    }
    file.close();
    RunTimed({JARHEAT_CLI, "--batch"}, Input, Output);
    OutputBytes = fs::file_size(Output);
  }
};

const TFiles& Files() {
  static const TFiles files;
  return files;
}

// Argument: the threads of the batch; 0 for one per core, 2 for what a
// two-core machine would give it.
void BatchAgainstCatAndHead(benchmark::State& state) {
  const TFiles& files = Files();
  const std::string bytes = std::to_string(files.OutputBytes);
  std::vector<std::string> command = {JARHEAT_CLI, "--batch"};
  if (state.range(0) > 0) {
    command.insert(command.end(), {"--threads", std::to_string(state.range(0))});
  }
  double batch = 0.0;
  double floor = 0.0;
  for (auto _ : state) {
    const double cli = RunTimed(command, files.Input, files.Output);
    floor += RunTimed({"cat"}, files.Input, "/dev/null") +
             RunTimed({"head", "-c", bytes}, "/dev/zero", files.FloorOutput);
    batch += cli;
    state.SetIterationTime(cli);
  }
  state.counters["lines"] = static_cast<double>(LineCount());
  state.counters["output_MB"] = static_cast<double>(files.OutputBytes) / 1e6;
  state.counters["floor_s"] = floor / static_cast<double>(state.iterations());
  state.counters["ratio"] = batch / floor;
}
BENCHMARK(BatchAgainstCatAndHead)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The heaviest line: the most minutes of the widest range of the tables.
jarheat::cli::TRunSettings Settings() {
  jarheat::cli::TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    settings.Jars.push_back({model, {}});
  }
  return settings;
}

constexpr jarheat::cli::TInputs kHeaviest{126, 600, 0};

void HeaviestCalculation(benchmark::State& state) {
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[0], kHeaviest.Temp, kHeaviest.Time);
  jarheat::cli::TSmallCurve heat;
  jarheat::cli::TSmallCurve cool;
  ACalc::TCalcResult result;
  for (auto _ : state) {
    ACalc::SimulateUntraced(calc, result, heat, cool);
    benchmark::DoNotOptimize(result.Efficiency);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(HeaviestCalculation);

void HeaviestFValue(benchmark::State& state) {
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[0], kHeaviest.Temp, kHeaviest.Time);
  jarheat::cli::TSmallCurve heat;
  jarheat::cli::TSmallCurve cool;
  ACalc::TCalcResult result;
  ACalc::SimulateUntraced(calc, result, heat, cool);
  const ACalc::TLethality lethality;
  for (auto _ : state) {
    const ACalc::TFValue f = ACalc::FValue(heat.Points(), cool.Points(), lethality);
    benchmark::DoNotOptimize(f.Total);
  }
}
BENCHMARK(HeaviestFValue);

// The F-value's share, timed in one loop that alternates the two so that
// both see the same machine.
void HeaviestFValueShare(benchmark::State& state) {
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[0], kHeaviest.Temp, kHeaviest.Time);
  jarheat::cli::TSmallCurve heat;
  jarheat::cli::TSmallCurve cool;
  ACalc::TCalcResult result;
  const ACalc::TLethality lethality;
  constexpr int kRounds = 1000;
  double simulate = 0.0;
  double fValue = 0.0;
  double wholeLine = 0.0;
  const jarheat::cli::TRunSettings settings = Settings();
  const jarheat::cli::TRunJson shared(settings);
  const std::string text = "126 600 0";
  const jarheat::cli::TBatchLine line{1, 0, text.size(), false};
  jarheat::cli::TOutcome outcome;
  std::string out;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      ACalc::SimulateUntraced(calc, result, heat, cool);
      benchmark::DoNotOptimize(result.Efficiency);
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      const ACalc::TFValue f = ACalc::FValue(heat.Points(), cool.Points(), lethality);
      benchmark::DoNotOptimize(f.Total);
    }
    const Clock::time_point end = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      out.clear();
      jarheat::cli::AppendBatchLine(out, text, line, settings, shared, false, outcome);
      benchmark::DoNotOptimize(out.data());
    }
    const Clock::time_point lineEnd = Clock::now();
    simulate += std::chrono::duration<double>(middle - start).count();
    fValue += std::chrono::duration<double>(end - middle).count();
    wholeLine += std::chrono::duration<double>(lineEnd - end).count();
  }
  state.counters["f_share_of_calculation"] = fValue / simulate;
  state.counters["f_share_of_batch_line"] = fValue / wholeLine;
}
BENCHMARK(HeaviestFValueShare);

void HeaviestBatchLine(benchmark::State& state) {
  const jarheat::cli::TRunSettings settings = Settings();
  const jarheat::cli::TRunJson shared(settings);
  const std::string text = "126 600 0";
  const jarheat::cli::TBatchLine line{1, 0, text.size(), false};
  jarheat::cli::TOutcome outcome;
  std::string out;
  for (auto _ : state) {
    out.clear();
    jarheat::cli::AppendBatchLine(out, text, line, settings, shared, false, outcome);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(HeaviestBatchLine);

}  // namespace

BENCHMARK_MAIN();
