// The shared test helpers must fail a test rather than hang it or pass it
// by mistake.

#include "tests/support/Controls.h"
#include "tests/support/ModalDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <chrono>

namespace {

using jarheat::testing::DialogAnswer;
using jarheat::testing::FindControl;
using jarheat::testing::ModalDialogs;

// EXPECT_NONFATAL_FAILURE passes if the block raises exactly one non-fatal failure whose message
// holds the given text. The helper is created inside the block so that its reports, including
// those from its destructor, are caught there and don't fail this test. No answer is queued here,
// so exec() can return only because the helper closes the box.
TEST(ModalDialogs, AnUnexpectedDialogFailsAndIsClosed) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Surprise"),
                        QStringLiteral("boo"));
        box.exec();
      },
      "unexpected modal dialog \"Surprise\"");
}

// F1 doesn't close a message box, so the queued answer is used up and the box is still there. The
// limit of 100 ms keeps the wait for the forced closing short.
TEST(ModalDialogs, ADialogThatStaysOpenIsClosedByForce) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs(std::chrono::milliseconds(100));
        dialogs.Expect(DialogAnswer::Key(Qt::Key_F1));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Stubborn"),
                        QStringLiteral("text"));
        box.exec();
      },
      "stayed open");
}

TEST(ModalDialogs, AMissingButtonFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        dialogs.Expect(DialogAnswer::Button(QStringLiteral("&Retry")));
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("text"),
                        QMessageBox::Ok);
        box.exec();
      },
      "no button \"&Retry\"");
}

// No dialog is opened at all, so the leftover answer is reported when the helper goes out of scope
// at the end of the block.
TEST(ModalDialogs, AnExpectedDialogThatNeverCameFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        dialogs.Expect(DialogAnswer::CloseBox());
      },
      "never appeared");
}

TEST(ModalDialogs, AnswersDialogsInTurn) {
  ModalDialogs dialogs;
  dialogs.Expect(DialogAnswer::Button(QStringLiteral("&Yes")));
  // Answers are used in the order they were queued. Escape makes a message box return its Cancel
  // button, hence the result expected from the second box.
  dialogs.Expect(DialogAnswer::Key(Qt::Key_Escape));
  QMessageBox first(QMessageBox::Question, QStringLiteral("First"), QStringLiteral("one"),
                    QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(first.exec(), QMessageBox::Yes);
  QMessageBox second(QMessageBox::Warning, QStringLiteral("Second"), QStringLiteral("two"),
                     QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(second.exec(), QMessageBox::Cancel);
  ASSERT_EQ(dialogs.Seen().size(), 2u);
  EXPECT_EQ(dialogs.Seen()[0].title, QStringLiteral("First"));
  EXPECT_EQ(dialogs.Seen()[1].icon, QMessageBox::Warning);
  EXPECT_EQ(dialogs.Seen()[1].buttons,
            (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
  EXPECT_FALSE(dialogs.Seen()[1].image.isNull());
  EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST(FindControl, FindsExactlyOneByName) {
  QWidget form;
  auto* label = new QLabel(&form);
  label->setObjectName(QStringLiteral("Label9"));
  // The button sits one level deeper than the label, so the search must reach past direct
  // children.
  auto* inner = new QWidget(&form);
  auto* button = new QPushButton(inner);
  button->setObjectName(QStringLiteral("Button1"));
  EXPECT_EQ(FindControl<QLabel>(form, QStringLiteral("Label9")), label);
  EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("Button1")), button);
}

// The inner EXPECT_EQ holds, because the lookup returns null after reporting. If it returned a
// widget, a second failure would be raised and the outer check, which wants exactly one, would
// fail.
TEST(FindControl, FailsWhenNoneOrSeveral) {
  EXPECT_NONFATAL_FAILURE(
      {
        QWidget form;
        EXPECT_EQ(FindControl<QLabel>(form, QStringLiteral("Label9")), nullptr);
      },
      "found 0");
  EXPECT_NONFATAL_FAILURE(
      {
        QWidget form;
        for (int i = 0; i < 2; ++i) {
          (new QLabel(&form))->setObjectName(QStringLiteral("Label9"));
        }
        EXPECT_EQ(FindControl<QLabel>(form, QStringLiteral("Label9")), nullptr);
      },
      "found 2");
}

}  // namespace
