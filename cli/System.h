#pragma once

// What the command-line tool asks of the system it runs on, where each
// system answers in its own way. The rest of the tool is the same on all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The folder the running program's file is in (UTF-8, no separator at the
// end); nothing when the system cannot say.
std::optional<std::string> ProgramFolder();

// The name of a program file on this system: `name`, with ".exe" on Windows.
std::string ProgramFileName(std::string_view name);

// What a program run by RunWithInput did.
struct TRunResult {
  bool Started = false;  // false: it could not be started; Errors says why
  int ExitCode = -1;     // -1 when it ended by a signal
  std::string Errors;    // its standard error (at most 64 KiB kept)
};

// Runs `program` (a path, UTF-8) with `arguments`, `input` on its standard
// input and this process's standard output, and waits for it to end.
TRunResult RunWithInput(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view input);

}  // namespace jarheat::cli::system
