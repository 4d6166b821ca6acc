#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace jarheat::text {

// Length of the well-formed UTF-8 sequence that starts at text[0] (1 to 4),
// or 0 when the bytes there are not one (an empty text, a stray
// continuation byte, an overlong form, a surrogate, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view text) noexcept;

// The bytes of the first `codePoints` code points of `text` (all of it when
// it has fewer), a byte that is not part of a well-formed sequence counting
// as one: where a message cuts a user's text.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t codePoints) noexcept;

// Whether the well-formed sequence `sequence` (of the length
// Utf8SequenceLength gives) is a control character: C0 (tab included), DEL,
// or C1 (U+0080 to U+009F).
bool IsControlCharacter(std::string_view sequence) noexcept;

// The number of code points of a well-formed UTF-8 text; nothing when the
// text is not well-formed.
std::optional<std::size_t> Utf8CodePoints(std::string_view text) noexcept;

}  // namespace jarheat::text
