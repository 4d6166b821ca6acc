#pragma once

// A slow, independent rendering of the number-text rules, for comparison
// with the real formatters on many values. It works from the exact decimal
// expansion that glibc's printf produces, and does every rounding on
// decimal digit strings.

#include <string>

namespace reference {

std::string General(double value, int precision, const std::string& decimalSymbol);
std::string Fixed(double value, int decimals, const std::string& decimalSymbol);

}  // namespace reference
