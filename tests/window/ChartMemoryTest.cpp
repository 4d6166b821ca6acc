// What a long measured log costs the chart, counted at the allocator: the
// log reader takes millions of samples, and the chart must hold them in a
// few tens of bytes a point, on the way in as much as once shown.
//
// This program replaces the global operator new and delete to count the
// bytes in use and their peak, so it is a suite of its own. Qt allocates
// with malloc and is not counted; the chart's point lists are std::vectors
// and are.

#include "logs/LogReader.h"
#include "platform/chart/TChart.h"
#include "window/MeasuredRun.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

namespace {

std::atomic<std::ptrdiff_t> g_inUse{0};
std::atomic<std::ptrdiff_t> g_peak{0};

// Each block carries its size in front, so that an unsized delete knows
// what it gives back. 16 bytes keep the caller's block aligned as malloc's.
constexpr std::size_t kHeader = 16;

void* Allocate(std::size_t size) noexcept {
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) return nullptr;
  *static_cast<std::size_t*>(raw) = size;
  const std::ptrdiff_t now =
      g_inUse.fetch_add(static_cast<std::ptrdiff_t>(size)) + static_cast<std::ptrdiff_t>(size);
  std::ptrdiff_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  void* raw = static_cast<char*>(block) - kHeader;
  g_inUse.fetch_sub(static_cast<std::ptrdiff_t>(*static_cast<std::size_t*>(raw)));
  std::free(raw);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

// Bytes in use now, and the most in use since the last call to StartPeak.
std::ptrdiff_t InUse() { return g_inUse.load(); }
std::ptrdiff_t Peak() { return g_peak.load(); }
void StartPeak() { g_peak.store(g_inUse.load()); }

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

namespace {

// A million samples: at a sample a second, eleven and a half days of log,
// a quarter of what the reader accepts.
constexpr std::size_t kSamples = 1'000'000;

Unit1::TShownLog LongLog() {
  Unit1::TShownLog shown;
  shown.Path = QStringLiteral("long.csv");
  shown.Log.Name = "long.csv";
  shown.Log.TimeColumn = 1;
  shown.Log.JarColumn = 2;
  shown.Log.AutoclaveColumn = 3;
  shown.Log.Samples.resize(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double minute = static_cast<double>(i) / 60.0;
    shown.Log.Samples[i] =
        jarheat::logs::TSample{minute, 20.0 + static_cast<double>(i % 1000) / 10.0,
                               25.0 + static_cast<double>(i % 900) / 9.0, i + 2};
  }
  return shown;
}

// A sample is drawn as two points, the jar's and the autoclave's. A point
// holds its two coordinates (16 bytes) and a share of its block's summary
// (40 bytes for 32 points); a label string per point would be 32 bytes
// more, and a copy on the way in as much again.
constexpr std::ptrdiff_t kBytesPerSampleShown = 40;
constexpr std::ptrdiff_t kBytesPerSampleAtPeak = 48;
// Room for the odd small allocation of the window's own around the log.
constexpr std::ptrdiff_t kSlack = 64 * 1024;

TEST(ChartMemoryTest, AMillionSampleLogCostsTensOfBytesAPointShownAndOnTheWayIn) {
  QWidget window;
  jarheat::chart::TChart* chart = new jarheat::chart::TChart(&window);
  chart->resize(500, 300);
  Unit1::TMeasuredRun run(window, *chart, std::nullopt, [](int) {});
  Unit1::TShownLog log = LongLog();

  const std::ptrdiff_t before = InUse();
  StartPeak();
  run.Show(std::move(log));  // the log's samples move along, not copied
  // Painting thins the curve; it must not copy it either.
  const QImage picture = chart->Picture();
  const std::ptrdiff_t shown = InUse() - before;
  const std::ptrdiff_t peak = Peak() - before;

  ASSERT_TRUE(run.Shown().has_value());
  ASSERT_EQ(chart->SeriesCount(), 2u);
  EXPECT_EQ(chart->Series(0).Points().size(), kSamples);
  EXPECT_EQ(chart->Series(1).Points().size(), kSamples);
  EXPECT_FALSE(picture.isNull());
  constexpr auto samples = static_cast<std::ptrdiff_t>(kSamples);
  EXPECT_LE(shown, kBytesPerSampleShown * samples) << shown / samples << " bytes a sample";
  EXPECT_LE(peak, kBytesPerSampleAtPeak * samples) << peak / samples << " bytes a sample";

  // Taking the log off gives back its points and the samples with them.
  run.Remove();
  const std::ptrdiff_t samplesBytes =
      static_cast<std::ptrdiff_t>(kSamples * sizeof(jarheat::logs::TSample));
  EXPECT_LE(InUse(), before - samplesBytes + kSlack);
}

}  // namespace
