/*
 * Checks how a locale's decimal text is reduced to one usable symbol, which symbols count as
 * usable, and that the process-wide setting goes through the same reduction. Full stop is the
 * fallback in all three places where a text yields nothing usable: empty, malformed or ambiguous
 * in a number.
 */
#include "platform/text/DecimalSymbol.h"

#include <gtest/gtest.h>

namespace {

using jarheat::text::CurrentDecimalSymbol;
using jarheat::text::DecimalSymbolFrom;
using jarheat::text::SetCurrentDecimalSymbol;

// Only leading spaces are skipped, and the first character after them decides alone. So " ," gives
// ",", but "E," gives the fallback: the search does not go on to the comma. A tab is not skipped
// either, so "\t," also falls back.
TEST(DecimalSymbol, FirstCharacterThatIsNotASpace) {
  const std::pair<std::string, std::string> cases[] = {
      {".", "."},
      {",", ","},
      {" ,", ","},
      {"  ,.", ","},
      {".,", "."},
      {"", "."},
      {"   ", "."},
      {"\xD9\xAB", "\xD9\xAB"},  // one two-byte character
      {" \xD9\xAB!", "\xD9\xAB"},
      {"\xFF", "."},  // not UTF-8: nothing readable
      {"\xD9", "."},  // cut-off sequence
      // A symbol that would make numbers unreadable.
      {"5", "."},
      {" -", "."},
      {"+", "."},
      {"e", "."},
      {"E,", "."},
      {"\t,", "."},
      {"\x7f", "."},
      {"\xC2\x9B", "."},         // C1 CSI
      {"\xC2\xA0", "."},         // no-break space
      {"\xC2\xB7", "\xC2\xB7"},  // middle dot: usable
      {"/", "/"},
  };
  for (const auto& [locale, symbol] : cases) {
    EXPECT_EQ(DecimalSymbolFrom(locale), symbol) << '"' << locale << '"';
  }
}

// Unlike DecimalSymbolFrom(), this takes the text as it is: a leading space or a second character
// makes it unusable.
TEST(DecimalSymbol, UsableIsOneCharacterThatCannotBePartOfANumber) {
  const std::pair<std::string, bool> cases[] = {
      {".", true},     {",", true},         {"\xD9\xAB", true},  {"\xC2\xA1", true},
      {"", false},     {",,", false},       {"\xFF", false},     {"\xD9", false},
      {"0", false},    {"9", false},        {"-", false},        {"+", false},
      {"e", false},    {"E", false},        {" ", false},        {"\x1b", false},
      {"\x7f", false}, {"\xC2\x80", false}, {"\xC2\xA0", false}, {"\xD9\xAB.", false},
  };
  for (const auto& [symbol, usable] : cases) {
    EXPECT_EQ(jarheat::text::UsableDecimalSymbol(symbol), usable) << '"' << symbol << '"';
  }
}

// The first check holds only while nothing earlier in the process has changed the setting; the
// last call puts the full stop back for later tests.
TEST(DecimalSymbol, ProcessWideSettingStartsAsFullStop) {
  EXPECT_EQ(CurrentDecimalSymbol(), ".");
  SetCurrentDecimalSymbol(" ,");
  EXPECT_EQ(CurrentDecimalSymbol(), ",");
  SetCurrentDecimalSymbol("");
  EXPECT_EQ(CurrentDecimalSymbol(), ".");
}

}  // namespace
