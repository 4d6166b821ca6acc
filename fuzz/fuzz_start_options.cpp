// jarheat's command line: any arguments either give a well-formed set of
// options or are refused with an error naming the option; never a crash.
// The input is the arguments after the program's name, each ended by a NUL
// byte, read as UTF-8.
#include "fuzz/FuzzArguments.h"
#include "window/StartOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList arguments = ArgumentsFromFuzzInput(data, size);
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
