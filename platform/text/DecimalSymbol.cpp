#include "platform/text/DecimalSymbol.h"

#include <cstddef>

#include "platform/text/Utf8.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/text/WideText.h"
#endif

namespace jarheat::text {
namespace {

std::string& Current() {
  static std::string symbol = ".";
  return symbol;
}

}  // namespace

bool UsableDecimalSymbol(std::string_view symbol) {
  if (symbol.empty() || Utf8SequenceLength(symbol) != symbol.size()) {
    return false;
  }
  if (IsControlCharacter(symbol) || symbol == " " || symbol == "\xC2\xA0") {
    return false;  // nothing to see, or a space that looks like none
  }
  return symbol.size() > 1 ||
         std::string_view("-+eE0123456789").find(symbol[0]) == std::string_view::npos;
}

std::string DecimalSymbolFrom(std::string_view localeDecimalPoint) {
  const std::size_t start = localeDecimalPoint.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return ".";
  }
  const std::string_view rest = localeDecimalPoint.substr(start);
  const std::string_view symbol = rest.substr(0, Utf8SequenceLength(rest));
  // A symbol that would make numbers unreadable is not used.
  return UsableDecimalSymbol(symbol) ? std::string(symbol) : std::string(".");
}

#if defined(_WIN32)
std::string UserRegionalDecimalPoint() {
  // The setting may hold up to three characters, and the terminating zero.
  wchar_t buffer[16] = {};
  // The regional settings keep the user's choice here. A process's copy of
  // the settings, which GetLocaleInfoEx answers from, is not brought up to
  // date everywhere when another program changes them (wine keeps the
  // value it read first), while a change must show in a running window.
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ,
                   nullptr, buffer, &bytes) == ERROR_SUCCESS &&
      bytes > sizeof(wchar_t)) {
    return Utf8FromWide(std::wstring_view(buffer));
  }
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16);
  if (length <= 1) {
    return {};
  }
  return Utf8FromWide(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}
#endif

const std::string& CurrentDecimalSymbol() noexcept { return Current(); }

void SetCurrentDecimalSymbol(std::string_view localeDecimalPoint) {
  Current() = DecimalSymbolFrom(localeDecimalPoint);
}

}  // namespace jarheat::text
