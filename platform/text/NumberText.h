#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jarheat::text {

// Plain decimal digits with a leading "-" when negative.
std::string FormatInt(std::int64_t value);

// The general form of a real with at most `precision` significant digits
// (1 to 17): the value's digits are first rounded to 17 significant digits
// (ties to even), then to `precision` (a first dropped digit of 5 or more
// rounds away from zero). Trailing zeros and a then trailing decimal symbol
// are removed. Plain notation when the decimal exponent of the rounded value
// lies from -5 to precision - 1, otherwise mantissa, "E", "-" only for a
// negative exponent, and the exponent without leading zeros (1E15, 2.5E-7).
// Negative zero is "0"; NaN is "NaN", infinities are "Inf" and "-Inf".
// FormatGeneral(1.0 / 3, 15, ".") == "0.333333333333333".
std::string FormatGeneral(double value, int precision, std::string_view decimalSymbol);

// The fixed-decimal form with exactly `decimals` decimals (0 to 20): the
// value's significant digits (exact when there are at most 17, otherwise
// rounded to 17 with ties to even) are cut after the last shown place and
// rounded up when the first dropped digit is 5 or more, or when the dropped
// tail looks like 4999...98 / 4999...9x (a half lost to binary rounding).
// No exponent, no thousands separator; an all-zero text carries no minus.
// FormatFixed(1.4849999999999992, 2, ".") == "1.49",
// FormatFixed(104.55, 1, ".") == "104.6". NaN and infinities as FormatGeneral.
std::string FormatFixed(double value, int decimals, std::string_view decimalSymbol);

// The shortest text that reads back as exactly `value` (std::to_chars:
// plain or with "e", as is shorter), with `decimalSymbol` in place of ".";
// "0" for either zero. `value` must be finite. For files that are read back
// by programs, where every digit that matters must be kept and no more.
std::string FormatShortest(double value, std::string_view decimalSymbol);

// Reads a real number: optional spaces, an optional sign, digits with at most
// one decimal symbol among or after them (at least one digit in all), an
// optional exponent ("e" or "E", optional sign, digits), optional trailing
// spaces. Returns false and leaves `out` alone for anything else, including
// values beyond the double range.
bool TryParseReal(std::string_view text, std::string_view decimalSymbol, double& out);

// Whether `text` has the form TryParseReal reads but a value it refuses as
// beyond the double range: too large ("1e400") or too small to tell from
// zero ("1e-400"), so that an error can say so instead of "not a number".
bool IsRealOutOfRange(std::string_view text, std::string_view decimalSymbol);

}  // namespace jarheat::text
