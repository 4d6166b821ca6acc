// The window's costs a user feels: a calculation from the click on Button1
// to the finished repaint of the chart (also with a long measured run on
// it), a click into the temperature field
// when it is full, and start-up to the first painted frame compared with a
// bare Qt window of the same size, and with an own-jar file of 50 jars
// against none, and under a Russian locale (Qt's translation loaded)
// against the caller's. The runs see a configuration folder of their own,
// so no user's own-jar file is ever read. On a busy machine compare the
// start-up figures from one run with --benchmark_repetitions=20
// --benchmark_enable_random_interleaving=true, so that a change of load
// falls on all of them alike.
#include "jars/OwnJars.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/DecimalSymbol.h"
#include "tests/support/PrivateFolders.h"
#include "window/MeasuredRun.h"
#include "window/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class TPaintCounter final : public QObject {
 public:
  explicit TPaintCounter(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return QObject::eventFilter(object, event);
  }
  int paints = 0;
};

struct TInput {
  const char* temp;
  int time;
  int jar;
};

// A measured run of `samples` samples a second apart: the jar heating
// towards the autoclave and cooling again, with the noise and the odd
// spike of a real probe.
Unit1::TShownLog LongLog(int samples) {
  std::string text = "second,jar,autoclave\n";
  text.reserve(static_cast<std::size_t>(samples) * 24);
  for (int i = 0; i < samples; ++i) {
    const double minute = i / 60.0;
    const double autoclave = minute < 1000 ? 121 - 100 * std::exp(-minute / 20) : 40;
    double jar = minute < 1000 ? 121 - 100 * std::exp(-minute / 60)
                               : 40 + 60 * std::exp(-(minute - 1000) / 30);
    // In 64 bits: i * 7919 leaves an int past 271 181 samples.
    jar += static_cast<double>((static_cast<std::int64_t>(i) * 7919) % 11) / 20.0;
    if (i % 9973 == 0) jar += 3;
    text += std::to_string(i) + ',' + std::to_string(jar) + ',' + std::to_string(autoclave) + '\n';
  }
  jarheat::logs::TReadOptions options;
  options.TimeUnit = jarheat::logs::TTimeUnit::Seconds;
  Unit1::TShownLog shown;
  shown.Path = QStringLiteral("long.csv");
  shown.Log = jarheat::logs::ReadLog(text, "long.csv", options);
  shown.Report = jarheat::logs::AnalyseLog(shown.Log, jarheat::logs::TAnalysisOptions{});
  return shown;
}

void Calculate(benchmark::State& state, TInput input, int logSamples = 0) {
  jarheat::text::SetCurrentDecimalSymbol(".");
  auto form = std::make_unique<Unit1::TForm1>();
  if (logSamples > 0) form->MeasuredRun().Show(LongLog(logSamples));
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) {
    state.SkipWithError("the window was never exposed");
    return;
  }
  form->ComboBox1->setEditText(QString::fromLatin1(input.temp));
  form->SpinEdit1->SetValue(input.time);
  form->ComboBox2->setCurrentIndex(input.jar);
  auto* counter = new TPaintCounter(form->Chart1);
  QCoreApplication::processEvents();

  for (auto _ : state) {
    const int before = counter->paints;
    form->Button1->click();
    while (counter->paints == before) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  }
  state.counters["trace_lines"] = static_cast<double>(form->Memo1->Lines().size());
}

void ClickToRepaintStartup(benchmark::State& state) { Calculate(state, {"120", 60, 0}); }
void ClickToRepaintHeaviest(benchmark::State& state) { Calculate(state, {"125", 600, 0}); }
// The same click with a measured run of 100 000 samples (jar and
// autoclave) on the chart: the floor is ClickToRepaintStartup.
void ClickToRepaintStartupWithLongLog(benchmark::State& state) {
  Calculate(state, {"120", 60, 0}, 100000);
}
BENCHMARK(ClickToRepaintStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClickToRepaintHeaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClickToRepaintStartupWithLongLog)->Unit(benchmark::kMicrosecond);

// A curve appended point by point, as the calculation draws its curves,
// against the same points handed over at once (the floor): each point
// costs the same whatever the curve's length.
std::vector<jarheat::chart::TChartPoint> NoisyCurve(std::size_t count) {
  std::vector<jarheat::chart::TChartPoint> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back({static_cast<double>(i) / 60.0, 100.0 + static_cast<double>((i * 7919) % 23)});
  }
  return points;
}

constexpr std::size_t kCurvePoints = 100000;

void SeriesAddXYPointByPoint(benchmark::State& state) {
  const auto points = NoisyCurve(kCurvePoints);
  jarheat::chart::TChart chart;
  jarheat::chart::TLineSeries& series = chart.AddSeries();
  for (auto _ : state) {
    series.Clear();
    for (const jarheat::chart::TChartPoint& point : points) {
      series.AddXY(point.X, point.Y, {}, 0);
    }
    benchmark::DoNotOptimize(series.Blocks().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCurvePoints));
}

void SeriesSetXYAtOnce(benchmark::State& state) {
  const auto points = NoisyCurve(kCurvePoints);
  jarheat::chart::TChart chart;
  jarheat::chart::TLineSeries& series = chart.AddSeries();
  for (auto _ : state) {
    series.SetXY(points);
    benchmark::DoNotOptimize(series.Blocks().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCurvePoints));
}
BENCHMARK(SeriesAddXYPointByPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(SeriesSetXYAtOnce)->Unit(benchmark::kMicrosecond);

// A click into the temperature field, from the press to the field painted
// again, with the field holding as many characters as it takes against an
// empty field: what the limit of its length bounds. The clicks alternate
// between the field's left edge and its middle, so that the cursor moves.
void ClickIntoTemperature(benchmark::State& state, int length) {
  jarheat::text::SetCurrentDecimalSymbol(".");
  auto form = std::make_unique<Unit1::TForm1>();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) {
    state.SkipWithError("the window was never exposed");
    return;
  }
  QLineEdit* field = form->ComboBox1->lineEdit();
  field->setText(QString(length, u'1'));
  if (field->text().size() != length) {
    state.SkipWithError("the field did not take the text");
    return;
  }
  form->activateWindow();
  field->setFocus();
  QCoreApplication::processEvents();
  const QPoint places[] = {QPoint(2, field->height() / 2),
                           QPoint(field->width() / 2, field->height() / 2)};
  std::size_t turn = 0;
  for (auto _ : state) {
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, places[turn++ % 2]);
    QCoreApplication::processEvents();
    field->repaint();
  }
  state.counters["characters"] = static_cast<double>(field->text().size());
}

BENCHMARK_CAPTURE(ClickIntoTemperature, Empty, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClickIntoTemperature, Full, 32767)->Unit(benchmark::kMicrosecond);

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// This process's environment with the language variables set to `locale`
// (none: unchanged), as posix_spawn takes it.
class TEnvironment {
 public:
  explicit TEnvironment(const char* locale) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const bool language = text.starts_with("LANG=") || text.starts_with("LC_ALL=") ||
                            text.starts_with("LC_MESSAGES=") || text.starts_with("LANGUAGE=");
      if (locale == nullptr || !language) {
        texts_.emplace_back(text);
      }
    }
    if (locale != nullptr) {
      texts_.push_back(std::string("LANG=") + locale);
      texts_.push_back(std::string("LC_ALL=") + locale);
    }
    for (std::string& text : texts_) {
      pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
  }
  char** Get() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// One run of the probe program: from just before it is started to the end
// of its first painted frame, which it reports on its standard output.
void RunProbe(benchmark::State& state, const char* mode, const char* jarFile = nullptr,
              const char* locale = nullptr) {
  const std::string probe = JARHEAT_STARTUP_PROBE;
  TEnvironment environment(locale);
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* args[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode),
                    const_cast<char*>(jarFile), nullptr};
    pid_t pid = 0;
    const std::int64_t start = MonotonicNanoseconds();
    const int spawned =
        posix_spawn(&pid, probe.c_str(), &actions, nullptr, args, environment.Get());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string reported;
    char buffer[64];
    for (ssize_t n = 0; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      reported.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || reported.empty()) {
      state.SkipWithError("the probe failed");
      return;
    }
    const std::int64_t painted = std::strtoll(reported.c_str(), nullptr, 10);
    state.SetIterationTime(static_cast<double>(painted - start) * 1e-9);
  }
}

void StartupToFirstFrameBare(benchmark::State& state) { RunProbe(state, "bare"); }
void StartupToFirstFrameBareWithText(benchmark::State& state) { RunProbe(state, "text"); }
void StartupToFirstFrameWindow(benchmark::State& state) { RunProbe(state, "window"); }
BENCHMARK(StartupToFirstFrameBare)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StartupToFirstFrameBareWithText)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

// The folder the runs take as their configuration folder, and in it a file
// of 50 own jars, made once.
std::filesystem::path& BenchFolder() {
  static std::filesystem::path folder;
  return folder;
}

const std::string& FiftyJarFile() {
  static const std::string path = [] {
    std::string content;
    for (int k = 0; k < 50; ++k) {
      ACalc::TModel jar;
      jar.Name = "Своя банка " + std::to_string(k + 1) + ", 0,5 л на пару";
      jar.Time100 = 15 + k % 30;
      jar.HeatSpeed = 0.2 + 0.01 * k;
      jar.CoolSpeed = 0.1 + 0.005 * k;
      content = jarheat::jars::WithJarAppended(content, jar);
    }
    const std::filesystem::path file = BenchFolder() / "fifty-jars.toml";
    jarheat::files::WriteFileAtomically(file, content);
    const std::string utf8 = jarheat::files::PathToUtf8(file);
    // A file the window refused would time the built-in list only.
    if (jarheat::jars::ReadJarFile(utf8).Jars.size() != 50) {
      std::fputs("bench_window: the file of 50 jars does not read back\n", stderr);
      std::abort();
    }
    return utf8;
  }();
  return path;
}

void StartupToFirstFrameWindowWith50OwnJars(benchmark::State& state) {
  RunProbe(state, "window", FiftyJarFile().c_str());
}
BENCHMARK(StartupToFirstFrameWindowWith50OwnJars)->Unit(benchmark::kMillisecond)->UseManualTime();

// Under a Russian locale Qt's own texts come from its translation file.
void StartupToFirstFrameWindowRussian(benchmark::State& state) {
  RunProbe(state, "window", nullptr, "ru_RU.UTF-8");
}
BENCHMARK(StartupToFirstFrameWindowRussian)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  jarheat::test::UseOffscreenUnlessAsked();
  const std::optional<std::filesystem::path> folder =
      jarheat::test::UsePrivateConfigFolder("jarheat-bench-");
  if (!folder) return EXIT_FAILURE;
  BenchFolder() = *folder;
  jarheat::test::UseRuntimeFolderUnlessSet(*folder / "runtime");
  {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ignored;
  std::filesystem::remove_all(*folder, ignored);
  return 0;
}
