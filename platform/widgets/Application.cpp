#include "platform/widgets/Application.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guarded.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <exception>
#include <system_error>
#include <thread>

#if defined(JARHEAT_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace jarheat::widgets {
namespace {

#if defined(JARHEAT_HAVE_FONTCONFIG)
// The font configuration is the largest single cost of the first window:
// fontconfig reads and parses its XML files. Loading it on a second thread
// while Qt sets up its platform overlaps the two; Initialize() waits for it
// before any widget asks for a font. Should Qt get there first, fontconfig
// simply keeps one of the two configurations.
std::thread& FontConfigLoader() {
  static std::thread loader;
  return loader;
}

void FinishLoadingFontConfig() noexcept {
  try {
    if (FontConfigLoader().joinable()) {
      FontConfigLoader().join();
    }
  } catch (const std::system_error&) {
  }
}

void StartLoadingFontConfig() noexcept {
  FinishLoadingFontConfig();  // an earlier application object's loader
  try {
    FontConfigLoader() = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: Qt loads the configuration itself when it needs it.
  }
}
#else
void FinishLoadingFontConfig() noexcept {}
void StartLoadingFontConfig() noexcept {}
#endif

// Runs before QApplication's constructor, the only time the scaling policy
// counts.
int& PrepareStart(int& argc) {
  StartLoadingFontConfig();
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  return argc;
}

// Qt's own texts (the fields' context menus, the file dialogs' buttons) in
// the user's language, from the translations installed with Qt; the
// Windows build carries Debian's copies of them inside. Without a file for
// that language they stay English.
void LoadQtTranslations(QCoreApplication& application) {
#if defined(Q_OS_WIN)
  const QString folder = QStringLiteral(":/jarheat/translations");
#else
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(PrepareStart(argc), argv) {}

TApplication::~TApplication() {
  FinishLoadingFontConfig();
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
  LoadBundledAssets();
  LoadQtTranslations(*this);
  FinishLoadingFontConfig();
  std::setlocale(LC_NUMERIC, "C");
  setQuitOnLastWindowClosed(true);
  setFont(DefaultFont());
}

QWidget* TApplication::MainForm() const noexcept { return mainForm_.data(); }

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
