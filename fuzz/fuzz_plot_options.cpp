// jarheat --plot's options: any arguments give no picture request, a
// well-formed one, or a refusal naming its option; never a crash. The input
// is the arguments after the program's name, each ended by a NUL byte, read
// as UTF-8.
#include "window/PlotFile.h"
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
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    arguments << QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    start = end + 1;
  }
  try {
    const auto options = Unit1::ParsePlotOptions(arguments);
    if (options) {
      // Every value given is a value: never empty.
      if (options->File.empty()) std::abort();
      for (const auto* value : {&options->Temperature, &options->Minutes, &options->Jar,
                                &options->Log}) {
        if (*value && (*value)->empty()) std::abort();
      }
    }
  } catch (const Unit1::EStartOptionError& error) {
    const std::string_view message = error.what();
    bool named = false;
    for (const std::string_view name : {"--plot:", "--temp:", "--time:", "--jar:", "--log:"}) {
      named = named || message.substr(0, name.size()) == name;
    }
    if (!named) std::abort();  // every refusal names its option
  }
  return 0;
}
