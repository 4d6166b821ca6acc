#include "platform/widgets/Application.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guarded.h"

#include <QGuiApplication>

#include <clocale>
#include <exception>

namespace jarheat::widgets {
namespace {

// Runs before QApplication's constructor, the only time the policy counts.
int& PrepareScaling(int& argc) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(PrepareScaling(argc), argv) {}

TApplication::~TApplication() {
  // The forms must go while the application object still exists; the last
  // one made goes first.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    delete it->data();
  }
}

TApplication* TApplication::Instance() noexcept {
  return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::Initialize() {
  std::setlocale(LC_NUMERIC, "C");
  setQuitOnLastWindowClosed(true);
  setFont(DefaultFont());
}

QWidget* TApplication::MainForm() const noexcept {
  return mainForm_.data();
}

void TApplication::Adopt(QWidget* form) {
  const bool first = forms_.empty();
  forms_.emplace_back(form);
  // Only the main form's closing ends the program.
  form->setAttribute(Qt::WA_QuitOnClose, first);
  if (first) {
    mainForm_ = form;
  }
}

int TApplication::Run() {
  if (mainForm_.isNull()) {
    return 0;
  }
  mainForm_->show();
  return exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace jarheat::widgets
