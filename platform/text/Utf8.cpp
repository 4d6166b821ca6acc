/*
 * Walks UTF-8 text one sequence at a time. Utf8SequenceLength judges the bytes at the start of a
 * view, and the two counting functions step by its answer: Utf8PrefixLength goes on past a bad
 * byte, while Utf8CodePoints gives up at the first one.
 */
#include "platform/text/Utf8.h"

namespace jarheat::text {

std::size_t Utf8SequenceLength(std::string_view text) noexcept {
  if (text.empty()) {
    return 0;
  }
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The second byte's range excludes overlong forms and surrogates.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be overlong (E0 9F BF spells U+07FF); after ED one
    // above 9F would start a surrogate.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The size test comes first, so byte(1) is not read past the end.
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t codePoints) noexcept {
  std::size_t at = 0;
  for (std::size_t count = 0; at < text.size() && count < codePoints; ++count) {
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    // A bad byte still moves the loop on by one, so it ends.
    at += length == 0 ? 1 : length;
  }
  return at;
}

std::optional<std::size_t> Utf8CodePoints(std::string_view text) noexcept {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      return std::nullopt;
    }
    text.remove_prefix(length);
    ++count;
  }
  return count;
}

bool IsControlCharacter(std::string_view sequence) noexcept {
  if (sequence.size() == 1) {
    const auto byte = static_cast<unsigned char>(sequence[0]);
    return byte < 0x20 || byte == 0x7F;
  }
  // U+0080 to U+009F are C2 80 to C2 9F; C2 A0 is already the no-break space.
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace jarheat::text
