// jarheat's command line: any arguments either give a well-formed set of
// options or are refused with an error naming the option; never a crash.
// The input is the arguments after the program's name, each ended by a NUL
// byte, read as UTF-8.
#include "window/StartOptions.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  QStringList arguments{QStringLiteral("jarheat")};
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    const std::string_view piece = input.substr(start, end - start);
    arguments << QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    start = end + 1;
  }
  try {
    const Unit1::TStartOptions options = Unit1::ParseStartOptions(arguments);
    if (options.JarFile && options.JarFile->empty()) {
      std::abort();  // an empty file name must be refused
    }
  } catch (const Unit1::EStartOptionError& error) {
    if (std::string_view(error.what()).substr(0, 7) != "--jars:") {
      std::abort();  // every refusal names its option
    }
  }
  return 0;
}
