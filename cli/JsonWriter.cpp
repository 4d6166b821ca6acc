#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace jarheat::cli {

namespace {

// The length of the longest start of `text` that can begin a well-formed
// UTF-8 sequence (the whole sequence when it is complete), and whether it is
// complete. A lead byte that can begin nothing gives a length of 1 and
// false.
struct TUtf8Prefix {
  std::size_t Length = 0;
  bool Complete = false;
};

TUtf8Prefix Utf8Prefix(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t need = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  std::size_t length = 1;
  while (length <= need && length < text.size()) {
    const auto byte = static_cast<unsigned char>(text[length]);
    const bool fits = length == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
    if (!fits) {
      break;
    }
    ++length;
  }
  return {length, length == need + 1};
}

}  // namespace

char* WriteJsonString(char* at, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto put = [&at](std::string_view piece) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  };
  *at++ = '"';
  while (!text.empty()) {
    // Runs of characters that need no escape, well-formed multi-byte ones
    // included, go in one piece.
    std::size_t plain = 0;
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      if (c >= 0x80) {
        const TUtf8Prefix prefix = Utf8Prefix(text.substr(plain));
        if (!prefix.Complete) {
          break;
        }
        plain += prefix.Length;
        continue;
      }
      if (c < 0x20 || c == '"' || c == '\\') {
        break;
      }
      ++plain;
    }
    put(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte >= 0x80) {
      // A broken sequence becomes one U+FFFD for as much of it as could
      // begin a character, and the byte that broke it is read afresh.
      const TUtf8Prefix prefix = Utf8Prefix(text);
      put(prefix.Complete ? text.substr(0, prefix.Length) : "\xEF\xBF\xBD");
      text.remove_prefix(prefix.Length);
      continue;
    }
    text.remove_prefix(1);
    switch (byte) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\b':
        put("\\b");
        break;
      case '\f':
        put("\\f");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      default:
        put("\\u00");
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0x0F];
    }
  }
  *at++ = '"';
  return at;
}

char* WriteJsonReal(char* at, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(at, "null", 4);
    return at + 4;
  }
  // A whole number below 10^15 is its digits and ".0" in the library's
  // layout as well; most curve points are such, and this is much quicker.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    if (std::signbit(value) && value == 0.0) {
      *at++ = '-';
    }
    at = WriteJsonInt(at, static_cast<std::int64_t>(value));
    std::memcpy(at, ".0", 2);
    return at + 2;
  }
  // The JSON library's own text, through its public interface: every
  // number reads as it did when the library wrote whole objects, in the
  // library's layout (1.0, 1e+16, 0.0001). About one double in a thousand
  // gets other digits from it than from std::to_chars (one more, or another
  // last one), so no other conversion can stand in for it.
  const std::string text = nlohmann::json(value).dump();
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* WriteJsonInt(char* at, std::int64_t value) {
  return std::to_chars(at, at + kMaxJsonIntChars, value).ptr;
}

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t old = out.size();
  out.resize(old + JsonStringBound(text));
  char* const end = WriteJsonString(out.data() + old, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendJsonReal(std::string& out, double value) {
  char buffer[kMaxJsonRealChars];
  out.append(buffer, static_cast<std::size_t>(WriteJsonReal(buffer, value) - buffer));
}

void AppendJsonInt(std::string& out, std::int64_t value) {
  char buffer[kMaxJsonIntChars];
  out.append(buffer, static_cast<std::size_t>(WriteJsonInt(buffer, value) - buffer));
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
  Out_ += '"';
  Out_ += key;
  Out_ += "\":";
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

TJsonWriter& TJsonWriter::Null() {
  BeforeValue();
  Out_ += "null";
  return *this;
}

}  // namespace jarheat::cli
