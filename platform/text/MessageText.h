#pragma once

// User input inside messages meant for a terminal or a log: it must never
// drive the terminal, and a huge input must not flood the screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace jarheat::text {

// How many code points of a user's text a message quotes.
inline constexpr std::size_t kQuotedInputLimit = 64;

// The text with every control character other than tab (C0, DEL and the
// C1 range U+0080 to U+009F) and every byte that is not part of well-formed
// UTF-8 written as "\xHH" (a C1 character as its two UTF-8 bytes, each
// "\xHH"). A backslash stays a backslash.
std::string EscapeControls(std::string_view text);

// The text in straight double quotes for a message: escaped as
// EscapeControls does and cut after `limit` code points of the original
// text, with "…" before the closing quote when something was cut.
std::string QuoteInput(std::string_view text, std::size_t limit = kQuotedInputLimit);

}  // namespace jarheat::text
