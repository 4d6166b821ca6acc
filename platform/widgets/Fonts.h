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

// Registers what the program carries for systems that lack it: on Windows
// the Liberation Sans and DejaVu Sans faces and Qt's own translations (":/jarheat/fonts",
// ":/jarheat/translations"); elsewhere nothing. Needs the application
// object; later calls do nothing.
void LoadBundledAssets();

}  // namespace jarheat::widgets
