/*
 * Checks the UTF-8 helpers and the two functions that make foreign text fit for a message. Lengths
 * are counted in code points, while texts are held in bytes, so the cases mix one- to four-byte
 * characters with broken sequences. Utf8CodePoints refuses broken text outright, whereas prefix
 * cutting, escaping and quoting must still give a result for it.
 */
#include "platform/text/MessageText.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using jarheat::text::EscapeControls;
using jarheat::text::QuoteInput;
using jarheat::text::Utf8CodePoints;

TEST(Utf8, CodePointsOfWellFormedTextOnly) {
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"", 0},
      {"abc", 3},
      {"Банка", 5},
      {"°C", 2},
      {"\xF0\x9F\x8D\x85", 1},  // a four-byte character
      {"\xFF", std::nullopt},
      {"\xC0\xAF", std::nullopt},          // overlong "/"
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
      {"\xD0", std::nullopt},              // cut off
  };
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(Utf8CodePoints(text), count) << text;
  }
}

// The limit is in code points and the result in bytes: two letters of "Банка" take 4 bytes. A
// limit beyond the end gives the whole length, so "abc" with 5 gives 3.
TEST(Utf8, PrefixOfCodePointsCountsABrokenByteAsOne) {
  const struct {
    std::string Text;
    std::size_t CodePoints;
    std::size_t Bytes;
  } cases[] = {
      {"", 3, 0},
      {"abc", 0, 0},
      {"abc", 2, 2},
      {"abc", 5, 3},
      {"Банка", 2, 4},
      {"\xF0\x9F\x8D\x85!", 1, 4},
      {"\xFF\xFE"
       "a",
       2, 2},
      {"\xD0", 1, 1},       // cut off: one byte
      {"a\xE2\x82", 2, 2},  // a cut-off sequence is a byte at a time
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jarheat::text::Utf8PrefixLength(c.Text, c.CodePoints), c.Bytes)
        << c.Text << " " << c.CodePoints;
  }
}

// The edges of C0, DEL and C1, one well-formed sequence each.
TEST(Utf8, ControlCharactersAreC0DelAndC1) {
  // The NUL case needs the length constructor, since a plain literal would arrive as an empty
  // string. "\xC3\x80" is a letter although its second byte is that of the first C1 control, so
  // the lead byte must count too.
  const std::pair<std::string, bool> cases[] = {
      {std::string(1, '\0'), true},
      {"\t", true},
      {"\x1F", true},
      {" ", false},
      {"~", false},
      {"\x7F", true},
      {"\xC2\x80", true},
      {"\xC2\x9F", true},
      {"\xC2\xA0", false},
      {"\xC3\x80", false},
      {"\xE2\x80\x8B", false},
  };
  for (const auto& [sequence, control] : cases) {
    EXPECT_EQ(jarheat::text::IsControlCharacter(sequence), control) << EscapeControls(sequence);
  }
}

// Escaping goes byte by byte: the C1 character "\xC2\x9B" becomes two escapes, a lone "\x9B" one.
// Tab is the one control left as it is, while line breaks are escaped.
TEST(MessageText, ControlsAndBrokenBytesAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"tab\tstays", "tab\tstays"},
      {"esc\x1b[31m", "esc\\x1b[31m"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"cr\rlf\n", "cr\\x0dlf\\x0a"},
      {"del\x7F", "del\\x7f"},
      {"c1\xC2\x9B", "c1\\xc2\\x9b"},
      {"nbsp\xC2\xA0", "nbsp\xC2\xA0"},
      {"raw\x9B", "raw\\x9b"},
      {"back\\slash", "back\\slash"},
      {"Банка", "Банка"},
  };
  for (const auto& [text, escaped] : cases) {
    EXPECT_EQ(EscapeControls(text), escaped);
  }
}

// The default limit is 64: 64 characters pass whole, and 65 are cut to 64 plus an ellipsis that is
// not counted.
TEST(MessageText, QuoteCutsAfterTheLimitInCodePoints) {
  EXPECT_EQ(QuoteInput("abc"), "\"abc\"");
  EXPECT_EQ(QuoteInput(""), "\"\"");
  EXPECT_EQ(QuoteInput(std::string(64, 'x')), "\"" + std::string(64, 'x') + "\"");
  EXPECT_EQ(QuoteInput(std::string(65, 'x')), "\"" + std::string(64, 'x') + "…\"");
  // Each letter takes two bytes, so a limit counted in bytes would keep only 32 of them.
  std::string cyrillic;
  for (int i = 0; i < 70; ++i) cyrillic += "ж";
  std::string kept;
  for (int i = 0; i < 64; ++i) kept += "ж";
  EXPECT_EQ(QuoteInput(cyrillic), "\"" + kept + "…\"");
  // Cutting comes before escaping: ESC counts as one character of the three, though it is written
  // as four.
  EXPECT_EQ(QuoteInput("ab\x1b"
                       "cd",
                       3),
            "\"ab\\x1b…\"");
}

}  // namespace
