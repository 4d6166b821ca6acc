// The program's entry: the application object, the options, then the main
// window and its message loop, or a picture of its chart.
#include "platform/text/DecimalSymbol.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/RegionalSettings.h"
#include "window/PlotFile.h"
#include "window/ProcessWindow.h"
#include "window/StartOptions.h"
#include "window/Unit1.h"

#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// Qt aborts with a terse message when it finds no display; say plainly what
// is wrong and how to get the calculation without one.
bool DisplayMissing() {
#if defined(Q_OS_LINUX)
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM");
#else
  return false;
#endif
}

// Started from cron, ssh or su there is no XDG_RUNTIME_DIR, and Qt, which
// looks there while it makes the application object, warns on standard
// error and falls back to a shared folder under /tmp. The program keeps
// nothing there, so a private empty folder, open to the user alone and
// removed at the end, answers Qt without a word.
std::unique_ptr<QTemporaryDir> PrivateRuntimeFolder() {
#if defined(Q_OS_LINUX)
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return nullptr;
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) return nullptr;  // Qt's own fallback and its note
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
  return folder;
#else
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<QTemporaryDir> runtimeFolder = PrivateRuntimeFolder();
  // Reading the options, --help, --version and a picture for a file need
  // no screen: without one the application starts on the offscreen
  // platform, and only a window is refused.
  const bool displayMissing = DisplayMissing();
  if (displayMissing) qputenv("QT_QPA_PLATFORM", "offscreen");
  jarheat::widgets::TApplication Application(argc, argv);

  Unit1::TStartOptions options;
  try {
    options = Unit1::ParseStartOptions(QCoreApplication::arguments());
  } catch (const Unit1::EStartOptionError& error) {
    std::fprintf(stderr, "jarheat: %s\nRun jarheat --help for the options.\n", error.what());
    return 2;
  }
  if (options.Help) {
    std::fputs(Unit1::StartOptionsHelp().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::fputs("jarheat " JARHEAT_VERSION "\n", stdout);
    return 0;
  }
  if (displayMissing && !options.Plot) {
    std::fputs(
        "jarheat: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
        "jarheat-cli calculates without one.\n",
        stderr);
    return 1;
  }

  Application.Initialize();
  if (options.Plot) {
    std::string error;
    const int code = Unit1::PlotToFile(*options.Plot, options.JarFile, error);
    if (code != 0) std::fprintf(stderr, "jarheat: %s\n", error.c_str());
    return code;
  }
  Application.setWindowIcon(QIcon(QStringLiteral(":/jarheat/icon.png")));
  // Wayland compositors match the window to its desktop entry, and so to
  // its name and theme icon, by this id.
  Application.setDesktopFileName(QStringLiteral(JARHEAT_APP_ID));
  if (options.Process) {
    // No main window reads the user's decimal symbol in this run.
    jarheat::text::SetCurrentDecimalSymbol(jarheat::widgets::UserDecimalPoint());
    Application.CreateForm<Unit1::TProcessWindow>(std::move(options.JarFile));
    return Application.Run();
  }
  Unit1::Form1 = Application.CreateForm<Unit1::TForm1>(std::move(options.JarFile));
  return Application.Run();
}
