// jarheat --plot's options: any arguments give no picture request, a
// well-formed one, or a refusal naming its option or argument; never a
// crash. The input is the arguments after the program's name, each ended by
// a NUL byte, read as UTF-8.
#include "fuzz/FuzzArguments.h"
#include "window/StartOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList arguments = ArgumentsFromFuzzInput(data, size);
  try {
    const auto options = Unit1::ParseStartOptions(arguments).Plot;
    if (options) {
      // Every value given is a value: never empty.
      if (options->File.empty()) std::abort();
      for (const auto* value :
           {&options->Temperature, &options->Minutes, &options->Jar, &options->Log}) {
        if (*value && (*value)->empty()) std::abort();
      }
    }
  } catch (const Unit1::EStartOptionError& error) {
    if (!NamesAnArgument(error.what(), arguments)) std::abort();
  }
  return 0;
}
