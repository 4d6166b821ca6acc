#pragma once

// JSON written straight into a text buffer, for output that is made in
// large amounts (a batch of a million lines): no object tree, numbers
// through std::to_chars.

#include <cstdint>
#include <string>
#include <string_view>

namespace jarheat::cli {

// The text in double quotes with JSON's escapes. Bytes that are not
// well-formed UTF-8 are written as U+FFFD, so the output is always valid
// JSON whatever the input held.
void AppendJsonString(std::string& out, std::string_view text);

// The shortest text that reads back to exactly `value`, with ".0" added to
// a whole number so that it stays a real for the reader. Infinities and NaN,
// which JSON has no word for, are written as null.
void AppendJsonReal(std::string& out, double value);

void AppendJsonInt(std::string& out, std::int64_t value);

// Objects and arrays without indentation, as {"a":1,"b":[2,3]}. The writer
// only places the commas; the caller keeps the nesting right.
class TJsonWriter {
 public:
  explicit TJsonWriter(std::string& out) : Out_(out) {}

  TJsonWriter& BeginObject();
  TJsonWriter& EndObject();
  TJsonWriter& BeginArray();
  TJsonWriter& EndArray();
  TJsonWriter& Key(std::string_view key);
  TJsonWriter& String(std::string_view text);
  TJsonWriter& Real(double value);
  TJsonWriter& Int(std::int64_t value);
  TJsonWriter& Bool(bool value);
  TJsonWriter& Null();

 private:
  void BeforeValue();

  std::string& Out_;
  bool NeedComma_ = false;
};

}  // namespace jarheat::cli
