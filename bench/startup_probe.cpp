// Starts the real window, a bare Qt window of the same size, or that bare
// window with one line of text (which, unlike the bare one, has to set up
// the font system as every window with text does). Once
// its first frame has been painted it writes the CLOCK_MONOTONIC time in
// nanoseconds to standard output and ends at once, skipping the teardown.
// bench_window starts it and takes the time from its start to that frame,
// so both cases pay the same process and Qt start-up.
//
//   startup_probe window [JARFILE] | bare | text
//
// JARFILE: the own-jar file the window reads (as jarheat --jars JARFILE).
#include "platform/widgets/Application.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace {

void ReportAndExit() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}

// Reports once the frame that holds the first paint of `watched` is
// finished: the report runs after the painting pass returns.
class TQuitAfterFirstPaint final : public QObject {
 public:
  explicit TQuitAfterFirstPaint(QWidget* watched) : QObject(watched) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_) {
      armed_ = true;
      QTimer::singleShot(0, qApp, &ReportAndExit);
    }
    return QObject::eventFilter(object, event);
  }

 private:
  bool armed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
  if (bare || text) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(720, 576);
    if (text) {
      (new QLabel(QStringLiteral("Прогревник"), &window))->move(24, 24);
    }
    new TQuitAfterFirstPaint(&window);
    window.show();
    return application.exec();
  }
  jarheat::widgets::TApplication Application(argc, argv);
  Application.Initialize();
  std::optional<std::string> jarFile;
  if (argc > 2) {
    jarFile = argv[2];
  }
  Unit1::Form1 = Application.CreateForm<Unit1::TForm1>(std::move(jarFile));
  new TQuitAfterFirstPaint(Unit1::Form1);
  return Application.Run();
}
