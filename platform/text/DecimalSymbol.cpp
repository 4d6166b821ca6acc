#include "platform/text/DecimalSymbol.h"

#include <cstddef>

#include "platform/text/Utf8.h"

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

const std::string& CurrentDecimalSymbol() noexcept { return Current(); }

void SetCurrentDecimalSymbol(std::string_view localeDecimalPoint) {
  Current() = DecimalSymbolFrom(localeDecimalPoint);
}

}  // namespace jarheat::text
