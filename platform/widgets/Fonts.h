#pragma once

// The platform's default font. The window's fixed layout is measured for
// it: a Liberation Sans face (metrics of the classic Windows sans faces)
// with 12-pixel characters, as a Windows desktop's default GUI font is at
// 96 pixels per inch. Sizes are in logical pixels, so they follow the
// screen's scale factor.

#include <QFont>

namespace jarheat::widgets {

inline constexpr int kDefaultFontPixels = 12;

QFont DefaultFont();

}  // namespace jarheat::widgets
