#pragma once

// Running a shell command line from the package tests, and quoting a word
// for it.

#include <set>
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

// The lines of a command's output that are not empty, as a set: what a
// completion function offers, one word a line, in no particular order.
std::set<std::string> NonEmptyLines(const std::string& text);

}  // namespace jarheat::test
