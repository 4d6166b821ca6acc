#include "platform/widgets/OpenURL.h"

#include <QDesktopServices>
#include <QUrl>

namespace jarheat::widgets {

void OpenURL(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) {
    return;
  }
  // The desktop starts the browser detached, so this never waits for it.
  static_cast<void>(QDesktopServices::openUrl(url));
}

}  // namespace jarheat::widgets
