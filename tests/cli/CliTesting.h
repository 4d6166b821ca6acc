#pragma once

// Small pieces the command-line suites share.

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace jarheat::test {

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// A command line for a test's trace: each argument in brackets, so that
// empty ones and spaces show.
inline std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& arg : args) {
    shown += "[" + arg + "]";
  }
  return shown;
}

inline std::string Repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

}  // namespace jarheat::test
