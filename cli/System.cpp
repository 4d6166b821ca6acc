#include "cli/System.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/text/DecimalSymbol.h"
#else
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace jarheat::cli::system {

#if defined(_WIN32)

bool StdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::optional<std::string> RegionalDecimalPoint() {
  return jarheat::text::UserRegionalDecimalPoint();
}

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& /*name*/) {
  return std::nullopt;
}

#else

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<std::string> RegionalDecimalPoint() { return std::nullopt; }

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& name) {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
  if (numeric == nullptr) {
    return std::nullopt;
  }
  const char* const point = nl_langinfo_l(RADIXCHAR, numeric);
  std::string text = point == nullptr ? "" : point;
  freelocale(numeric);
  return text;
}

#endif

}  // namespace jarheat::cli::system
