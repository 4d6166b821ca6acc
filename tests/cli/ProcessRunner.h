#pragma once

// Runs a program with exactly the given arguments, environment and standard
// input, and collects what it writes.

#include <cstddef>
#include <string>
#include <vector>

namespace jarheat::test {

struct TProcessResult {
  int ExitCode = -1;  // -1 when the program did not exit normally
  std::string Out;
  std::string Err;
  // How many bytes of the input the program took before it ended.
  std::size_t InputTaken = 0;
};

// `environment` holds "NAME=value" entries and is the whole environment.
// With `stdoutTerminal` standard output is a pseudo-terminal (whose line
// discipline turns "\n" into "\r\n"); Windows has none, and refuses it.
// With `stdoutFile` standard output is that file instead (such as
// /dev/full), and Out stays empty. With `stdinFile` standard input is that
// file, and `input` must be empty: a large input in a file keeps this
// process small. On Windows "/dev/full" stands for an output whose every
// write fails.
TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& input,
                          bool stdoutTerminal = false, const std::string& stdoutFile = "",
                          const std::string& stdinFile = "");

// Starts the program with standard input and output on pipes, then for each
// of `lines` in turn writes it and waits, at most `timeoutMs` milliseconds,
// until standard output has ended one more line. Returns standard output as
// it was after each wait; a wait that times out ends the run early (the
// program is killed), so that fewer texts come back instead of a hang.
std::vector<std::string> Converse(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment,
                                  const std::vector<std::string>& lines, int timeoutMs);

#if !defined(_WIN32)
// Compiles a locale that differs from "C" only in its decimal point, the
// code point `decimalPoint`, into `folder`/NAME, for LOCPATH. False when the
// system's localedef cannot. (Windows takes the symbol from the regional
// settings, not from a locale.)
bool MakeLocaleWithDecimalPoint(const std::string& folder, const std::string& name,
                                char32_t decimalPoint);
#endif

}  // namespace jarheat::test
