#pragma once

// The window program's command line (after Qt has taken its own options,
// such as -platform), read once at start-up:
//
//   jarheat [--jars FILE] [--process]
//   jarheat --plot FILE.svg|FILE.png [--temp T] [--time K] [--jar J]
//           [--log FILE] [--jars FILE]
//   jarheat --help | --version
//
// Each option with a value also as --name=VALUE, each at most once; a
// single dash works as well as two (-jars, as Qt's own -platform). Every
// other argument is refused: an unknown option, a word that is no option's
// value, a value after a flag (--process=1), so that a typo never quietly
// gives another picture or window.

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace Unit1 {

// What --plot draws; the values as typed (UTF-8), checked when drawing.
struct TPlotOptions {
  std::string File;
  std::optional<std::string> Temperature;
  std::optional<std::string> Minutes;
  std::optional<std::string> Jar;
  std::optional<std::string> Log;

  bool operator==(const TPlotOptions&) const = default;
};

struct TStartOptions {
  bool Help = false;                   // --help or -h: print StartOptionsHelp() and exit
  bool Version = false;                // --version or -v: print the version and exit
  std::optional<std::string> JarFile;  // --jars, UTF-8
  std::optional<TPlotOptions> Plot;    // --plot and the options only it takes
  bool Process = false;                // --process: the process window alone
};

// An option or argument given wrongly; the message starts with the option
// (--jars: ...) or with the argument as it was typed (--tmep: ...).
class EStartOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of `arguments` (the program's name first, as
// QCoreApplication::arguments() gives them). With --help or --version the
// rest is only checked to be readable.
TStartOptions ParseStartOptions(const QStringList& arguments);

// What --help prints: the forms of the command line and each option.
std::string StartOptionsHelp();

}  // namespace Unit1
