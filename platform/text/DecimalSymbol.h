#pragma once

#include <string>
#include <string_view>

namespace jarheat::text {

// The decimal symbol is one character, kept as its UTF-8 bytes.

// A symbol that keeps numbers readable: one character (well-formed UTF-8)
// other than a digit, a sign, "e" or "E", a space (the no-break space too)
// or a control character (C0, DEL or C1).
bool UsableDecimalSymbol(std::string_view symbol);

// The symbol a locale's decimal-point text stands for: its first character
// that is not a space, or "." when there is none or that character is not
// UsableDecimalSymbol.
std::string DecimalSymbolFrom(std::string_view localeDecimalPoint);

#if defined(_WIN32)
// The decimal-point text of the user's Windows regional settings, as
// UTF-8: the user's sDecimal as the regional settings store it, read
// afresh each time, or else LOCALE_SDECIMAL of the user's default locale;
// empty when neither can be read.
std::string UserRegionalDecimalPoint();
#endif

// The process-wide symbol that the computed texts of the program use.
// It starts as "." and is set by the program's front end (the window from the
// user's regional settings, the command-line tool from its option or the
// locale). Formatters never read it themselves: callers pass it on.
// GUI-thread (main-thread) only.
const std::string& CurrentDecimalSymbol() noexcept;

// Sets the process-wide symbol from any decimal-point text, with the same rule
// as DecimalSymbolFrom.
void SetCurrentDecimalSymbol(std::string_view localeDecimalPoint);

}  // namespace jarheat::text
