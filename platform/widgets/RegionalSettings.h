#pragma once

// The user's regional settings as far as number texts need them.

#include <functional>
#include <string>

class QObject;

namespace jarheat::widgets {

// The decimal-point text of the user's regional settings, UTF-8: on Windows
// the user's LOCALE_SDECIMAL setting, elsewhere Qt's system locale (from
// LC_ALL, LC_NUMERIC or LANG). Empty when it cannot be read.
std::string UserDecimalPoint();

// Calls `changed` whenever the system reports that the regional settings
// changed, for as long as `context` lives. On Windows that report is the
// WM_SETTINGCHANGE broadcast for "intl"; other systems send none, and Qt's
// QEvent::LocaleChange reaches the widgets themselves.
void WatchRegionalSettings(QObject* context, std::function<void()> changed);

}  // namespace jarheat::widgets
