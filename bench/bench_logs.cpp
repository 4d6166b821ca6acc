// Reading a log of 10^6 samples, against the floor of finding its lines:
// one memchr pass over the same bytes, which any reader must at least do.
// The reader passes over the bytes twice (the first pass counts the lines,
// so that the samples take the memory they need) and converts three
// numbers a line. Also the whole analysis of such a log, Ball's factors
// with both lines sought (linear in the samples: under a second for 10^6),
// and its CSV.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"

namespace {

using namespace jarheat::logs;

constexpr int kSamples = 1'000'000;

// A logger's file: a header, then "minute;jar;autoclave" with a decimal
// comma, a sample every 0.06 seconds for 1000 minutes: heating to
// 120 °C, holding, cooling.
const std::string& BigLog() {
  static const std::string text = [] {
    std::string out = "minute;jar;autoclave\n";
    out.reserve(static_cast<std::size_t>(kSamples) * 20);
    for (int i = 0; i < kSamples; ++i) {
      const int jar = i < 400'000 ? 200 + i / 400 : i < 700'000 ? 1200 : 1200 - (i - 700'000) / 300;
      const int autoclave = i < 700'000 ? 1210 : 1000;
      const int thousandths = i % 1000;
      out += std::to_string(i / 1000);
      out += ',';
      out += static_cast<char>('0' + thousandths / 100);
      out += static_cast<char>('0' + thousandths / 10 % 10);
      out += static_cast<char>('0' + thousandths % 10);
      out += ';';
      out += std::to_string(jar / 10);
      out += ',';
      out += std::to_string(jar % 10);
      out += ';';
      out += std::to_string(autoclave / 10);
      out += ',';
      out += std::to_string(autoclave % 10);
      out += '\n';
    }
    return out;
  }();
  return text;
}

// The floor: counting the lines of the same buffer.
void CountLines(benchmark::State& state) {
  const std::string& text = BigLog();
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      ++lines;
      at = static_cast<const char*>(newline) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(CountLines)->Unit(benchmark::kMillisecond);

void ReadMillionSamples(benchmark::State& state) {
  const std::string& text = BigLog();
  const TReadOptions options;
  for (auto _ : state) {
    const TLog log = ReadLog(text, "big.csv", options);
    if (log.Samples.size() != static_cast<std::size_t>(kSamples)) {
      state.SkipWithError("wrong sample count");
    }
    benchmark::DoNotOptimize(log.Samples.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ReadMillionSamples)->Unit(benchmark::kMillisecond);

void AnalyseMillionSamples(benchmark::State& state) {
  const TLog log = ReadLog(BigLog(), "big.csv", {});
  TAnalysisOptions options;
  options.Fit = true;
  for (auto _ : state) {
    const TLogReport report = AnalyseLog(log, options);
    benchmark::DoNotOptimize(report.FValue);
  }
}
BENCHMARK(AnalyseMillionSamples)->Unit(benchmark::kMillisecond);

void BallOfMillionSamples(benchmark::State& state) {
  const TLog log = ReadLog(BigLog(), "big.csv", {});
  const THolding holding = FindHolding(log, std::nullopt);
  TAnalysisOptions options;
  options.CoolingMedium = 20.0;
  for (auto _ : state) {
    try {
      const TBallReport ball = BallFactors(log, holding, options);
      benchmark::DoNotOptimize(ball.Fh);
    } catch (const EBallRefused& refusal) {
      state.SkipWithError(refusal.what());
      break;
    }
  }
}
BENCHMARK(BallOfMillionSamples)->Unit(benchmark::kMillisecond);

void CsvOfMillionSamples(benchmark::State& state) {
  const TLog log = ReadLog(BigLog(), "big.csv", {});
  for (auto _ : state) {
    const std::string csv = LogCsv(log, {}, ".");
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(CsvOfMillionSamples)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
