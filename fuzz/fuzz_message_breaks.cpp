// The error dialog's breaks in long words: for any message the text with
// the added breaks taken out is the message itself, and no stretch of more
// than the long-word limit is left without a space or a break, except
// where a break would split a character (a surrogate pair or a letter and
// its combining marks).
#include "platform/widgets/ExceptionDialog.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString message =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  constexpr int kLongWord = 40;
  const QString broken = jarheat::widgets::WithBreaksInLongWords(message, kLongWord);
  const QChar zw(0x200B);
  if (QString(broken).remove(zw) != QString(message).remove(zw)) {
    std::abort();
  }
  qsizetype run = 0;
  for (qsizetype k = 0; k < broken.size(); ++k) {
    const QChar c = broken[k];
    const bool unbreakable = c.isLowSurrogate() || c.isMark();
    run = (jarheat::widgets::IsBreakingSpace(c) || c == zw) ? 0 : run + 1;
    if (run > kLongWord && !unbreakable) {
      // Inside a long word every character that may start a break has one.
      std::abort();
    }
  }
  return 0;
}
