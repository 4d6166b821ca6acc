#include <iostream>

#include "cli/Cli.h"
#include "cli/Signals.h"

#if defined(_WIN32)
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/WideText.h"

namespace {

// The arguments as the user typed them: main()'s own are in the ANSI code
// page, which cannot hold a Cyrillic file name on most systems.
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return arguments;
  }
  for (int i = 0; i < count; ++i) {
    arguments.push_back(jarheat::text::Utf8FromWide(wide[i]));
  }
  LocalFree(wide);
  return arguments;
}

// The console shows UTF-8 while the program runs and gets its own code
// pages back afterwards, so that later programs in it are not affected.
class TConsoleUtf8 {
 public:
  TConsoleUtf8() : output_(GetConsoleOutputCP()), input_(GetConsoleCP()) {
    if (output_ != 0) {
      SetConsoleOutputCP(CP_UTF8);
    }
    if (input_ != 0) {
      SetConsoleCP(CP_UTF8);
    }
  }
  ~TConsoleUtf8() {
    if (output_ != 0) {
      SetConsoleOutputCP(output_);
    }
    if (input_ != 0) {
      SetConsoleCP(input_);
    }
  }
  TConsoleUtf8(const TConsoleUtf8&) = delete;
  TConsoleUtf8& operator=(const TConsoleUtf8&) = delete;

 private:
  UINT output_;
  UINT input_;
};

}  // namespace

int main() {
  const TConsoleUtf8 console;
  // Bytes in and out as they are: files get LF line ends as on every other
  // system, and CR LF input reaches the readers whole (they accept both).
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  jarheat::cli::InstallStopSignals();
  const std::vector<std::string> arguments = Utf8Arguments();
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  argv.push_back(nullptr);
  return jarheat::cli::RunCli(static_cast<int>(arguments.size()), argv.data(), std::cin, std::cout,
                              std::cerr, jarheat::cli::CliEnvironment::FromProcess());
}

#else

int main(int argc, char** argv) {
  // A batch is read and written in large blocks through the streams' own
  // buffers; without the C stdio synchronisation they go straight to the
  // file descriptors.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  jarheat::cli::InstallStopSignals();
  return jarheat::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                              jarheat::cli::CliEnvironment::FromProcess());
}

#endif
