// The direct JSON writer against the JSON library it replaced for output:
// byte for byte the same text for the same values, so that no line a
// script reads changes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/JsonWriter.h"

namespace {

using jarheat::cli::AppendJsonReal;
using jarheat::cli::AppendJsonString;

std::string Library(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Real(double value) {
  std::string out;
  AppendJsonReal(out, value);
  return out;
}

std::string Text(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(JsonWriter, RealsAsTheLibraryWritesThem) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double cases[] = {
      0.0, -0.0, 1.0, -1.0, 23.0, 100.0, 109.472, 1.0142999999999998, 0.1, 1e-4, 9.9999e-5, 1e-5,
      123456789012345.0, 999999999999999.0, 1e15, 1e16, -1e15, 1e300, 5e-324,
      2.2250738585072014e-308, std::numeric_limits<double>::max(), 0.30000000000000004,
      7023415.7248764085, 3.1322315702267408e16, 131.05839258870043,
      // The library's digits are not the shortest here
      // (std::to_chars writes 6448.093017272005 and so on).
      0x1.93017cffadd3ap+12, 0x1.5cf0e5bba6dbep-8, 0x1.fd6757873977ap+49, -0x1.d12256bba8a3p-924};
  for (const double value : cases) {
    EXPECT_EQ(Real(value), Library(value)) << value;
  }
  // JSON has no word for these: null, as the library writes.
  EXPECT_EQ(Real(kInf), "null");
  EXPECT_EQ(Real(-kInf), "null");
  EXPECT_EQ(Real(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(Library(kInf), "null");

  // Any bit pattern, and values of the calculation's size.
  std::mt19937_64 random(7);
  for (int i = 0; i < 50000; ++i) {
    const double any = std::bit_cast<double>(random());
    const double near = std::ldexp(static_cast<double>(random() >> 11), -53) *
                        std::pow(10.0, static_cast<int>(random() % 8) - 2);
    for (const double value : {any, near, std::round(near * 1000.0)}) {
      if (std::isfinite(value)) {
        ASSERT_EQ(Real(value), Library(value)) << std::bit_cast<std::uint64_t>(value);
      }
    }
  }
}

TEST(JsonWriter, TextsAsTheLibraryWritesThem) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "",
      "plain",
      "Эффективность 1,01 °C",
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t"s,
      "nul \0 and \x01 \x1f \x7f"s,
      "\xEF\xBB\xBF mark",
      // Not UTF-8: a stray continuation byte, a lead byte alone, cut
      // sequences in the middle and at the end, overlong forms, a surrogate,
      // beyond U+10FFFF, bytes that are never UTF-8.
      "\x80",
      "a\xC3",
      "\xC3(",
      "\xE2\x82(x",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xF0\x9F\x98\x80 smile",
      "\xC0\xAF",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF5\x80",
      "\xFF\xFE",
      "\xE0\xA0",
      "\xF0\x90\x80",
      "ok\xD9\xAB\xC2",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(Text(text), Library(text)) << testing::PrintToString(text);
  }
  // Random bytes, weighted towards UTF-8 lead and continuation bytes.
  std::mt19937_64 random(11);
  const unsigned char pieces[] = {'a',  '"',  '\\', 0x00, 0x1F, 0x7F, 0x80, 0xBF, 0xC2, 0xDF,
                                  0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t length = random() % 12;
    for (std::size_t j = 0; j < length; ++j) {
      text += static_cast<char>(pieces[random() % std::size(pieces)]);
    }
    ASSERT_EQ(Text(text), Library(text)) << testing::PrintToString(text);
  }
}

}  // namespace
