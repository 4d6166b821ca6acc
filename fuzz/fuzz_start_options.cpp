// jarheat's command line: any arguments either give a well-formed set of
// options or are refused with an error naming the option or the argument
// as typed; never a crash. The input is the arguments after the program's
// name, each ended by a NUL byte, read as UTF-8.
#include "fuzz/FuzzArguments.h"
#include "window/StartOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList arguments = ArgumentsFromFuzzInput(data, size);
  try {
    const Unit1::TStartOptions options = Unit1::ParseStartOptions(arguments);
    if (options.JarFile && options.JarFile->empty()) {
      std::abort();  // an empty file name must be refused
    }
    if (options.Plot && options.Process) std::abort();  // a picture has no second window
    if ((options.Help || options.Version) && (options.JarFile || options.Plot)) {
      std::abort();  // --help and --version end the program before anything else
    }
  } catch (const Unit1::EStartOptionError& error) {
    if (!NamesAnArgument(error.what(), arguments)) std::abort();
  }
  return 0;
}
