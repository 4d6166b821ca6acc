#include "platform/widgets/ExceptionDialog.h"

#include "platform/text/StrToInt.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Guarded.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace jarheat::widgets {
namespace {

// Object name of the Abort button, so that the choice can be read back from
// the finished dialog without keeping pointers to its buttons.
constexpr char kAbortButtonName[] = "AbortButton";

// Ends the process at once, as the Abort button promises: no event is
// handled, no window closes and no destructor or exit handler runs, but what
// the program has already written to stdout/stderr is not lost.
[[noreturn]] void EndProgramNow() noexcept {
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

// Where an error goes when no dialog can be shown: no widget application
// exists, or the caller is not on the GUI thread.
void ReportWithoutDialog(const QString& message) noexcept {
  try {
    const QString title = QCoreApplication::instance() != nullptr ? ApplicationTitle() : QString();
    const QString prefix = title.isEmpty() ? QString() : title + QStringLiteral(": ");
    const QByteArray line = (prefix + message + u'\n').toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
  } catch (...) {
    std::fputs("unhandled exception\n", stderr);
  }
}

}  // namespace

QString ExceptionDialogText(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && !text.endsWith(u'.')) {
    text += u'.';
  }
  text += QStringLiteral(
      "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.");
  return text;
}

QString ToDisplayLineBreaks(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  return shown;
}

bool IsBreakingSpace(QChar c) {
  // The no-break spaces join their neighbours into one word.
  return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

QString WithBreaksInLongWords(const QString& text, int longWord) {
  QString broken;
  qsizetype wordStart = 0;
  const auto addWord = [&](qsizetype end) {
    const QStringView word = QStringView(text).mid(wordStart, end - wordStart);
    if (word.size() <= longWord) {
      broken += word;
      return;
    }
    for (qsizetype k = 0; k < word.size(); ++k) {
      const QChar c = word[k];
      // Never inside a surrogate pair or before a combining mark.
      if (k > 0 && !c.isLowSurrogate() && !c.isMark()) {
        broken += QChar(0x200B);
      }
      broken += c;
    }
  };
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (IsBreakingSpace(text[k])) {
      addWord(k);
      broken += text[k];
      wordStart = k + 1;
    }
  }
  addWord(text.size());
  return broken;
}

QString ExceptionMessage(const std::exception_ptr& error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const jarheat::text::EConvertError& e) {
    const std::string& message = e.Message();
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  } catch (const std::exception& e) {
    const char* what = e.what();
    return what != nullptr ? QString::fromUtf8(what) : QString();
  } catch (const QString& text) {
    return text;
  } catch (const std::string& text) {
    return QString::fromStdString(text);
  } catch (const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

QString ApplicationTitleFromPath(const QString& executablePath) {
  return QFileInfo(executablePath).completeBaseName();
}

QString ApplicationTitle() {
  return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}

std::unique_ptr<QMessageBox> MakeExceptionDialog(QWidget* owner, const QString& message) {
  auto dialog = std::make_unique<QMessageBox>(owner);
  dialog->setIcon(QMessageBox::Critical);
  dialog->setWindowTitle(ApplicationTitle());
  // The message may quote whatever the user typed; it must never be read as
  // markup.
  dialog->setTextFormat(Qt::PlainText);
  // A word too long for the screen (a pasted run of digits) wraps inside
  // the dialog instead of being cut off at its edge.
  dialog->setText(WithBreaksInLongWords(ToDisplayLineBreaks(ExceptionDialogText(message))));
  QPushButton* ok = dialog->addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  QPushButton* abort = dialog->addButton(QStringLiteral("Abort"), QMessageBox::DestructiveRole);
  abort->setObjectName(QString::fromLatin1(kAbortButtonName));
  dialog->setDefaultButton(ok);
  // Esc and the close box answer OK.
  dialog->setEscapeButton(ok);
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

ExceptionChoice ChoiceOf(const QMessageBox& dialog) {
  const QAbstractButton* clicked = dialog.clickedButton();
  return clicked != nullptr && clicked->objectName() == QLatin1String(kAbortButtonName)
             ? ExceptionChoice::Abort
             : ExceptionChoice::Ignore;
}

ExceptionChoice ShowExceptionDialog(QWidget* owner, const QString& message) {
  const std::unique_ptr<QMessageBox> dialog = MakeExceptionDialog(owner, message);
  dialog->exec();
  return ChoiceOf(*dialog);
}

QWidget* ExceptionDialogOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    return modal;
  }
  if (const TApplication* application = TApplication::Instance()) {
    if (QWidget* main = application->MainForm()) {
      return main;
    }
  }
  return QApplication::activeWindow();
}

void HandleException(const std::exception_ptr& error) noexcept {
  QString message;
  try {
    message = ExceptionMessage(error);
    const bool canShowDialog =
        qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!canShowDialog) {
      ReportWithoutDialog(message);
      return;
    }
    if (ShowExceptionDialog(ExceptionDialogOwner(), message) == ExceptionChoice::Abort) {
      EndProgramNow();
    }
  } catch (...) {
    // Showing the dialog failed (out of memory, most likely): say what
    // happened and go on, as OK would.
    ReportWithoutDialog(message);
  }
}

}  // namespace jarheat::widgets
