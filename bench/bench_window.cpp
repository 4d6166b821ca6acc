// The window's costs a user feels: a calculation from the click on Button1
// to the finished repaint of the chart (also with a long measured run on
// it), a click into the temperature field
// when it is full, and start-up to the first painted frame compared with a
// bare Qt window of the same size.
#include "platform/chart/TChart.h"
#include "platform/text/DecimalSymbol.h"
#include "window/MeasuredRun.h"
#include "window/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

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
    double jar = minute < 1000 ? 121 - 100 * std::exp(-minute / 60) : 40 + 60 * std::exp(-(minute - 1000) / 30);
    jar += ((i * 7919) % 11) / 20.0;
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
  state.counters["trace_lines"] =
      static_cast<double>(form->Memo1->Lines().size());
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

// One run of the probe program: from just before it is started to the end
// of its first painted frame, which it reports on its standard output.
void RunProbe(benchmark::State& state, const char* mode) {
  const std::string probe = JARHEAT_STARTUP_PROBE;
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
    char* args[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    const std::int64_t start = MonotonicNanoseconds();
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, args, environ);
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

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
