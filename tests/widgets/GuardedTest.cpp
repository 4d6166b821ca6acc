/*
 * Checks that a handler wrapped in Guarded turns an exception into the error dialog and leaves the
 * program usable. The dialog blocks the call that raised it, so a test first tells ModalDialogs
 * which answer to give, then triggers the handler, and reads what was recorded in Seen afterwards.
 * The GuardedWindow fixture does this through a real button click; the plain tests call the
 * wrapper directly or connect it to a spin box.
 */
#include "platform/widgets/ExceptionDialog.h"
#include "platform/widgets/Guarded.h"
#include "tests/support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>
#include <type_traits>

namespace {

using jarheat::testing::DialogAnswer;
using jarheat::testing::ModalDialogs;
using jarheat::widgets::Guarded;

// Checked at compile time, and true only if the wrapper's call operator is noexcept. Qt does not
// support exceptions thrown out of a slot through its signal code.
static_assert(std::is_nothrow_invocable_v<decltype(Guarded([] { throw 1; }))>,
              "a guarded handler never lets an exception out");

void Fail(const char* message) { throw std::runtime_error(message); }

// A small main window whose button runs a handler that fails half-way.
class GuardedWindow : public ::testing::Test {
 protected:
  // The controls are children of the window, which deletes them, so the raw pointers stay valid
  // for the whole test.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit(QStringLiteral("typed"), &window);
    status = new QLabel(QStringLiteral("idle"), &window);
    button = new QPushButton(QStringLiteral("Run"), &window);
    layout->addWidget(edit);
    layout->addWidget(status);
    layout->addWidget(button);
    // The failure falls between two status changes: "started" must remain, as nothing is rolled
    // back, and "finished" must never appear.
    QObject::connect(button, &QPushButton::clicked, &window, Guarded([this] {
                       ++runs;
                       status->setText(QStringLiteral("started"));
                       Fail("\"abc\" is an invalid integer");
                       status->setText(QStringLiteral("finished"));
                     }));
    window.show();
    QApplication::setActiveWindow(&window);
    // The dialog takes the active window as its parent, which the test below compares with this
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
  QLineEdit* edit = nullptr;
  QLabel* status = nullptr;
  QPushButton* button = nullptr;
  int runs = 0;
};

TEST_F(GuardedWindow, ShowsTheErrorDialogOverTheWindow) {
  ModalDialogs dialogs;
  dialogs.Expect(DialogAnswer::Button(QStringLiteral("&OK")));
  // Returns only after the dialog has been answered and closed, so its record is complete here.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  const auto& seen = dialogs.Seen()[0];
  EXPECT_EQ(seen.className, QStringLiteral("QMessageBox"));
  EXPECT_EQ(seen.title, QStringLiteral("widgets_tests"));
  EXPECT_EQ(seen.text, QStringLiteral("\"abc\" is an invalid integer.\n\n"
                                      "Press OK to ignore and risk data corruption.\n"
                                      "Press Abort to kill the program."));
  EXPECT_EQ(seen.textFormat, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("Abort")}));
  EXPECT_EQ(seen.defaultButton, QStringLiteral("&OK"));
  EXPECT_EQ(seen.escapeButton, QStringLiteral("&OK"));
  EXPECT_EQ(seen.parent, &window);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

// OK, Esc, Enter (the default button) and the close box all return to a
// usable window, the controls as the handler left them.
TEST_F(GuardedWindow, EveryWayBackButAbortKeepsTheWindowUsable) {
  const DialogAnswer answers[] = {
      DialogAnswer::Button(QStringLiteral("&OK")),
      DialogAnswer::Key(Qt::Key_Escape),
      DialogAnswer::Key(Qt::Key_Return),
      DialogAnswer::CloseBox(),
  };
  int expectedRuns = 0;
  for (const DialogAnswer& answer : answers) {
    // A new recorder per answer makes one dialog the right count in every round, whereas runs
    // keeps adding up over the rounds.
    ModalDialogs dialogs;
    dialogs.Expect(answer);
    // Resetting the text makes "started" proof that the handler ran in this round.
    status->setText(QStringLiteral("idle"));
    QTest::mouseClick(button, Qt::LeftButton);
    ++expectedRuns;
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(runs, expectedRuns);
    EXPECT_EQ(status->text(), QStringLiteral("started"));
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
  }
  // And the window still takes input.
  QTest::keyClicks(edit, QStringLiteral("!"));
  EXPECT_EQ(edit->text(), QStringLiteral("typed!"));
}

TEST(Guarded, AnythingThrownGetsAMessage) {
  QWidget window;
  window.show();
  ModalDialogs dialogs;
  dialogs.Expect(DialogAnswer::Button(QStringLiteral("&OK")));
  Guarded([] { throw 42; })();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_TRUE(dialogs.Seen()[0].text.startsWith(QStringLiteral("Unknown exception.\n\n")));
}

TEST(Guarded, NoExceptionNoDialog) {
  ModalDialogs dialogs;
  int calls = 0;
  Guarded([&] { ++calls; })();
  // Lets the event loop run briefly, so that a dialog opened with a delay would be noticed too.
  QTest::qWait(30);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(dialogs.Seen().empty());
}

TEST(Guarded, PassesTheSignalsArgumentsWhenTheHandlerTakesThem) {
  QSpinBox box;
  int received = -1;
  int plainCalls = 0;
  QObject::connect(&box, &QSpinBox::valueChanged, &box,
                   Guarded([&](int value) { received = value; }));
  QObject::connect(&box, &QSpinBox::valueChanged, &box, Guarded([&] { ++plainCalls; }));
  // The signal is delivered within this call, so both results can be checked at once. The second
  // handler takes no argument and must run just once for the change.
  box.setValue(7);
  EXPECT_EQ(received, 7);
  EXPECT_EQ(plainCalls, 1);
}

TEST(Guarded, KeepsTheHandlersStateBetweenCalls) {
  // Only the second call throws. If the wrapper ran a fresh copy of the lambda each time, count
  // would never pass 1 and no dialog would appear.
  auto handler = Guarded([count = 0]() mutable {
    if (++count == 2) {
      throw std::runtime_error("second call");
    }
  });
  ModalDialogs dialogs;
  dialogs.Expect(DialogAnswer::Button(QStringLiteral("&OK")));
  handler();
  EXPECT_TRUE(dialogs.Seen().empty());
  handler();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_TRUE(dialogs.Seen()[0].text.startsWith(QStringLiteral("second call.")));
}

}  // namespace
