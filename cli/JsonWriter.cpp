#include "cli/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace jarheat::cli {

namespace {

// The length of the longest start of `text` that can begin a well-formed
// UTF-8 sequence (the whole sequence when it is complete), and whether it is
// complete. A lead byte that can begin nothing gives a length of 1 and
// false.
struct TUtf8Prefix {
  std::size_t Length = 0;
  bool Complete = false;
};

TUtf8Prefix Utf8Prefix(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t need = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  std::size_t length = 1;
  while (length <= need && length < text.size()) {
    const auto byte = static_cast<unsigned char>(text[length]);
    const bool fits = length == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
    if (!fits) {
      break;
    }
    ++length;
  }
  return {length, length == need + 1};
}

// The shortest text that reads back as a positive finite double
// (std::to_chars): Digits × 10^Exponent, Count digits, no trailing zero.
struct TShortest {
  std::uint64_t Digits = 0;
  int Exponent = 0;
  int Count = 0;
  char Text[20] = {};  // the digits
};

TShortest Shortest(double magnitude) {
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  TShortest shortest;
  const char* c = buffer;
  for (; c < result.ptr && *c != 'e'; ++c) {
    if (*c != '.') {
      shortest.Text[shortest.Count++] = *c;
      shortest.Digits = shortest.Digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
  }
  int exponent = 0;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), result.ptr, exponent);
  shortest.Exponent = exponent - (shortest.Count - 1);
  return shortest;
}

__extension__ using UInt128 = unsigned __int128;

// Whether `offset`, the text minus the value, lies inside the interval of
// the texts that read back as the value (`below` under it, `above` over it)
// by more than `margin`, and the texts of as many digits next to it
// (`spacing` away) are either outside or farther from the value by more
// than twice `margin`. All in one unit.
template <typename T>
bool SafelyNearest(T offset, T above, T below, T spacing, T margin) {
  if (!(offset > -below + margin && offset < above - margin)) {
    return false;
  }
  for (const T other : {offset + spacing, offset - spacing}) {
    const bool maybeInside = other < above + margin && other > -below - margin;
    const T nearer = (other < 0 ? -other : other) - (offset < 0 ? -offset : offset);
    if (maybeInside && !(nearer > 2 * margin)) {
      return false;
    }
  }
  return true;
}

// 10^0 to 10^27, each exact in a long double of 64 digits.
constexpr std::array<long double, 28> kPowersOfTen = [] {
  std::array<long double, 28> powers{};
  long double power = 1;
  for (long double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Whether the JSON library writes the digits of `shortest` for `magnitude`.
// It makes its digits with Grisu2: the shortest within the interval of the
// texts that read back as the double, narrowed by at most 2^-62 of the value
// at either end for its own rounding, and of those the one nearest to the
// value. std::to_chars gives the shortest in the whole interval, nearest to
// the value. The two agree unless the text lies within that narrowing of an
// end, or another text of as many digits lies about as near: both are
// checked here with a margin of 2^-60 of the value. The offsets are
// reckoned in a long double of 64 digits when the text's exponent allows
// (an error of 2^-64 of the value), else on the value's 21 leading digits.
// About one double in fifty fails a check and is left to the library.
bool LibraryWritesShortest(double magnitude, const TShortest& shortest) {
  // Far ends (a neighbour outside the normal range) and powers of ten (whose
  // neighbours of as many digits have another exponent): the library.
  if (!(magnitude >= 1e-300 && magnitude <= 1e300) || shortest.Digits == 1) {
    return false;
  }
  const double next = std::nextafter(magnitude, HUGE_VAL);
  const double previous = std::nextafter(magnitude, 0.0);
  const int exponent = shortest.Exponent;
  if constexpr (std::numeric_limits<long double>::digits >= 64) {
    if (exponent >= -27 && exponent <= 27) {
      const long double power = kPowersOfTen[static_cast<std::size_t>(std::abs(exponent))];
      const auto digits = static_cast<long double>(shortest.Digits);
      const long double text = exponent >= 0 ? digits * power : digits / power;
      const long double value = magnitude;
      // Exact: the two lie within a factor of two of each other.
      const long double offset = text - value;
      return SafelyNearest<long double>(offset, (next - value) / 2, (value - previous) / 2,
                                        exponent >= 0 ? power : 1 / power, value * 0x1p-60L);
    }
  }
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 20);
  UInt128 value = 0;  // the 21 leading digits, in units of 10^(leading - 20)
  const char* c = buffer;
  for (; c < result.ptr && *c != 'e'; ++c) {
    if (*c != '.') {
      value = value * 10 + static_cast<unsigned>(*c - '0');
    }
  }
  int leading = 0;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), result.ptr, leading);
  const int shift = exponent - (leading - 20);
  if (shift < 0 || shift > 21) {
    return false;
  }
  UInt128 step = 1;  // one unit of the text's last digit
  for (int i = 0; i < shift; ++i) {
    step *= 10;
  }
  const UInt128 text = static_cast<UInt128>(shortest.Digits) * step;
  // In units, as doubles: an error of a unit or so against a margin of
  // about 100 units.
  const double offset =
      text >= value ? static_cast<double>(text - value) : -static_cast<double>(value - text);
  // (Half-widths relative to the value first: the units per unit of value
  // can pass the largest double.)
  const double units = static_cast<double>(value);
  return SafelyNearest<double>(offset, (next - magnitude) / magnitude / 2 * units,
                               (magnitude - previous) / magnitude / 2 * units,
                               static_cast<double>(step), 0x1p-60 * units);
}

// The digits in the library's layout: as a decimal between 10^-5 and 10^15
// ("0.0001", "123.45", "100000000000000.0"), else in exponent form with at
// least two exponent digits ("1e+16", "1.5e-05").
char* WriteInLibraryLayout(char* at, const TShortest& shortest) {
  const int k = shortest.Count;
  const int n = k + shortest.Exponent;  // the place of the decimal point
  const auto put = [&at](const char* from, int count) {
    std::memcpy(at, from, static_cast<std::size_t>(count));
    at += count;
  };
  if (k <= n && n <= 15) {
    put(shortest.Text, k);
    std::memset(at, '0', static_cast<std::size_t>(n - k));
    at += n - k;
    put(".0", 2);
  } else if (0 < n && n <= 15) {
    put(shortest.Text, n);
    *at++ = '.';
    put(shortest.Text + n, k - n);
  } else if (-4 < n && n <= 0) {
    put("0.", 2);
    std::memset(at, '0', static_cast<std::size_t>(-n));
    at += -n;
    put(shortest.Text, k);
  } else {
    *at++ = shortest.Text[0];
    if (k > 1) {
      *at++ = '.';
      put(shortest.Text + 1, k - 1);
    }
    *at++ = 'e';
    int e = n - 1;
    *at++ = e < 0 ? '-' : '+';
    e = e < 0 ? -e : e;
    if (e < 10) {
      *at++ = '0';
    }
    at = std::to_chars(at, at + 3, e).ptr;
  }
  return at;
}

}  // namespace

char* WriteJsonString(char* at, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto put = [&at](std::string_view piece) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  };
  *at++ = '"';
  while (!text.empty()) {
    // Runs of characters that need no escape, well-formed multi-byte ones
    // included, go in one piece.
    std::size_t plain = 0;
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      if (c >= 0x80) {
        const TUtf8Prefix prefix = Utf8Prefix(text.substr(plain));
        if (!prefix.Complete) {
          break;
        }
        plain += prefix.Length;
        continue;
      }
      if (c < 0x20 || c == '"' || c == '\\') {
        break;
      }
      ++plain;
    }
    put(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte >= 0x80) {
      // A broken sequence becomes one U+FFFD for as much of it as could
      // begin a character, and the byte that broke it is read afresh.
      const TUtf8Prefix prefix = Utf8Prefix(text);
      put(prefix.Complete ? text.substr(0, prefix.Length) : "\xEF\xBF\xBD");
      text.remove_prefix(prefix.Length);
      continue;
    }
    text.remove_prefix(1);
    switch (byte) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\b':
        put("\\b");
        break;
      case '\f':
        put("\\f");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      default:
        put("\\u00");
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0x0F];
    }
  }
  *at++ = '"';
  return at;
}

char* WriteJsonReal(char* at, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(at, "null", 4);
    return at + 4;
  }
  // A whole number below 10^15 is its digits and ".0" in the library's
  // layout as well; most curve points are such, and this is much quicker.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    if (std::signbit(value) && value == 0.0) {
      *at++ = '-';
    }
    at = WriteJsonInt(at, static_cast<std::int64_t>(value));
    std::memcpy(at, ".0", 2);
    return at + 2;
  }
  // The JSON library's own text, so that every number reads as it did when
  // the library wrote whole objects: std::to_chars where its digits are
  // provably the library's, which is nearly always, else the library itself
  // through its public interface (which allocates, so not for every number).
  const TShortest shortest = Shortest(std::fabs(value));
  if (LibraryWritesShortest(std::fabs(value), shortest)) {
    if (std::signbit(value)) {
      *at++ = '-';
    }
    return WriteInLibraryLayout(at, shortest);
  }
  const std::string text = nlohmann::json(value).dump();
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* WriteJsonInt(char* at, std::int64_t value) {
  return std::to_chars(at, at + kMaxJsonIntChars, value).ptr;
}

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t old = out.size();
  out.resize(old + JsonStringBound(text));
  char* const end = WriteJsonString(out.data() + old, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendJsonReal(std::string& out, double value) {
  char buffer[kMaxJsonRealChars];
  out.append(buffer, static_cast<std::size_t>(WriteJsonReal(buffer, value) - buffer));
}

void AppendJsonInt(std::string& out, std::int64_t value) {
  char buffer[kMaxJsonIntChars];
  out.append(buffer, static_cast<std::size_t>(WriteJsonInt(buffer, value) - buffer));
}

void TJsonWriter::BeforeValue() {
  if (NeedComma_) {
    Out_ += ',';
  }
  NeedComma_ = true;
}

TJsonWriter& TJsonWriter::BeginObject() {
  BeforeValue();
  Out_ += '{';
  NeedComma_ = false;
  return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
  Out_ += '}';
  NeedComma_ = true;
  return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
  BeforeValue();
  Out_ += '[';
  NeedComma_ = false;
  return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
  Out_ += ']';
  NeedComma_ = true;
  return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  BeforeValue();
  Out_ += '"';
  Out_ += key;
  Out_ += "\":";
  NeedComma_ = false;
  return *this;
}

TJsonWriter& TJsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendJsonString(Out_, text);
  return *this;
}

TJsonWriter& TJsonWriter::Real(double value) {
  BeforeValue();
  AppendJsonReal(Out_, value);
  return *this;
}

TJsonWriter& TJsonWriter::Int(std::int64_t value) {
  BeforeValue();
  AppendJsonInt(Out_, value);
  return *this;
}

TJsonWriter& TJsonWriter::Null() {
  BeforeValue();
  Out_ += "null";
  return *this;
}

TJsonWriter& TJsonWriter::Bool(bool value) {
  BeforeValue();
  Out_ += value ? "true" : "false";
  return *this;
}

}  // namespace jarheat::cli
