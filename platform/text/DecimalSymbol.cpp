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

std::string DecimalSymbolFrom(std::string_view localeDecimalPoint) {
  const std::size_t start = localeDecimalPoint.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return ".";
  }
  const std::string_view rest = localeDecimalPoint.substr(start);
  const std::size_t length = Utf8SequenceLength(rest);
  if (length == 0) {
    return ".";
  }
  return std::string(rest.substr(0, length));
}

std::string UsableDecimalSymbolFrom(std::string_view localeDecimalPoint) {
  std::string symbol = DecimalSymbolFrom(localeDecimalPoint);
  if (symbol.size() == 1) {
    const char c = symbol[0];
    const bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ' ||
                         (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E';
    return refused ? "." : symbol;
  }
  // C1 control characters (U+0080 to U+009F) and the no-break space U+00A0.
  if (symbol.size() == 2 && symbol[0] == '\xC2' &&
      static_cast<unsigned char>(symbol[1]) <= 0xA0) {
    return ".";
  }
  return symbol;
}

#if defined(_WIN32)
std::string UserRegionalDecimalPoint() {
  // The setting may hold up to three characters, and the terminating zero.
  wchar_t buffer[16] = {};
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
