/*
 * Replaced lines wait in a list while the memo is hidden and are joined into the text document
 * once it is visible. From then on the document holds the content, and reading takes one line per
 * block.
 */
#include "platform/widgets/Memo.h"

#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace jarheat::widgets {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

QStringList TMemo::Lines() const {
  if (pending_) {
    return lines_;
  }
  QStringList lines;
  const QTextDocument* doc = document();
  lines.reserve(doc->blockCount());
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    lines.append(block.text());
  }
  return lines;
}

void TMemo::SetLines(QStringList lines) {
  lines_ = std::move(lines);
  pending_ = true;
  if (isVisible()) {
    ShowLines();
  }
}

void TMemo::showEvent(QShowEvent* event) {
  if (pending_) {
    ShowLines();
  }
  QPlainTextEdit::showEvent(event);
}

void TMemo::ShowLines() {
  // Cleared before the text is set, so that a textChanged handler calling Lines() reads the
  // document.
  pending_ = false;
  setPlainText(lines_.join(QLatin1Char('\n')));
  lines_.clear();
}

}  // namespace jarheat::widgets
