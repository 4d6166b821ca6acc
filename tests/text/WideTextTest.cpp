// The UTF-8 and UTF-16 conversions at the border of the Windows interfaces.
#include "platform/text/WideText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using jarheat::text::Utf8FromWide;
using jarheat::text::WideFromUtf8;

TEST(WideText, BothWaysForWellFormedText) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""},
      {"jars.toml", L"jars.toml"},
      {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xBD.csv",
       L"\u043F\u0440\u043E\u0433\u043E\u043D.csv"},
      {"120\xC2\xB0"
       "C",
       L"120\u00B0C"},              // two bytes, one unit
      {"\xE2\x80\x93", L"\u2013"},  // three bytes, one unit
      {"a\xF0\x9F\xA5\xAB"
       "b",
       std::wstring{L'a', wchar_t(0xD83E), wchar_t(0xDD6B), L'b'}},  // a pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},            // a zero inside is kept
  };
  for (const auto& [utf8, wide] : cases) {
    EXPECT_EQ(WideFromUtf8(utf8), wide) << utf8;
    EXPECT_EQ(Utf8FromWide(wide), utf8) << utf8;
  }
}

TEST(WideText, BrokenTextBecomesReplacementCharacters) {
  const std::pair<std::string, std::wstring> fromUtf8[] = {
      {"\xFF", L"\uFFFD"},
      {"a\xD0", L"a\uFFFD"},          // cut-off sequence at the end
      {"\xC0\xAF", L"\uFFFD\uFFFD"},  // overlong form of "/"
  };
  for (const auto& [utf8, wide] : fromUtf8) {
    EXPECT_EQ(WideFromUtf8(utf8), wide) << utf8;
  }
  const std::pair<std::wstring, std::string> fromWide[] = {
      {std::wstring{wchar_t(0xD83E)}, "\xEF\xBF\xBD"},         // high half alone
      {std::wstring{L'x', wchar_t(0xDD6B)}, "x\xEF\xBF\xBD"},  // low half alone
  };
  for (const auto& [wide, utf8] : fromWide) {
    EXPECT_EQ(Utf8FromWide(wide), utf8);
  }
}

}  // namespace
