// A conduction jar against the floor of the same run, each iteration timing
// both one after the other so that a busy machine slows both alike:
// - the whole jarheat-cli process calculating the example stew jar (600
//   minutes of holding) against the process of --jar 0 ("ratio", at most 3);
// - --solve-f 3 with that jar against the process of --jar 0 (at most 10);
// - --fit-conduction on a log of 10⁴ samples against reading the same log
//   without it, with the fit's own seconds (within 1);
// - in the process, one 600-minute run of the series against one
//   calculation of the linear model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "calc/ACalc.h"
#include "calc/Conduction.h"
#include "cli/Calculation.h"

namespace {

using Clock = std::chrono::steady_clock;
using NBench::RunTimed;

const ACalc::TConductionProfile kStew{"Тушёнка", {40, 110, 0.15}, {20, 20, 2.6667, 40}};

struct TFiles {
  NBench::TScratchFolder Folder{"jarheat-bench-conduction"};
  std::string Jars;
  std::string Log;

  TFiles() {
    Jars = Folder.File("jars.toml");
    std::ofstream(Jars) << "[[jar]]\nname = \"Тушёнка\"\nmodel = \"conduction\"\nradius = 40\n"
                           "height = 110\ndiffusivity = 0.15\nstart_temp = 20\ncome_up = 20\n"
                           "autoclave_cool_speed = 2.6667\ncooling_medium = 40\n";
    // 10⁴ samples, one every 1.2 s, of the stew jar held to minute 80.
    Log = Folder.File("run.csv");
    const ACalc::THistory program = ACalc::AutoclaveProgram(kStew.Program, 120, 80);
    const ACalc::TCentreSeries series(kStew.Body);
    ACalc::TCentreStepper centre(series, program, 20);
    std::ofstream log(Log);
    log << "minute;jar;autoclave\n";
    for (int i = 0; i < 10000; ++i) {
      const double t = 0.02 * i;
      double autoclave = program.back().second;
      for (std::size_t k = 1; k < program.size(); ++k) {
        if (t <= program[k].first) {
          const auto [a, ta] = program[k - 1];
          const auto [b, tb] = program[k];
          autoclave = ta + (tb - ta) * (t - a) / (b - a);
          break;
        }
      }
      char line[80];
      std::snprintf(line, sizeof line, "%.2f;%.3f;%.3f\n", t, centre.At(t), autoclave);
      log << line;
    }
  }
};

const TFiles& Files() {
  static const TFiles files;
  return files;
}

// The process with `args` against the process of --jar 0.
void ProcessAgainstJar0(benchmark::State& state, const std::vector<std::string>& args) {
  const TFiles& files = Files();
  std::vector<std::string> command = {JARHEAT_CLI, "--jars", files.Jars};
  command.insert(command.end(), args.begin(), args.end());
  const std::vector<std::string> floor = {JARHEAT_CLI, "--jars", files.Jars, "--jar", "0"};
  double mine = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    const double a = RunTimed(command);
    const double b = RunTimed(floor);
    mine += a;
    theirs += b;
    state.SetIterationTime(a);
  }
  state.counters["ratio"] = mine / theirs;
  state.counters["jar0_ms"] = 1e3 * theirs / static_cast<double>(state.iterations());
}

void ConductionProcess(benchmark::State& state) {
  ProcessAgainstJar0(state, {"--jar", "4", "--time", "600", "--json"});
}
BENCHMARK(ConductionProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void ConductionSolveProcess(benchmark::State& state) {
  ProcessAgainstJar0(state, {"--jar", "4", "--solve-f", "3"});
}
BENCHMARK(ConductionSolveProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void CalibrationOf10000Samples(benchmark::State& state) {
  const TFiles& files = Files();
  double fit = 0.0;
  double read = 0.0;
  for (auto _ : state) {
    const double a = RunTimed({JARHEAT_CLI, "--log", files.Log, "--fit-conduction", "40:110"});
    const double b = RunTimed({JARHEAT_CLI, "--log", files.Log});
    fit += a;
    read += b;
    state.SetIterationTime(a);
  }
  state.counters["ratio"] = fit / read;
  state.counters["seconds"] = fit / static_cast<double>(state.iterations());
}
BENCHMARK(CalibrationOf10000Samples)->UseManualTime()->Unit(benchmark::kMillisecond);

// In the process: a 600-minute conduction run (series made once) against
// the linear model's heaviest calculation.
void ConductionRunAgainstSimulate(benchmark::State& state) {
  const ACalc::TCentreSeries series = jarheat::cli::ProgramSeries(kStew);
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[0], 126, 600);
  double mine = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    const Clock::time_point a = Clock::now();
    const ACalc::TConductionRun run = jarheat::cli::RunProgram(kStew, series, 120, 600, {});
    benchmark::DoNotOptimize(run.F.Total);
    const Clock::time_point b = Clock::now();
    ACalc::TCalcResult result;
    jarheat::cli::TSmallCurve heat;
    jarheat::cli::TSmallCurve cool;
    ACalc::SimulateUntraced(calc, result, heat, cool);
    benchmark::DoNotOptimize(result.Efficiency);
    const Clock::time_point c = Clock::now();
    mine += std::chrono::duration<double>(b - a).count();
    theirs += std::chrono::duration<double>(c - b).count();
  }
  state.counters["ratio"] = mine / theirs;
  state.counters["terms"] = static_cast<double>(series.TermCount());
}
BENCHMARK(ConductionRunAgainstSimulate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
