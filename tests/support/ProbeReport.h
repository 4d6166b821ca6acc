#pragma once

// Shared by the helper programs that tests run in a process of their own:
// they report what happened on stdout, one line per step, and answer the
// error dialog from a timer inside its own event loop. Lines stay in stdio's
// buffer on purpose: the dialog's Abort must not lose them.

#include <QString>

class QWidget;

namespace jarheat::testing {

// Writes one line to stdout.
void Say(const QString& line);

// An integer as the program writes it.
QString Int(long long value);

// Closes `form` from the event loop, after saying "loop continued".
void CloseSoon(QWidget* form);

struct TDialogAnswering {
  // Also say whether the dialog sits over `form`.
  bool ReportOwner = false;
  // Close `form` once the dialog has gone and the event loop is back.
  bool CloseFormAfter = false;
};

// Answers every error dialog with the button whose text is `buttonText`,
// after saying its title and text (line breaks shown as "|"); says
// "no button ..." and closes the dialog when there is no such button.
void AnswerDialogsWith(QWidget* form, const QString& buttonText, TDialogAnswering how = {});

}  // namespace jarheat::testing
