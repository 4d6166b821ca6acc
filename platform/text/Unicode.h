#pragma once

// What the program needs of Unicode beyond UTF-8 itself: the canonical
// composed form (NFC) and the characters that are there without being
// seen, so that two names that look the same are one name.

#include <string>
#include <string_view>

namespace jarheat::text {

// Whether the well-formed UTF-8 sequence `sequence` is a character that
// takes no width and shows nothing: the soft hyphen, the combining grapheme
// joiner, the Mongolian vowel separator, the zero-width space, non-joiner
// and joiner, the word joiner and the invisible operators after it, and the
// zero-width no-break space (the byte order mark).
bool IsZeroWidthCharacter(std::string_view sequence) noexcept;

// Whether the well-formed UTF-8 sequence `sequence` controls the direction
// of the text around it: the Arabic letter mark, the left-to-right and
// right-to-left marks, embeddings, overrides and isolates. Such a character
// makes a text show in another order than it is stored.
bool IsBidiControlCharacter(std::string_view sequence) noexcept;

// `utf8` in Unicode's canonical composed form (NFC): "е" followed by a
// combining breve becomes "й". A text that is not well-formed UTF-8 is
// given back as it is.
std::string NfcText(std::string_view utf8);

// The form in which two texts are compared as names: the zero-width
// characters removed, then NFC. Texts that look the same on the screen
// (up to how a font draws them) have the same key.
std::string NameComparisonKey(std::string_view utf8);

}  // namespace jarheat::text
