#include "platform/text/DecimalSymbol.h"

#include <gtest/gtest.h>

namespace {

using jarheat::text::CurrentDecimalSymbol;
using jarheat::text::DecimalSymbolFrom;
using jarheat::text::SetCurrentDecimalSymbol;

TEST(DecimalSymbol, FirstCharacterThatIsNotASpace) {
  const std::pair<std::string, std::string> cases[] = {
      {".", "."},
      {",", ","},
      {" ,", ","},
      {"  ,.", ","},
      {".,", "."},
      {"", "."},
      {"   ", "."},
      {"\xD9\xAB", "\xD9\xAB"},    // one two-byte character
      {" \xD9\xAB!", "\xD9\xAB"},
      {"\xFF", "."},               // not UTF-8: nothing readable
      {"\xD9", "."},               // cut-off sequence
  };
  for (const auto& [locale, symbol] : cases) {
    EXPECT_EQ(DecimalSymbolFrom(locale), symbol) << '"' << locale << '"';
  }
}

TEST(DecimalSymbol, ProcessWideSettingStartsAsFullStop) {
  EXPECT_EQ(CurrentDecimalSymbol(), ".");
  SetCurrentDecimalSymbol(" ,");
  EXPECT_EQ(CurrentDecimalSymbol(), ",");
  SetCurrentDecimalSymbol("");
  EXPECT_EQ(CurrentDecimalSymbol(), ".");
}

}  // namespace
