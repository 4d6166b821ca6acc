#include "platform/text/Unicode.h"

#include <cstdlib>
#include <memory>

#include "platform/text/Utf8.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/text/WideText.h"
#else
#include <utf8proc.h>
#endif

namespace jarheat::text {
namespace {

// The code point of a well-formed sequence of 1 to 4 bytes.
char32_t CodePointOf(std::string_view sequence) noexcept {
  const auto byte = [&sequence](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
  };
  switch (sequence.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
      return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
             (byte(3) & 0x3F);
    default:
      return 0xFFFD;
  }
}

}  // namespace

bool IsZeroWidthCharacter(std::string_view sequence) noexcept {
  const char32_t c = CodePointOf(sequence);
  return c == 0x00AD || c == 0x034F || c == 0x180E || (c >= 0x200B && c <= 0x200D) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

bool IsBidiControlCharacter(std::string_view sequence) noexcept {
  const char32_t c = CodePointOf(sequence);
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

#if defined(_WIN32)

// Windows has the normalisation forms of its own (normaliz.dll), so that
// the cross-built program needs no library that Debian builds only for
// Linux.
std::string NfcText(std::string_view utf8) {
  if (!Utf8CodePoints(utf8) || utf8.empty()) {
    return std::string(utf8);
  }
  const std::wstring wide = WideFromUtf8(utf8);
  int size =
      NormalizeString(NormalizationC, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
  // The first answer is an estimate; a too small buffer says how much more.
  for (int attempt = 0; attempt < 10 && size > 0; ++attempt) {
    std::wstring composed(static_cast<std::size_t>(size), L'\0');
    const int got = NormalizeString(NormalizationC, wide.data(), static_cast<int>(wide.size()),
                                    composed.data(), size);
    if (got > 0) {
      composed.resize(static_cast<std::size_t>(got));
      return Utf8FromWide(composed);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      break;
    }
    size = -got;
  }
  return std::string(utf8);
}

#else

// utf8proc: Unicode's own normalisation data, kept up to date by Debian,
// and no more than a C library.
std::string NfcText(std::string_view utf8) {
  if (!Utf8CodePoints(utf8) || utf8.empty()) {
    return std::string(utf8);
  }
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(composed, &std::free);
  if (length < 0 || composed == nullptr) {
    return std::string(utf8);
  }
  return std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
}

#endif

std::string NameComparisonKey(std::string_view utf8) {
  std::string visible;
  visible.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t length = Utf8SequenceLength(utf8);
    if (length == 0) {
      visible += utf8.front();  // not a character: kept as the byte it is
      utf8.remove_prefix(1);
      continue;
    }
    const std::string_view sequence = utf8.substr(0, length);
    if (!IsZeroWidthCharacter(sequence)) {
      visible += sequence;
    }
    utf8.remove_prefix(length);
  }
  return NfcText(visible);
}

}  // namespace jarheat::text
