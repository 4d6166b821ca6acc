#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using jarheat::text::TryParseReal;

struct ParseCase {
  const char* text;
  const char* symbol;
  bool ok;
  double value;
};

TEST(TryParseReal, Table) {
  const ParseCase cases[] = {
      {"60", ".", true, 60},
      {"700", ".", true, 700},
      {"-5", ".", true, -5},
      {"+7", ".", true, 7},
      {"12.5", ".", true, 12.5},
      {"12,5", ",", true, 12.5},
      {",5", ",", true, 0.5},
      {"5,", ",", true, 5},
      {" 12 ", ".", true, 12},
      {"1e3", ".", true, 1000},
      {"2,5E-1", ",", true, 0.25},
      {"0003", ".", true, 3},
      {"1\xD9\xAB"
       "5",
       "\xD9\xAB", true, 1.5},  // a two-byte decimal symbol
      {"12.5", ",", false, 0},  // only the given symbol separates decimals
      {"12,5", ".", false, 0},
      {"", ".", false, 0},
      {" ", ".", false, 0},
      {"-", ".", false, 0},
      {"+", ".", false, 0},
      {",", ",", false, 0},
      {"abc", ".", false, 0},
      {"12abc", ".", false, 0},
      {"1e", ".", false, 0},
      {"1e+", ".", false, 0},
      {"e5", ".", false, 0},
      {"1,2,3", ",", false, 0},
      {"--1", ".", false, 0},
      {"1 2", ".", false, 0},
      {"1e400", ".", false, 0},
      {"\t12", ".", false, 0},
  };
  for (const auto& c : cases) {
    double value = -42.0;
    EXPECT_EQ(TryParseReal(c.text, c.symbol, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -42.0) << '"' << c.text << '"';
  }
}

// The texts TryParseReal refuses only for their size are told apart from
// those that are no number at all.
TEST(IsRealOutOfRange, Table) {
  const struct {
    const char* text;
    const char* symbol;
    bool outOfRange;
  } cases[] = {
      {"1e400", ".", true},    {"-1E400", ".", true},    {" +1e309 ", ".", true},
      {"1,5e400", ",", true},  {"1e-400", ".", true},    {"1e308", ".", false},
      {"4e-320", ".", false},  // below the normal range, still a double
      {"0e999", ".", false},   {"0,0e-999", ",", false}, {"60", ".", false},
      {"1.5e400", ",", false},  // not of the form: "." is not the symbol
      {"1e400x", ".", false},  {"e400", ".", false},     {"", ".", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jarheat::text::IsRealOutOfRange(c.text, c.symbol), c.outOfRange)
        << '"' << c.text << '"';
    double value = 0.0;
    if (c.outOfRange) {
      EXPECT_FALSE(TryParseReal(c.text, c.symbol, value)) << '"' << c.text << '"';
    }
  }
}

}  // namespace
