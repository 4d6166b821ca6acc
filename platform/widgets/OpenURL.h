#pragma once

// Hands a web address to the desktop, which opens it in the user's default
// browser.

#include <QString>

namespace jarheat::widgets {

// Asks the desktop to open `address` and returns at once. Whether that
// worked is not examined and nothing is shown when it did not (no browser,
// no network). An empty or malformed address, or one without a scheme, is
// not handed on.
void OpenURL(const QString& address);

}  // namespace jarheat::widgets
