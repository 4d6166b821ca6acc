/*
 * Pins down which texts convert to a 32-bit integer, which are refused, and how the error is
 * worded. The accepted and refused tables go through both TryStrToInt, which reports failure as an
 * empty optional, and StrToInt, which throws EConvertError, so the two must agree on every row.
 * The message table uses StrToInt alone.
 */
#include "platform/text/StrToInt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using jarheat::text::EConvertError;
using jarheat::text::StrToInt;
using jarheat::text::TryStrToInt;

struct Accepted {
  std::string text;
  std::int32_t value;
};

TEST(StrToInt, AcceptsTheGrammar) {
  // Prefixes choose the base: "$78" is 7*16+8, "&170" is 64+56 and "%1111000" is 64+32+16+8, all
  // 120. The sign comes before the prefix and counts in the range check, so "-$80000000" fits
  // while "$80000000" is refused below.
  const Accepted cases[] = {
      {"120", 120},
      {"   120", 120},
      {"\t120", 120},
      {" \t \t120", 120},
      {"+120", 120},
      {"0120", 120},
      {"000000", 0},
      {"-0", 0},
      {"-120", -120},
      {"$78", 120},
      {"x78", 120},
      {"X78", 120},
      {"0x78", 120},
      {"0X78", 120},
      {"$ff", 255},
      {"$FF", 255},
      {"0xaBc", 2748},
      {"%1111000", 120},
      {"&170", 120},
      {"-$78", -120},
      {"+%1", 1},
      {"  -&7", -7},
      {"%0", 0},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", -2147483647 - 1},
      {"%" + std::string(31, '1'), 2147483647},
      {std::string(252, ' ') + "120", 120},  // 255 characters
      {"0000000000000000000000000000120", 120},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TryStrToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(StrToInt, RefusesEverythingElse) {
  // Blanks and tabs may only lead. The length limit covers the whole text: 253 blanks plus three
  // digits make 256 characters and fail. The row with an embedded zero passes its length, because
  // a plain literal would end at the zero and become the valid "12".
  const std::string cases[] = {
      "",
      " ",
      "\t",
      "120 ",
      "120\t",
      " 120 ",
      "12.0",
      "12,0",
      "1e2",
      "1E2",
      "-",
      "+",
      "--1",
      "+-1",
      "- 1",
      "abc",
      "12a",
      "$",
      "x",
      "0x",
      "%",
      "&",
      "$-1",
      "0x-1",
      "%12",
      "&8",
      "$g",
      "0xG",
      "1_000",
      "1 000",
      "\n120",
      "120\n",
      "\v120",
      "\xC2\xA0"
      "120",                                   // no-break space
      "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90",  // full-width digits
      std::string("12\0", 3),
      "2147483648",
      "-2147483649",
      "$80000000",
      "4294967296",
      "99999999999999999999999",
      "%" + std::string(32, '1'),
      std::string(253, ' ') + "120",  // 256 characters
      std::string(300, '0') + "1",
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(TryStrToInt(text).has_value()) << '"' << text << '"';
    EXPECT_THROW(StrToInt(text), EConvertError) << '"' << text << '"';
  }
}

TEST(StrToInt, MessageQuotesTheTextExactly) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "\"abc\" is an invalid integer"},
      {"120 ", "\"120 \" is an invalid integer"},
      {"", "\"\" is an invalid integer"},
      {" \t1,5", "\" \t1,5\" is an invalid integer"},
      {"\xD1\x81\xD1\x82\xD0\xBE", "\"\xD1\x81\xD1\x82\xD0\xBE\" is an invalid integer"},  // "сто"
      {"2147483648", "\"2147483648\" is an invalid integer"},
  };
  for (const auto& [text, message] : cases) {
    try {
      StrToInt(text);
      // Reached only if the call returned, so silent acceptance fails the test too.
      ADD_FAILURE() << "accepted " << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // The whole text, however long.
  const std::string longText(1000, '7');
  // A text far over the length limit must still be quoted uncut.
  try {
    StrToInt(longText);
    ADD_FAILURE() << "accepted a 1000-digit text";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.what(), '"' + longText + "\" is an invalid integer");
  }
}

}  // namespace
