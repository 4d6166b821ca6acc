#include "platform/text/DecimalSymbol.h"

#include <cstddef>

namespace jarheat::text {
namespace {

// Length of the UTF-8 sequence that starts at text[0], or 0 when the bytes
// there are not a well-formed sequence.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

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
