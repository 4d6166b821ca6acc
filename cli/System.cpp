/*
 * Compiles one of two sets of the same three functions: Windows asks the console and regional
 * settings, other systems ask the terminal and named locales.
 */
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

TStdoutKind StdoutKind() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  TStdoutKind kind;
  kind.Terminal = GetConsoleMode(out, &mode) != 0;
  // The mode is changed only on a console not yet interpreting sequences, keeping its other bits;
  // whether that call succeeds is the answer.
  kind.TakesColour =
      kind.Terminal && ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
  return kind;
}

std::optional<std::string> RegionalDecimalPoint() {
  return jarheat::text::UserRegionalDecimalPoint();
}

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& /*name*/) {
  return std::nullopt;
}

#else

TStdoutKind StdoutKind() {
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  return {terminal, terminal};
}

std::optional<std::string> RegionalDecimalPoint() { return std::nullopt; }

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& name) {
  // With a null base, the categories outside the mask come from the "C" locale.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
  if (numeric == nullptr) {
    return std::nullopt;
  }
  const char* const point = nl_langinfo_l(RADIXCHAR, numeric);
  // Copied before freelocale, because the returned text may belong to the locale object.
  std::string text = point == nullptr ? "" : point;
  freelocale(numeric);
  return text;
}

#endif

}  // namespace jarheat::cli::system
