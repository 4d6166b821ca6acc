#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/text/Utf8.h"

namespace jarheat::cli {

void AppendJsonString(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte >= 0x80) {
      const std::size_t length = jarheat::text::Utf8SequenceLength(text);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        text.remove_prefix(1);
      } else {
        out.append(text.substr(0, length));
        text.remove_prefix(length);
      }
      continue;
    }
    text.remove_prefix(1);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          out += static_cast<char>(byte);
        }
    }
  }
  out += '"';
}

void AppendJsonReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) {
    out += ".0";
  }
}

void AppendJsonInt(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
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
  AppendJsonString(Out_, key);
  Out_ += ':';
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

TJsonWriter& TJsonWriter::Bool(bool value) {
  BeforeValue();
  Out_ += value ? "true" : "false";
  return *this;
}

TJsonWriter& TJsonWriter::Null() {
  BeforeValue();
  Out_ += "null";
  return *this;
}

}  // namespace jarheat::cli
