#pragma once

// What the command-line tool asks of the system it runs on, where each
// system answers in its own way. The rest of the tool is the same on all.

#include <optional>
#include <string>

namespace jarheat::cli::system {

// What standard output is, asked of the system once.
struct TStdoutKind {
  // A terminal (on Windows: a console, which the NUL device is not).
  bool Terminal = false;
  // A terminal that shows the escape sequences of colour. A Windows console
  // shows them only when asked to interpret them, which this asks; an old
  // console that cannot gets none.
  bool TakesColour = false;
};
TStdoutKind StdoutKind();

// The decimal-point text of the user's regional settings on a system that
// has them apart from the locale variables (Windows): "" when they cannot
// be read. Elsewhere nothing, and the locale variables decide.
std::optional<std::string> RegionalDecimalPoint();

// The decimal-point text of the locale called `name`, loaded apart from the
// process locale (which stays "C"); nothing when there is no such locale.
// Windows loads no locale by such a name: always nothing there.
std::optional<std::string> NamedLocaleDecimalPoint(const std::string& name);

}  // namespace jarheat::cli::system
