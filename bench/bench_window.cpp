// The window's two costs a user feels: a calculation from the click on
// Button1 to the finished repaint of the chart, and start-up to the first
// painted frame compared with a bare Qt window of the same size.
#include "platform/chart/TChart.h"
#include "platform/text/DecimalSymbol.h"
#include "window/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include <spawn.h>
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

void Calculate(benchmark::State& state, TInput input) {
  jarheat::text::SetCurrentDecimalSymbol(".");
  auto form = std::make_unique<Unit1::TForm1>();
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
      static_cast<double>(form->Memo1->document()->blockCount());
}

void ClickToRepaintStartup(benchmark::State& state) { Calculate(state, {"120", 60, 0}); }
void ClickToRepaintHeaviest(benchmark::State& state) { Calculate(state, {"125", 600, 0}); }
BENCHMARK(ClickToRepaintStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClickToRepaintHeaviest)->Unit(benchmark::kMicrosecond);

// One whole run of the probe program, start to exit.
void RunProbe(benchmark::State& state, const char* mode) {
  const std::string probe = JARHEAT_STARTUP_PROBE;
  for (auto _ : state) {
    char* args[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, probe.c_str(), nullptr, nullptr, args, environ) != 0) {
      state.SkipWithError("cannot start the probe");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the probe failed");
      return;
    }
  }
}

void StartupToFirstFrameBare(benchmark::State& state) { RunProbe(state, "bare"); }
void StartupToFirstFrameWindow(benchmark::State& state) { RunProbe(state, "window"); }
BENCHMARK(StartupToFirstFrameBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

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
