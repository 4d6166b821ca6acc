// The program's entry: the application object, the main window, the
// message loop.
#include "platform/widgets/Application.h"
#include "window/PlotFile.h"
#include "window/StartOptions.h"
#include "window/Unit1.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <optional>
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

}  // namespace

int main(int argc, char** argv) {
  // A picture for a file needs no screen.
  if (Unit1::AsksForPlot(argc, argv) && DisplayMissing()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (DisplayMissing()) {
    std::fputs(
        "jarheat: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
        "jarheat-cli calculates without one.\n",
        stderr);
    return 1;
  }
  jarheat::widgets::TApplication Application(argc, argv);
  Application.Initialize();
  Unit1::TStartOptions options;
  std::optional<Unit1::TPlotOptions> plot;
  try {
    options = Unit1::ParseStartOptions(QCoreApplication::arguments());
    plot = Unit1::ParsePlotOptions(QCoreApplication::arguments());
  } catch (const Unit1::EStartOptionError& error) {
    std::fprintf(stderr, "jarheat: %s\n", error.what());
    return 2;
  }
  if (plot) {
    std::string error;
    const int code = Unit1::PlotToFile(*plot, options.JarFile, error);
    if (code != 0) std::fprintf(stderr, "jarheat: %s\n", error.c_str());
    return code;
  }
  Application.setWindowIcon(QIcon(QStringLiteral(":/jarheat/icon.png")));
  // Wayland compositors match the window to its desktop entry, and so to
  // its name and theme icon, by this id.
  Application.setDesktopFileName(QStringLiteral(JARHEAT_APP_ID));
  Unit1::Form1 = Application.CreateForm<Unit1::TForm1>(std::move(options.JarFile));
  return Application.Run();
}
