#include "platform/widgets/Fonts.h"

#if defined(Q_OS_WIN)
#include <QDir>
#include <QFontDatabase>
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
  // Windows has neither Liberation Sans nor DejaVu Sans: the program
  // carries the faces the window is measured for and the batch record is
  // set in, so that both look as they do on Linux instead of falling back
  // to whatever face the system maps a sans-serif to.
  static const bool loaded = [] {
    InitWindowsAssets();
    const QDir fonts(QStringLiteral(":/jarheat/fonts"));
    for (const QString& face : fonts.entryList(QDir::Files)) {
      QFontDatabase::addApplicationFont(fonts.filePath(face));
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
