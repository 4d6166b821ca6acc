/*
 * Builds shell words, runs command lines through popen, and gives the output back as a string or
 * as a set of its lines.
 */
#include "ShellRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace jarheat::test {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
      // added and the word reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

TShellRun RunShell(const std::string& command) {
  TShellRun result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run: " << command;
    return result;
  }
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    // The count is passed so that zero bytes in the output are kept.
    result.Out.append(buffer, got);
  }
  const int status = pclose(pipe);
  result.ExitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::set<std::string> NonEmptyLines(const std::string& text) {
  std::set<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      found.insert(line);
    }
  }
  return found;
}

}  // namespace jarheat::test
