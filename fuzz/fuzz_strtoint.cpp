// The strict integer conversion accepts a text exactly when it fits the
// grammar, returns the number the digits spell, and refuses everything
// else with the quoted message.
#include "platform/text/StrToInt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

const std::regex& Grammar() {
  static const std::regex grammar(
      R"(^[ \t]*([+-]?)(\$[0-9A-Fa-f]+|[xX][0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|%[01]+|&[0-7]+|[0-9]+)$)");
  return grammar;
}

// The number a matched digit group spells, or nothing beyond 64 bits.
bool Spell(const std::string& group, std::int64_t& out) {
  std::string digits = group;
  int base = 10;
  if (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X') {
    base = 16;
    digits.erase(0, 1);
  } else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.erase(0, 2);
  } else if (digits[0] == '%') {
    base = 2;
    digits.erase(0, 1);
  } else if (digits[0] == '&') {
    base = 8;
    digits.erase(0, 1);
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    out = 0;
    return true;
  }
  digits.erase(0, first);
  if (digits.size() > 40) {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, base);
  if (errno != 0 || value > (1ull << 40)) {
    return false;
  }
  out = static_cast<std::int64_t>(value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto result = jarheat::text::TryStrToInt(text);

  bool expected = false;
  std::int64_t value = 0;
  if (text.size() <= jarheat::text::kMaxIntegerTextLength) {
    std::smatch match;
    if (std::regex_match(text, match, Grammar()) && Spell(match[2].str(), value)) {
      if (match[1].str() == "-") {
        value = -value;
      }
      expected = value >= INT32_MIN && value <= INT32_MAX;
    }
  }
  if (result.has_value() != expected || (expected && *result != value)) {
    std::abort();
  }

  if (!expected) {
    try {
      (void)jarheat::text::StrToInt(text);
      std::abort();
    } catch (const jarheat::text::EConvertError& e) {
      // what() ends at the first NUL byte of the message.
      const std::string message = "\"" + text + "\" is an invalid integer";
      if (std::string_view(e.what()) != std::string_view(message.c_str())) {
        std::abort();
      }
    }
  }
  return 0;
}
