#include "platform/widgets/SpinEdit.h"

#include "platform/text/NumberText.h"
#include "platform/text/Rounding.h"
#include "platform/widgets/Guarded.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cstddef>

namespace jarheat::widgets {
namespace {

// The characters the keyboard may type into the field.
bool IsTypeable(QChar c) noexcept { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

bool AllTypeable(const QString& text) noexcept {
  return std::all_of(text.cbegin(), text.cend(), IsTypeable);
}

// Keys that edit or move without typing a character.
bool IsEditingKey(int key) noexcept {
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

// The clipboard, undo and redo keys, and select-all: the field's context
// menu offers them all with their keys, so each key must do what it says.
bool IsClipboardOrUndo(const QKeyEvent* event) {
  return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo) ||
         event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll);
}

// Text that stands for a key rather than a character (Enter's CR, Esc,
// Ctrl+letter combinations): none of it is typed into the field.
bool IsControlText(const QString& text) noexcept {
  return std::all_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // Text-change handling runs inside Qt's signal delivery, so it is guarded
  // like any handler.
  connect(lineEdit(), &QLineEdit::textChanged, this,
          Guarded([this](const QString& text) { OnTextChanged(text); }));
  ShowHeldNumber();
}

void TSpinEdit::SetMinValue(int value) {
  minValue_ = value;
  maxValue_ = std::max(maxValue_, value);
  KeepWithinLimits();
}

void TSpinEdit::SetMaxValue(int value) {
  maxValue_ = value;
  minValue_ = std::min(minValue_, value);
  KeepWithinLimits();
}

void TSpinEdit::SetIncrement(int value) { increment_ = value; }

int TSpinEdit::Value() const noexcept {
  // The held number lies within two ints, and so does its rounding.
  return static_cast<int>(text::RoundHalfEven(held_));
}

void TSpinEdit::SetValue(int value) {
  held_ = Limited(value);
  ShowHeldNumber();
}

void TSpinEdit::SetDecimalSymbol(std::string_view symbol) { decimalSymbol_ = std::string(symbol); }

void TSpinEdit::stepBy(int steps) {
  held_ = Limited(held_ + static_cast<double>(steps) * static_cast<double>(increment_));
  ShowHeldNumber();
  selectAll();
}

QValidator::State TSpinEdit::validate(QString& /*input*/, int& /*pos*/) const {
  // Every text may stand in the field, typed or pasted; what it means is
  // decided by the text-change rule, never by refusing or correcting it.
  return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString& /*input*/) const {}

QSize TSpinEdit::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(fontMetrics());
  const int widest =
      std::max(metrics.horizontalAdvance(QString::fromStdString(text::FormatInt(minValue_))),
               metrics.horizontalAdvance(QString::fromStdString(text::FormatInt(maxValue_))));
  constexpr int kCursorRoom = 2;
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const QSize content(widest + kCursorRoom, lineEdit()->sizeHint().height());
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

bool TSpinEdit::event(QEvent* event) {
  if (event->type() != QEvent::InputMethod) {
    return QAbstractSpinBox::event(event);
  }
  // An input method commits text as a whole; keep only what the keyboard
  // could have typed, character by character.
  auto* input = static_cast<QInputMethodEvent*>(event);
  const QString commit = input->commitString();
  if (AllTypeable(commit)) {
    return QAbstractSpinBox::event(event);
  }
  QString kept;
  std::copy_if(commit.cbegin(), commit.cend(), std::back_inserter(kept), IsTypeable);
  QInputMethodEvent filtered(input->preeditString(), input->attributes());
  filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
  const bool handled = QAbstractSpinBox::event(&filtered);
  input->setAccepted(filtered.isAccepted());
  return handled;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  // Both ways always: a step at a limit still rewrites the text.
  return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (IsClipboardOrUndo(event) || IsEditingKey(event->key())) {
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  const QString text = event->text();
  if (text.isEmpty() || IsControlText(text) || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Return) {
    // Not for this field (Enter, Esc, Page Up/Down, function keys, other
    // Ctrl combinations): left to the parent like in a plain edit, with no
    // step, no signal and no change.
    event->ignore();
    return;
  }
  constexpr Qt::KeyboardModifiers kCommandModifiers =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if ((event->modifiers() & kCommandModifiers) == Qt::NoModifier && AllTypeable(text)) {
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  // A refused character is swallowed, as if it had never been typed.
  event->accept();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu takes the focus only for a moment; everything else that
  // takes it away ends the editing.
  if (event->reason() != Qt::PopupFocusReason && lineEdit()->text() != WholeText()) {
    ShowHeldNumber();
  }
  QAbstractSpinBox::focusOutEvent(event);
}

void TSpinEdit::OnTextChanged(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  double number = 0.0;
  if (text::TryParseReal(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                         decimalSymbol_, number)) {
    held_ = Limited(number);
  }
}

void TSpinEdit::ShowHeldNumber() { lineEdit()->setText(WholeText()); }

void TSpinEdit::KeepWithinLimits() {
  const double limited = Limited(held_);
  if (limited != held_) {
    held_ = limited;
    ShowHeldNumber();
  }
}

double TSpinEdit::Limited(double value) const noexcept {
  return std::clamp(value, static_cast<double>(minValue_), static_cast<double>(maxValue_));
}

QString TSpinEdit::WholeText() const {
  return QString::fromStdString(text::FormatInt(text::RoundHalfEven(held_)));
}

}  // namespace jarheat::widgets
