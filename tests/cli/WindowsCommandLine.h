#pragma once

// Building a Windows command line for the programs the tests start.

#include <cstddef>
#include <string>
#include <string_view>

namespace jarheat::test {

// One argument as the program's C run-time splits the command line again
// (CommandLineToArgvW's rules): quoted when it is empty or holds a space,
// a tab or a quote; backslashes are doubled only before a quote.
inline void AppendQuoted(std::wstring& line, std::wstring_view argument) {
  if (!line.empty()) {
    line += L' ';
  }
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace jarheat::test
