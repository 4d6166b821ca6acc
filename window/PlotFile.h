#pragma once

// The window's chart drawn into a file without showing the window, for
// scripts and reports:
//
//   jarheat --plot FILE.svg|FILE.png [--temp T] [--time K] [--jar J]
//           [--log FILE] [--jars FILE]
//
// The window is made as at start-up (its own jars from --jars or the
// default file), given the inputs as if typed (the start-up values for
// those not given), calculated, given the log when there is one, and its
// chart written as PNG or SVG by the file's ending: the same marks and
// colours as on screen. --jar is a jar's number (digits only) or else its
// name. ParseStartOptions reads the options.

#include "window/StartOptions.h"

#include <optional>
#include <string>

namespace Unit1 {

// Draws and writes the picture. Returns the exit code: 0 when written, 2
// for inputs, a log or a jar file that cannot be used, 1 when the file
// cannot be written; `error` then holds the message (naming the option or
// the file).
int PlotToFile(const TPlotOptions& options, const std::optional<std::string>& jarFile,
               std::string& error);

}  // namespace Unit1
