/*
 * Follows a thrown value on its way to the user: ExceptionMessage extracts the text,
 * ExceptionDialogText adds a full stop and the instructions, and ToDisplayLineBreaks turns Windows
 * line breaks into line feeds. The dialog tests then check what MakeExceptionDialog shows, which
 * window should own it and how ChoiceOf reads the answer. WithBreaksInLongWords is tested for the
 * break positions that let a long word wrap, and the last test measures the wrapped result in a
 * shown dialog. Tests that create widgets need a QApplication to exist.
 */
#include "platform/text/StrToInt.h"
#include "platform/widgets/ExceptionDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using namespace jarheat::widgets;

// Begins with the blank line after the message, so the expected starts in the table below hold the
// full stop but no line break.
const QString kTail = QStringLiteral(
    "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.");

// The text is written out in full here, without kTail, so a mistake in that constant cannot hide
// in both the expected and the actual value.
TEST(ExceptionDialogText, SpelledOutForTheConversionError) {
  EXPECT_EQ(ExceptionDialogText(QStringLiteral("\"abc\" is an invalid integer")),
            QStringLiteral("\"abc\" is an invalid integer.\r\n\r\n"
                           "Press OK to ignore and risk data corruption.\r\n"
                           "Press Abort to kill the program."));
}

TEST(ExceptionDialogText, FullStopOnlyWhenMissing) {
  struct Case {
    QString message;
    QString start;
  };
  // An empty message gets no full stop and the text starts directly with the line breaks. The
  // check looks at the last character alone: "Failure. " ends in a blank and so becomes "Failure.
  // .", and "Done!" becomes "Done!.".
  const Case cases[] = {
      {QString(), QString()},
      {QStringLiteral("Failure"), QStringLiteral("Failure.")},
      {QStringLiteral("Failure."), QStringLiteral("Failure.")},
      {QStringLiteral("."), QStringLiteral(".")},
      {QStringLiteral("Wait..."), QStringLiteral("Wait...")},
      // Only a full stop as the very last character counts.
      {QStringLiteral("Failure. "), QStringLiteral("Failure. .")},
      {QStringLiteral("\"120 \" is an invalid integer"),
       QStringLiteral("\"120 \" is an invalid integer.")},
      {QStringLiteral("Ошибка"), QStringLiteral("Ошибка.")},
      {QStringLiteral("Done!"), QStringLiteral("Done!.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExceptionDialogText(c.message), c.start + kTail) << c.message.toStdString();
  }
}

TEST(ToDisplayLineBreaks, EveryWindowsBreakBecomesOneLineFeed) {
  struct Case {
    QString text;
    QString shown;
  };
  // A carriage return takes a directly following line feed with it. In the reverse order they are
  // two breaks: "a\n\rb" gives one for the line feed and one for the lone carriage return.
  const Case cases[] = {
      {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
      {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\n\nb")},
      {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
      {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
      {QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
      {QStringLiteral("\r\n"), QStringLiteral("\n")},
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToDisplayLineBreaks(c.text), c.shown) << c.text.toStdString();
  }
}

// Turns any thrown value into an exception_ptr, which keeps the exception object alive after the
// catch block ends. The result is null if raise returns normally.
std::exception_ptr Caught(const std::function<void()>& raise) {
  try {
    raise();
  } catch (...) {
    return std::current_exception();
  }
  return {};
}

TEST(ExceptionMessage, EveryKindOfThrownValue) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    QString message;
  };
  // Values not derived from std::exception count too: three string types give their own text, and
  // an int falls back to a fixed one. The wording of bad_alloc differs between standard libraries,
  // so that row asks the library for it.
  const Case cases[] = {
      {"conversion error", [] { jarheat::text::StrToInt("abc"); },
       QStringLiteral("\"abc\" is an invalid integer")},
      {"runtime_error", [] { throw std::runtime_error("disk on fire"); },
       QStringLiteral("disk on fire")},
      {"UTF-8 what()", [] { throw std::runtime_error("Ошибка °C"); }, QStringLiteral("Ошибка °C")},
      {"empty what()", [] { throw std::logic_error(""); }, QString()},
      {"bad_alloc", [] { throw std::bad_alloc(); }, QString::fromUtf8(std::bad_alloc().what())},
      {"QString", [] { throw QStringLiteral("from Qt"); }, QStringLiteral("from Qt")},
      {"std::string", [] { throw std::string("from std"); }, QStringLiteral("from std")},
      {"C string", [] { throw "from C"; }, QStringLiteral("from C")},
      {"int", [] { throw 42; }, QStringLiteral("Unknown exception")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExceptionMessage(Caught(c.raise)), c.message) << c.name;
  }
  // A null pointer must be accepted and must not be rethrown, since rethrowing null is undefined.
  EXPECT_EQ(ExceptionMessage(std::exception_ptr()), QString());
}

TEST(ApplicationTitleFromPath, FileNameWithoutFolderAndLastExtension) {
  struct Case {
    QString path;
    QString title;
  };
  // Only the last extension goes: "jar.heat.exe" keeps "jar.heat". A name without an extension
  // stays whole.
  const Case cases[] = {
      {QStringLiteral("/usr/bin/jarheat"), QStringLiteral("jarheat")},
      {QStringLiteral("C:/Programs/jarheat/jarheat.exe"), QStringLiteral("jarheat")},
      {QStringLiteral("jarheat.exe"), QStringLiteral("jarheat")},
      {QStringLiteral("/opt/jar.heat.exe"), QStringLiteral("jar.heat")},
      {QStringLiteral("/opt/Прогревник.exe"), QStringLiteral("Прогревник")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title) << c.path.toStdString();
  }
}

TEST(ApplicationTitle, IsTheRunningExecutablesName) {
  // This is the name of the test executable itself. Renaming that target also breaks the window
  // title checks in the dialog tests.
  EXPECT_EQ(ApplicationTitle(), QStringLiteral("widgets_tests"));
}

TEST(MakeExceptionDialog, ErrorIconTitleButtonsAndPlainText) {
  QWidget owner;
  // Declared after its owner, the dialog is destroyed first and leaves the owner's list of
  // children. In the reverse order the owner would delete a child that the smart pointer still
  // holds.
  const auto dialog = MakeExceptionDialog(&owner, QStringLiteral("<b>120</b> & more"));
  EXPECT_EQ(dialog->parentWidget(), &owner);
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(dialog->icon(), QMessageBox::Critical);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("widgets_tests"));
  // Markup in a message is shown as it is, never interpreted.
  EXPECT_EQ(dialog->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog->text(), QStringLiteral("<b>120</b> & more.\n\n"
                                           "Press OK to ignore and risk data corruption.\n"
                                           "Press Abort to kill the program."));
  ASSERT_EQ(dialog->buttons().size(), 2);
  // These are ASSERTs because the next line dereferences the button.
  ASSERT_NE(dialog->defaultButton(), nullptr);
  EXPECT_EQ(dialog->defaultButton()->text(), QStringLiteral("&OK"));
  // Escape and the close box lead to this button, so dismissing the dialog must never mean Abort.
  ASSERT_NE(dialog->escapeButton(), nullptr);
  EXPECT_EQ(dialog->escapeButton()->text(), QStringLiteral("&OK"));
}

TEST(ChoiceOf, OnlyTheAbortButtonAborts) {
  // The empty text matches no button, so that round clicks nothing and checks that an unanswered
  // dialog counts as Ignore.
  for (const char* text : {"&OK", "Abort", ""}) {
    const auto dialog = MakeExceptionDialog(nullptr, QStringLiteral("x"));
    for (QAbstractButton* button : dialog->buttons()) {
      if (button->text() == QLatin1String(text)) {
        // Works without showing the dialog or running its event loop, as click() emits its signals
        // directly.
        button->click();
      }
    }
    const ExceptionChoice expected = QLatin1String(text) == QLatin1String("Abort")
                                         ? ExceptionChoice::Abort
                                         : ExceptionChoice::Ignore;
    EXPECT_EQ(ChoiceOf(*dialog), expected) << "button \"" << text << "\"";
  }
}

TEST(ExceptionDialogOwner, TheTopmostModalDialogElseTheActiveWindow) {
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  // Activation goes through the event loop, so the window may not be active yet when
  // setActiveWindow returns.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(ExceptionDialogOwner(), &window);

  // An error while another dialog is open stacks over that dialog.
  QDialog open(&window);
  // Modality has to be set before show(), because a change on a visible window takes effect only
  // after it is hidden and shown again.
  open.setModal(true);
  open.show();
  EXPECT_EQ(ExceptionDialogOwner(), &open);
  open.hide();
  EXPECT_EQ(ExceptionDialogOwner(), &window);
}

}  // namespace

namespace {

TEST(WithBreaksInLongWords, OnlyLongWordsGetBreaksAndNeverInsideACharacter) {
  // A zero-width space: invisible, but a place where a line may wrap.
  const QChar zw(0x200B);
  struct Case {
    const char* name;
    QString text;
    QString broken;
  };
  // Forty characters is the longest word left alone; one more and a break goes between all its
  // characters.
  const QString forty(40, u'7');
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  const QString eAcute = QStringLiteral("e\u0301");             // e and a combining accent
  QString longBroken;
  // The k > 0 test puts breaks between characters only, never before the first or after the last:
  // 41 digits get 40 breaks.
  for (int k = 0; k < 41; ++k) {
    longBroken += (k > 0 ? QString(zw) : QString()) + u'9';
  }
  QString smiles;
  QString smilesBroken;
  QString accents;
  QString accentsBroken;
  // Each of these characters takes two UTF-16 units. A break after every unit would split a
  // surrogate pair or part an accent from its letter.
  for (int k = 0; k < 41; ++k) {
    smiles += smile;
    smilesBroken += (k > 0 ? QString(zw) : QString()) + smile;
    accents += eAcute;
    accentsBroken += (k > 0 ? QString(zw) : QString()) + eAcute;
  }
  const Case cases[] = {
      {"ordinary message", QStringLiteral("\"abc\" is an invalid integer."),
       QStringLiteral("\"abc\" is an invalid integer.")},
      {"a word of exactly the limit", forty + u' ' + forty, forty + u' ' + forty},
      {"a word one longer", QStringLiteral("x ") + QString(41, u'9') + QStringLiteral("\ny"),
       QStringLiteral("x ") + longBroken + QStringLiteral("\ny")},
      {"characters outside the basic plane", smiles, smilesBroken},
      {"combining marks stay with their letter", accents, accentsBroken},
      {"empty", QString(), QString()},
      // A no-break space does not end a word.
      {"joined by a no-break space", QString(20, u'1') + QChar(0x00A0) + QString(20, u'2'),
       [] {
         // 20 + 1 + 20 characters make 41, one over the limit, if the no-break space counts as
         // part of the word. Breaks then go on both sides of it too.
         QString joined;
         const QString word = QString(20, u'1') + QChar(0x00A0) + QString(20, u'2');
         for (qsizetype k = 0; k < word.size(); ++k) {
           joined += (k > 0 ? QString(QChar(0x200B)) : QString()) + word[k];
         }
         return joined;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithBreaksInLongWords(c.text), c.broken) << c.name;
  }
}

// The whole message of a 300-digit or NUL-holding text reaches the dialog,
// and wraps within the screen.
TEST(MakeExceptionDialog, ALongWordWrapsWithinTheScreenAndNothingIsCut) {
  const QString nul = QStringLiteral("12") + QChar(0) + QStringLiteral("34");
  for (const QString& input : {QString(300, u'9'), QString(2000, u'1'), nul}) {
    SCOPED_TRACE(input.size());
    // Capturing by reference is fine here, as Caught runs the lambda before it returns.
    const QString message =
        ExceptionMessage(Caught([&] { jarheat::text::StrToInt(input.toStdString()); }));
    ASSERT_EQ(message, u'"' + input + QStringLiteral("\" is an invalid integer"));

    QWidget owner;
    const auto dialog = MakeExceptionDialog(&owner, message);
    dialog->show();
    // The geometry read below is settled only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->frameGeometry().width();

    // Laid out as the label lays it out, every line fits the label's width
    // and all lines its height.
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    // WordWrap never splits inside a word, so without the inserted break positions a long word
    // would exceed the width and show up in widest.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QRect room = label->contentsRect();
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width must be set before the line is measured, as it decides how much text the line
      // takes. createLine returns an invalid line once the text is used up.
      line.setLineWidth(room.width());
      widest = std::max(widest, line.naturalTextWidth());
      height += line.height();
    }
    layout.endLayout();
    EXPECT_LE(widest, room.width());
    // Line heights are fractional while the label's height is in whole pixels, hence one pixel of
    // tolerance.
    EXPECT_LE(height, room.height() + 1);
    dialog->hide();
  }
}

}  // namespace
