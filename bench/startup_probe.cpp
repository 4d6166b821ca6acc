// Starts either the real window or a bare Qt window of the same size, and
// quits as soon as its first frame has been painted. bench_window times
// whole runs of it, so both cases pay the same process and Qt start-up.
//
//   startup_probe window | bare
#include "platform/widgets/Application.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

// Quits the application once the frame that holds the first paint of
// `watched` is finished: the quit runs after the painting pass returns.
class TQuitAfterFirstPaint final : public QObject {
public:
  explicit TQuitAfterFirstPaint(QWidget* watched) : QObject(watched) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_) {
      armed_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(object, event);
  }

private:
  bool armed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  if (bare) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(720, 576);
    new TQuitAfterFirstPaint(&window);
    window.show();
    return application.exec();
  }
  jarheat::widgets::TApplication Application(argc, argv);
  Application.Initialize();
  Unit1::Form1 = Application.CreateForm<Unit1::TForm1>();
  new TQuitAfterFirstPaint(Unit1::Form1);
  return Application.Run();
}
