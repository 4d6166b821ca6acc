#pragma once

// Running a shell command line from the package tests, and quoting a word
// for it.

#include <string>

namespace jarheat::test {

// The word in single quotes, so that the shell takes it as it stands.
std::string ShellQuoted(const std::string& text);

struct TShellRun {
  int ExitCode = -1;  // -1 when the command could not run or did not exit
  std::string Out;    // its standard output
};

// Runs the command line through /bin/sh and collects its standard output;
// a command that cannot be started is a test failure.
TShellRun RunShell(const std::string& command);

}  // namespace jarheat::test
