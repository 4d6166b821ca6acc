// What the command-line tool takes from the system it runs on: the locale
// variables or regional settings, NO_COLOR, whether it writes to a terminal.
// The system-dependent part of the tool lives here and in main.cpp.
#include <cstdlib>
#include <string>

#include "cli/Cli.h"
#include "platform/text/DecimalSymbol.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace jarheat::cli {

CliEnvironment CliEnvironment::FromProcess() {
  const auto get = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  CliEnvironment environment;
  environment.LcAll = get("LC_ALL");
  environment.LcNumeric = get("LC_NUMERIC");
  environment.Lang = get("LANG");
  environment.NoColor = !get("NO_COLOR").empty();
#if defined(_WIN32)
  // A console, not merely a character device: the NUL device is one too.
  DWORD mode = 0;
  environment.StdoutIsTerminal = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  environment.RegionalDecimalPoint = jarheat::text::UserRegionalDecimalPoint();
#else
  environment.StdoutIsTerminal = isatty(STDOUT_FILENO) == 1;
#endif
  return environment;
}

std::string LocaleDecimalSymbol(const CliEnvironment& environment) {
  if (environment.RegionalDecimalPoint) {
    return jarheat::text::DecimalSymbolFrom(*environment.RegionalDecimalPoint);
  }
  const std::string* name = nullptr;
  for (const std::string* candidate :
       {&environment.LcAll, &environment.LcNumeric, &environment.Lang}) {
    if (!candidate->empty()) {
      name = candidate;
      break;
    }
  }
  if (name == nullptr) {
    return ".";
  }
#if defined(_WIN32)
  // Windows loads no locale by such a name: its regional settings stand for
  // it, and FromProcess reads them.
  return ".";
#else
  // A locale object of its own: the process locale stays "C".
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name->c_str(), nullptr);
  if (numeric == nullptr) {
    return ".";
  }
  const char* const point = nl_langinfo_l(RADIXCHAR, numeric);
  std::string symbol = jarheat::text::DecimalSymbolFrom(point == nullptr ? "" : point);
  freelocale(numeric);
  return symbol;
#endif
}

}  // namespace jarheat::cli
