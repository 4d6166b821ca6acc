#include "platform/widgets/Fonts.h"

#if defined(Q_OS_WIN)
#include <QFontDatabase>
#include <QLatin1String>
#include <QString>

// The resources compiled into the Windows build (platform/widgets'
// windows_assets.qrc). A static library's resources register themselves
// only when something names them; Q_INIT_RESOURCE does, and must stand
// outside any namespace.
static void InitWindowsAssets() { Q_INIT_RESOURCE(windows_assets); }
#endif

namespace jarheat::widgets {

void LoadBundledAssets() {
#if defined(Q_OS_WIN)
  // Windows has no Liberation Sans: the program carries the faces the
  // window is measured for, so that it looks as it does on Linux instead
  // of falling back to whatever face the system maps a sans-serif to.
  static const bool loaded = [] {
    InitWindowsAssets();
    for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
      QFontDatabase::addApplicationFont(QStringLiteral(":/jarheat/fonts/") + QLatin1String(face));
    }
    return true;
  }();
  static_cast<void>(loaded);
#endif
}

QFont DefaultFont() {
  LoadBundledAssets();
  QFont font(QStringLiteral("Liberation Sans"));
  // Without that face fontconfig picks the closest sans-serif one.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kDefaultFontPixels);
  return font;
}

}  // namespace jarheat::widgets
