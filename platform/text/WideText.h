#pragma once

// Windows speaks UTF-16 ("wide" text) in its interfaces; the program keeps
// all its texts in UTF-8. These convert at that border. Windows only.

#if defined(_WIN32)

#include <string>
#include <string_view>

namespace jarheat::text {

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace jarheat::text

#endif
