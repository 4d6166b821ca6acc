#include "platform/widgets/Fonts.h"

namespace jarheat::widgets {

QFont DefaultFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  // Without that face fontconfig picks the closest sans-serif one.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kDefaultFontPixels);
  return font;
}

}  // namespace jarheat::widgets
