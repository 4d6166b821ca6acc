#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jarheat::text {

// The conversion error of the strict integer conversion. The message quotes
// the text, which may hold a NUL character: what() ends at the first one,
// Message() is the whole message.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message)
      : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}

  const std::string& Message() const noexcept { return *message_; }

 private:
  // Shared, so that copying the error cannot fail.
  std::shared_ptr<const std::string> message_;
};

// Longest text the strict conversion accepts.
inline constexpr std::size_t kMaxIntegerTextLength = 255;

// The strict integer conversion. Accepts, in this order: any number of
// spaces and tabs; an optional "-" or "+"; an optional base prefix ("$", "x",
// "X", "0x", "0X" hexadecimal, "%" binary, "&" octal, none decimal); one or
// more digits of that base; nothing else. Texts longer than 255 characters
// and numbers outside the signed 32-bit range are refused.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;

// As TryStrToInt, but a refused text raises EConvertError whose message is
// the text, exactly as given, in straight double quotes followed by
// " is an invalid integer".
std::int32_t StrToInt(std::string_view text);

// Whether `text` is one or more of the digits 0 to 9 and nothing else: a
// plain index or count, as opposed to a name or a signed number.
inline bool IsAllDigits(std::string_view text) noexcept {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The message StrToInt raises for `text`.
std::string InvalidIntegerMessage(std::string_view text);

}  // namespace jarheat::text
