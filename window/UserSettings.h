#pragma once

// The window's settings file: jarheat/jarheat.ini in the user's
// configuration folder, beside the default own-jar file.

#include <QSettings>

#include <memory>

namespace Unit1 {

// The place is worked out each time from the environment (Qt's own user
// path is fixed once per process); nothing when there is no such folder.
std::unique_ptr<QSettings> UserSettings();

}  // namespace Unit1
