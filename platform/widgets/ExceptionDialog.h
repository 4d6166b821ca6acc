#pragma once

// The error dialog of the application's default exception handling, in
// pieces that can be checked one by one: the text, the message taken from an
// exception, the title, and the dialog itself.

#include <QString>

#include <exception>
#include <memory>

class QMessageBox;
class QWidget;

namespace jarheat::widgets {

// The dialog's full text for an exception's message, with Windows line
// breaks (CR LF): the message, a full stop when it is not empty and does not
// already end in one, an empty line, and the two lines that explain the
// buttons.
QString ExceptionDialogText(const QString& message);

// `text` with every CR LF, and every CR left alone, turned into LF: the line
// break a Qt label shows. A CR on its own would otherwise show as a gap.
QString ToDisplayLineBreaks(const QString& text);

// A space a line may break at (not one of the no-break spaces).
bool IsBreakingSpace(QChar c);

// `text` with an invisible break opportunity (U+200B) between the
// characters of every word (a stretch between breaking spaces) longer than
// `longWord` characters, so that a
// label wraps it within its width instead of running off its edge; shorter
// words, and so every ordinary message, stay exactly as they are.
QString WithBreaksInLongWords(const QString& text, int longWord = 40);

// The message of an exception: the whole message of a conversion error
// (NUL characters included), what() of any other std::exception (read as UTF-8),
// the text of a thrown QString, std::string or C string, and a fixed
// "Unknown exception" for anything else. An empty pointer gives "".
QString ExceptionMessage(const std::exception_ptr& error);

// The application title that the program never sets: the executable's file
// name without its folder and its last extension ("jarheat" for
// /usr/bin/jarheat and for C:/Programs/jarheat.exe).
QString ApplicationTitleFromPath(const QString& executablePath);

// ApplicationTitleFromPath of the running executable.
QString ApplicationTitle();

// What the user chose in the dialog. OK, Esc and the close box all ignore
// the error.
enum class ExceptionChoice { Ignore, Abort };

// The dialog, ready to be shown modal over `owner` (may be null): error
// icon, the application title, the plain (never rich) text with breaks in
// its long words, the buttons "&OK" (default, also Esc and the close box)
// and "Abort".
std::unique_ptr<QMessageBox> MakeExceptionDialog(QWidget* owner, const QString& message);

// The choice a finished dialog stands for: Abort only when its Abort button
// was clicked.
ExceptionChoice ChoiceOf(const QMessageBox& dialog);

// Shows the dialog modally and waits for the user's answer.
ExceptionChoice ShowExceptionDialog(QWidget* owner, const QString& message);

// The window the dialog is modal over: the topmost modal dialog when one is
// open, else the application's main form, else the active window.
QWidget* ExceptionDialogOwner();

}  // namespace jarheat::widgets
