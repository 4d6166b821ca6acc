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
// name. Each option also as --name=VALUE, each at most once.

#include <QStringList>

#include <optional>
#include <string>

namespace Unit1 {

struct TPlotOptions {
  std::string File;  // UTF-8
  std::optional<std::string> Temperature;
  std::optional<std::string> Minutes;
  std::optional<std::string> Jar;
  std::optional<std::string> Log;
};

// The options of `arguments` (the program's name first); nothing when
// --plot is not among them. Raises EStartOptionError (naming the option)
// for a missing or empty value, an option given twice, or --temp, --time,
// --jar or --log without --plot. Other arguments are left alone.
std::optional<TPlotOptions> ParsePlotOptions(const QStringList& arguments);

// Whether the raw command line asks for --plot, before Qt has seen it: a
// picture needs no display, so the program picks the offscreen platform
// when there is none.
bool AsksForPlot(int argc, const char* const* argv);

// Draws and writes the picture. Returns the exit code: 0 when written, 2
// for inputs, a log or a jar file that cannot be used, 1 when the file
// cannot be written; `error` then holds the message (naming the option or
// the file).
int PlotToFile(const TPlotOptions& options, const std::optional<std::string>& jarFile,
               std::string& error);

}  // namespace Unit1
