// The real-number reader of the command line's options (--solve, --tref,
// --z, --solve-f): it never reads past its text, accepts only finite
// values, reads the same number whatever the decimal symbol stands for, and
// what it reads comes back from the 17-digit general form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/NumberText.h"

namespace {

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t found = text.find(from, at);
    if (found == std::string_view::npos) {
      out += text.substr(at);
      return out;
    }
    out += text.substr(at, found - at);
    out += to;
    at = found + from.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using jarheat::text::TryParseReal;
  // A copy of exactly the input's length, so that any read past it is seen.
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view symbol : {".", ",", "\xD9\xAB"}) {
    double value = 0.0;
    const bool outOfRange = jarheat::text::IsRealOutOfRange(text, symbol);
    if (!TryParseReal(text, symbol, value)) {
      continue;
    }
    // A number read is never also reported as beyond the range.
    if (outOfRange || !std::isfinite(value)) {
      std::abort();
    }
    double again = 0.0;
    const std::string general = jarheat::text::FormatGeneral(value, 17, ".");
    if (!TryParseReal(general, ".", again) || again != value) {
      std::abort();
    }
    // Another symbol in its place reads the same, unless the text already
    // held that other symbol.
    for (const std::string_view other : {".", ",", "\xD9\xAB"}) {
      if (other == symbol || text.find(other) != std::string::npos) {
        continue;
      }
      double swapped = 0.0;
      if (!TryParseReal(Replaced(text, symbol, other), other, swapped) ||
          std::memcmp(&swapped, &value, sizeof value) != 0) {
        std::abort();
      }
    }
  }
  return 0;
}
