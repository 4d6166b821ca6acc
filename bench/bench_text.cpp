// The two real forms against std::to_chars on the same values, as the
// floor: the general form does one to_chars call plus digit work, the
// fixed form one or (for short exact values) two.
#include "platform/text/NumberText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <random>
#include <vector>

namespace {

// Values like the ones the program writes: temperatures, minutes,
// efficiencies, plus arbitrary doubles.
std::vector<double> Values() {
  std::vector<double> values;
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> any(-1000.0, 1000.0);
  for (int i = 0; i < 1024; ++i) {
    switch (i % 4) {
      case 0:
        values.push_back(100.0 + (i % 700) * 0.256);
        break;
      case 1:
        values.push_back((i % 400) / 0.15);
        break;
      case 2:
        values.push_back(static_cast<double>(i % 5000) * 0.009);
        break;
      default:
        values.push_back(any(random));
        break;
    }
  }
  return values;
}

void ToChars17(benchmark::State& state) {
  const auto values = Values();
  std::array<char, 64> buffer;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i++ & 1023],
                                 std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ToChars17);

void ToCharsFixed2(benchmark::State& state) {
  const auto values = Values();
  std::array<char, 64> buffer;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i++ & 1023],
                                 std::chars_format::fixed, 2);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ToCharsFixed2);

void General15(benchmark::State& state) {
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(jarheat::text::FormatGeneral(values[i++ & 1023], 15, ","));
  }
}
BENCHMARK(General15);

void Fixed2(benchmark::State& state) {
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(jarheat::text::FormatFixed(values[i++ & 1023], 2, ","));
  }
}
BENCHMARK(Fixed2);

void Fixed1OnWholeNumbers(benchmark::State& state) {
  // Short exact values take the slow path that reads the exact expansion.
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        jarheat::text::FormatFixed(static_cast<double>(100 + (i++ & 31)), 1, ","));
  }
}
BENCHMARK(Fixed1OnWholeNumbers);

}  // namespace

BENCHMARK_MAIN();
