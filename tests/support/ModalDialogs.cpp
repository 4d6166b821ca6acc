/*
 * Drives modal dialogs from a 10 ms timer, so the test's own call may stay blocked in a dialog's
 * event loop meanwhile. Each tick looks at the active modal widget: a new one is recorded, paired
 * with the oldest queued answer, shown to that answer's callback and then answered, while one
 * already answered is only timed against the patience. An answer must therefore be queued before
 * the tick that first sees its dialog.
 */
#include "tests/support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <utility>

namespace jarheat::testing {

DialogAnswer DialogAnswer::Button(const QString& text) {
  DialogAnswer answer;
  answer.kind = Kind::Button;
  answer.buttonText = text;
  return answer;
}

DialogAnswer DialogAnswer::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  DialogAnswer answer;
  answer.kind = Kind::Key;
  answer.key = key;
  answer.modifiers = modifiers;
  return answer;
}

DialogAnswer DialogAnswer::CloseBox() { return DialogAnswer{}; }

// Works on a copy, so one answer can be the base for several; a second After() replaces the
// earlier callback.
DialogAnswer DialogAnswer::After(std::function<void(QWidget&)> look) const {
  DialogAnswer answer = *this;
  answer.inspect = std::move(look);
  return answer;
}

ModalDialogs::ModalDialogs(std::chrono::milliseconds patience) : patience_(patience) {
  timer_.setInterval(std::chrono::milliseconds(10));
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start();
}

ModalDialogs::~ModalDialogs() {
  timer_.stop();
  if (!expected_.empty()) {
    ADD_FAILURE() << expected_.size() << " expected modal dialog(s) never appeared";
  }
}

void ModalDialogs::Expect(const DialogAnswer& answer) { expected_.push_back(answer); }

void ModalDialogs::Poll() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog == nullptr || !dialog->isVisible()) {
    return;
  }
  if (dialog == answered_) {
    if (std::chrono::steady_clock::now() - answeredAt_ > patience_) {
      ADD_FAILURE() << "modal dialog \"" << dialog->windowTitle().toStdString()
                    << "\" stayed open after it was answered";
      ForceClose(dialog);
    }
    return;
  }
  // Taken before anything touches the dialog: answering may destroy it, and the failure below
  // reads title and text from this snapshot.
  seen_.push_back(Snap(dialog));
  // Set before the answer is given, since `dialog` may be gone afterwards. If it is still open on
  // the next tick, it meets the patience check and does not use up a second answer.
  answered_ = dialog;
  answeredAt_ = std::chrono::steady_clock::now();
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected modal dialog \"" << seen_.back().title.toStdString()
                  << "\": " << seen_.back().text.toStdString();
    ForceClose(dialog);
    return;
  }
  // A copy, because pop_front() destroys the queued one.
  const DialogAnswer answer = expected_.front();
  expected_.pop_front();
  if (answer.inspect) answer.inspect(*dialog);
  Answer(dialog, answer);
}

void ModalDialogs::Answer(QWidget* dialog, const DialogAnswer& answer) {
  switch (answer.kind) {
    case DialogAnswer::Kind::Button: {
      const auto buttons = dialog->findChildren<QAbstractButton*>();
      // Hidden buttons are passed over, and the first match wins when two share a text.
      const auto it = std::find_if(buttons.cbegin(), buttons.cend(), [&](const QAbstractButton* b) {
        return b->text() == answer.buttonText && b->isVisible();
      });
      if (it == buttons.cend()) {
        ADD_FAILURE() << "dialog has no button \"" << answer.buttonText.toStdString() << "\"";
        ForceClose(dialog);
        return;
      }
      (*it)->click();
      return;
    }
    case DialogAnswer::Kind::Key: {
      QWidget* focus = QApplication::focusWidget();
      // A focused widget outside the dialog must not get the key. When the dialog itself has the
      // focus, isAncestorOf() is false and the fallback gives the same target.
      QWidget* target = focus != nullptr && dialog->isAncestorOf(focus) ? focus : dialog;
      QTest::keyClick(target, answer.key, answer.modifiers);
      return;
    }
    case DialogAnswer::Kind::CloseBox:
      // The dialog may ignore the close event; the patience check in Poll() then catches it.
      dialog->close();
      return;
  }
}

DialogSnapshot ModalDialogs::Snap(QWidget* dialog) {
  DialogSnapshot snap;
  snap.className = QString::fromLatin1(dialog->metaObject()->className());
  snap.title = dialog->windowTitle();
  snap.parent = dialog->parentWidget();
  snap.modality = dialog->windowModality();
  snap.image = dialog->grab().toImage();
  if (const auto* box = qobject_cast<const QMessageBox*>(dialog)) {
    snap.text = box->text();
    snap.textFormat = box->textFormat();
    snap.icon = box->icon();
    QList<QAbstractButton*> buttons = box->buttons();
    // Sorted by place on screen, mapped to the box because a button's own position is relative to
    // its direct parent. Buttons at (90,50), (10,50) and (40,20) come out as (40,20), (10,50),
    // (90,50).
    std::stable_sort(buttons.begin(), buttons.end(),
                     [box](const QAbstractButton* a, const QAbstractButton* b) {
                       const QPoint pa = a->mapTo(box, QPoint(0, 0));
                       const QPoint pb = b->mapTo(box, QPoint(0, 0));
                       return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
                     });
    for (const QAbstractButton* button : buttons) {
      snap.buttons << button->text();
    }
    if (const QAbstractButton* byDefault = box->defaultButton()) {
      snap.defaultButton = byDefault->text();
    }
    if (const QAbstractButton* escape = box->escapeButton()) {
      snap.escapeButton = escape->text();
    }
  }
  return snap;
}

void ModalDialogs::ForceClose(QWidget* dialog) {
  // done() ends the dialog with a result, without asking by a close event as close() does.
  if (auto* asDialog = qobject_cast<QDialog*>(dialog)) {
    asDialog->done(QDialog::Rejected);
  } else {
    dialog->close();
  }
}

}  // namespace jarheat::testing
