#pragma once

// The one JSON writer of the command line: JSON written straight into a
// text buffer, for output that is made in large amounts (a batch of a
// million lines), with no object tree. The text is byte for byte what the
// JSON library writes for the same values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jarheat::cli {

// The text in double quotes with JSON's escapes. A run of bytes that is
// not well-formed UTF-8 (as much of a sequence as could begin a character,
// or one stray byte) is written as one U+FFFD, so the output is always
// valid JSON whatever the input held.
void AppendJsonString(std::string& out, std::string_view text);

// A text that reads back to exactly `value` (the shortest one nearly
// always), with ".0" on a whole number so that it stays a real for the
// reader, in exponent form below 1e-4 and from 1e15 up. Infinities and
// NaN, which JSON has no word for, are written as null.
void AppendJsonReal(std::string& out, double value);

void AppendJsonInt(std::string& out, std::int64_t value);

// The same, written at `at`, which must have room for the text; each
// returns the end of what it wrote. A real needs at most kMaxJsonRealChars
// bytes, an integer kMaxJsonIntChars, a text JsonStringBound(text).
inline constexpr std::size_t kMaxJsonRealChars = 32;
inline constexpr std::size_t kMaxJsonIntChars = 20;
// Every byte becomes at most six ("\u001f"), and a broken sequence one
// U+FFFD of three bytes for at least one byte.
constexpr std::size_t JsonStringBound(std::string_view text) { return 6 * text.size() + 2; }
char* WriteJsonString(char* at, std::string_view text);
char* WriteJsonReal(char* at, double value);
char* WriteJsonInt(char* at, std::int64_t value);

// Objects and arrays without indentation, as {"a":1,"b":[2,3]}. The writer
// only places the commas; the caller keeps the nesting right.
class TJsonWriter {
 public:
  explicit TJsonWriter(std::string& out) : Out_(out) {}

  TJsonWriter& BeginObject();
  TJsonWriter& EndObject();
  TJsonWriter& BeginArray();
  TJsonWriter& EndArray();
  // A key of the program's own: plain ASCII that needs no escape.
  TJsonWriter& Key(std::string_view key);
  TJsonWriter& String(std::string_view text);
  TJsonWriter& Real(double value);
  TJsonWriter& Int(std::int64_t value);
  TJsonWriter& Null();
  TJsonWriter& Bool(bool value);

 private:
  void BeforeValue();

  std::string& Out_;
  bool NeedComma_ = false;
};

}  // namespace jarheat::cli
