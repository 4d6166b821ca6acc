/*
 * Makes user text printable in one pass that copies ordinary characters and hex-escapes control
 * characters and malformed bytes; both public functions use it, one uncut, the other with a limit
 * and quotes.
 */
#include "platform/text/MessageText.h"

#include "platform/text/Utf8.h"

namespace jarheat::text {
namespace {

void AppendHex(std::string& out, unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// Appends the escaped form of at most `limit` code points of `text`;
// returns whether the whole text fitted.
bool AppendEscaped(std::string& out, std::string_view text, std::size_t limit) {
  // The cut comes before escaping, so the limit counts input characters and never splits an
  // escape.
  const std::size_t kept = Utf8PrefixLength(text, limit);
  const bool whole = kept == text.size();
  text = text.substr(0, kept);
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 0) {
      // Dropping a single byte lets decoding resume at the next one: FF 41 gives \xffA.
      AppendHex(out, lead);
      text.remove_prefix(1);
      continue;
    }
    if (lead != '\t' && IsControlCharacter(text.substr(0, length))) {
      // U+0085 is the bytes C2 85 and becomes \xc2\x85.
      for (std::size_t i = 0; i < length; ++i) {
        AppendHex(out, static_cast<unsigned char>(text[i]));
      }
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return whole;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A text has no more code points than bytes, so this limit cuts nothing.
  AppendEscaped(out, text, text.size());
  return out;
}

std::string QuoteInput(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  if (!AppendEscaped(out, text, limit)) {
    out += "…";
  }
  out += '"';
  return out;
}

}  // namespace jarheat::text
