#pragma once

// jarheat-cli: the calculation on the command line, for scripts and for
// machines without a display.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "jars/OwnJars.h"

namespace jarheat::cli {

// Exit codes.
inline constexpr int kExitOk = 0;
// The run completed, but not everything succeeded: some batch line failed,
// or --solve or --solve-f found no minute that reaches the target.
inline constexpr int kExitPartial = 1;
// Bad options or input, a broken own-jar file, a calculation that cannot be
// made, or a failed read or write; nothing is written to standard output
// (a batch keeps the lines it wrote before the failure).
inline constexpr int kExitError = 2;

// What the command line reads from its surroundings, so that tests can set
// it without touching the process.
struct CliEnvironment {
  // The values of LC_ALL, LC_NUMERIC and LANG; empty when unset.
  std::string LcAll;
  std::string LcNumeric;
  std::string Lang;
  // The decimal-point text of the user's regional settings, on a system
  // that has them apart from the locale variables (Windows). When present
  // it is used and the three variables above are not.
  std::optional<std::string> RegionalDecimalPoint;
  // No colour: NO_COLOR is set to a non-empty value, or standard output is
  // a terminal that cannot show colour (an old Windows console).
  bool NoColor = false;
  // Standard output is a terminal.
  bool StdoutIsTerminal = false;
  // Where the own-jar file is looked for when --jars does not name one.
  // Left empty, there is no default file.
  jarheat::jars::TJarEnvironment Jars;
  // Where --report looks for jarheat-record, the program that lays the
  // record out, in this order: beside this program (the build tree, and
  // Windows), then in the installed package's libexec folder.
  std::vector<std::string> RecordHelpers;

  static CliEnvironment FromProcess();
};

// The decimal symbol of the regional settings when the environment has
// them, otherwise of the numeric locale the environment names (the first
// non-empty one of LC_ALL, LC_NUMERIC and LANG): the first non-space
// character of its decimal point, or "." when none is named, the locale
// cannot be loaded, or its symbol would make numbers unreadable (a digit,
// a sign, "e" or "E", a space or a control character). The process locale
// is left alone.
std::string LocaleDecimalSymbol(const CliEnvironment& environment);

// Runs the command line; returns the exit code. Output goes to `out` only
// when the run succeeds, errors to `err`.
int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err, const CliEnvironment& environment);

}  // namespace jarheat::cli
