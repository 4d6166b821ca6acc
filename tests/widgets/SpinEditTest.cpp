/*
 * Drives TSpinEdit with key, mouse, wheel, focus, clipboard and input method events and compares
 * three things: the text shown, the number held behind it, and the whole number that Value()
 * gives. Editing the text updates the held number at once, within the limits, but the text itself
 * is tidied only when the focus leaves. The fixture puts the field and a button in an active
 * window and starts each test with the value 60 and the focus in the field. Table-driven tests
 * reset the value or the text in every round, so no case depends on the one before.
 */
#include "platform/widgets/SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <utility>

namespace {

using jarheat::widgets::TSpinEdit;

// A window that counts the keys its children leave to it.
class Window : public QWidget {
 public:
  // A key press gets here only if the focused child leaves the event unaccepted, so this shows
  // which Enter presses the field passed on.
  int enterKeys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      ++enterKeys;
    }
    QWidget::keyPressEvent(event);
  }
};

// The holding-time field as the window sets it up: 0 to 600, steps of 5,
// 60 at start; and a button to move the focus to.
class SpinEditTest : public ::testing::Test {
 protected:
  // The limits are set before the value because SetValue clamps to them. The window must be active
  // before the focus is set, since hasFocus() is false for a widget in an inactive window. The
  // window owns the layout, the field and the button as their parent, so nothing is deleted by
  // hand.
  void SetUp() override {
    auto* layout = new QHBoxLayout(&window);
    spin = new TSpinEdit(&window);
    button = new QPushButton(QStringLiteral("Calculate"), &window);
    layout->addWidget(spin);
    layout->addWidget(button);
    spin->SetMinValue(0);
    spin->SetMaxValue(600);
    spin->SetIncrement(5);
    spin->SetValue(60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Focus();
  }

  // The line edit is a child of the spin box and belongs to it. Tests use it to read the raw text
  // and to set text that the typing filter would refuse.
  QLineEdit* Edit() const { return spin->findChild<QLineEdit*>(); }
  QString Text() const { return Edit()->text(); }

  // A failed ASSERT in this helper, as in the others below, ends the helper but not the calling
  // test, which goes on and is marked as failed.
  void Focus() {
    spin->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spin->hasFocus());
  }

  // Empties the field with a key press instead of SetValue, so the held number survives: after 60
  // the text is empty and Value() is still 60.
  void Clear() {
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    ASSERT_EQ(Text(), QString());
  }

  // Pasting replaces the whole text and lets in characters that typing doesn't, such as a decimal
  // symbol, letters or spaces. It overwrites the clipboard.
  void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
  }

  // As the user does it by clicking the Calculate button.
  void Leave() {
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(spin->hasFocus());
  }

  // Asks the style where it draws the arrow and clicks the middle of that area, so the tests don't
  // depend on a particular theme's layout. Both steps are marked as enabled in the option whatever
  // the field's state, so the area can be found at a limit or in a read-only field too.
  void ClickArrow(QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                         QStyle::SC_SpinBoxEditField;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    const QRect area = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
    ASSERT_FALSE(area.isEmpty());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, area.center());
  }

  // Qt counts 120 units of angle for one notch of an ordinary wheel, so Wheel(-1) sends -120, a
  // notch towards the user.
  void Wheel(int notches) {
    const QPointF at(spin->rect().center());
    QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
  }

  Window window;
  TSpinEdit* spin = nullptr;
  QPushButton* button = nullptr;
};

TEST_F(SpinEditTest, StartsAtItsValue) {
  EXPECT_EQ(Text(), QStringLiteral("60"));
  EXPECT_EQ(spin->Value(), 60);
  EXPECT_EQ(spin->MinValue(), 0);
  EXPECT_EQ(spin->MaxValue(), 600);
  EXPECT_EQ(spin->Increment(), 5);
}

TEST_F(SpinEditTest, TextChangesSetTheHeldNumberAndLeavingShowsItWhole) {
  // Typed entries go through the key filter; pasted ones are needed for text that the filter would
  // stop.
  enum class Entry { Typed, Pasted };
  struct Case {
    const char* name;
    Entry entry;
    const char* text;
    const char* symbol;
    double held;
    int value;
    const char* shownAfterLeaving;
  };
  // The held number keeps its fraction, while the value rounds halves to the even neighbour: 12.5
  // gives 12 and 13.5 gives 14. A readable number outside the limits is clamped, so 700 holds 600.
  // Text that can't be read leaves the earlier 60 in place, and 1e999, too large for a double,
  // counts as unreadable instead of being clamped to 600.
  const Case cases[] = {
      {"above the limit", Entry::Typed, "700", ".", 600, 600, "600"},
      {"below the limit", Entry::Typed, "-5", ".", 0, 0, "0"},
      {"emptied", Entry::Typed, "", ".", 60, 60, "60"},
      {"a lone minus", Entry::Typed, "-", ".", 60, 60, "60"},
      {"a lone plus", Entry::Typed, "+", ".", 60, 60, "60"},
      {"a plus sign", Entry::Typed, "+75", ".", 75, 75, "75"},
      {"leading zeros", Entry::Typed, "007", ".", 7, 7, "7"},
      {"minus zero", Entry::Typed, "-0", ".", 0, 0, "0"},
      {"the limit itself", Entry::Typed, "600", ".", 600, 600, "600"},
      {"decimal comma, a half to even", Entry::Pasted, "12,5", ",", 12.5, 12, "12"},
      {"decimal comma, other half", Entry::Pasted, "13,5", ",", 13.5, 14, "14"},
      {"comma when the symbol is a point", Entry::Pasted, "12,5", ".", 60, 60, "60"},
      {"2.5 to 2", Entry::Pasted, "2.5", ".", 2.5, 2, "2"},
      {"3.5 to 4", Entry::Pasted, "3.5", ".", 3.5, 4, "4"},
      {"599.5 to 600", Entry::Pasted, "599.5", ".", 599.5, 600, "600"},
      {"below a half", Entry::Pasted, "7.49", ".", 7.49, 7, "7"},
      {"letters", Entry::Pasted, "abc", ".", 60, 60, "60"},
      {"digits and letters", Entry::Pasted, "12abc", ".", 60, 60, "60"},
      {"Cyrillic", Entry::Pasted, "шестьдесят", ".", 60, 60, "60"},
      {"an exponent", Entry::Pasted, "1e2", ".", 100, 100, "100"},
      {"spaces around", Entry::Pasted, " 42 ", ".", 42, 42, "42"},
      {"beyond any double", Entry::Pasted, "1e999", ".", 60, 60, "60"},
      {"a small negative", Entry::Pasted, "-0.4", ".", 0, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round needs a known number to fall back on, as cases such as the lone minus expect 60
    // to survive. The focus has to be taken back as well, because the previous round ended on the
    // button.
    spin->SetValue(60);
    spin->SetDecimalSymbol(c.symbol);
    Focus();
    Clear();
    const QString text = QString::fromUtf8(c.text);
    if (c.entry == Entry::Typed) {
      QTest::keyClicks(spin, text);
    } else {
      Paste(text);
    }
    // While the field has the focus, its text is never corrected.
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(spin->HeldNumber(), c.held);
    EXPECT_EQ(spin->Value(), c.value);
    Leave();
    EXPECT_EQ(Text(), QString::fromLatin1(c.shownAfterLeaving));
    EXPECT_EQ(spin->Value(), c.value);
  }
}

TEST_F(SpinEditTest, TabMovesOnAndShowsTheNumber) {
  Clear();
  QTest::keyClicks(spin, QStringLiteral("700"));
  QTest::keyClick(spin, Qt::Key_Tab);
  EXPECT_TRUE(button->hasFocus());
  EXPECT_EQ(Text(), QStringLiteral("600"));
}

// The spy shows that the text isn't rewritten, not even with the same characters, when it already
// matches the held number.
TEST_F(SpinEditTest, LeavingKeepsATextThatAlreadyShowsTheNumber) {
  QSignalSpy changes(Edit(), &QLineEdit::textChanged);
  Leave();
  EXPECT_EQ(Text(), QStringLiteral("60"));
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(SpinEditTest, AContextMenuTakingTheFocusIsNotLeaving) {
  Clear();
  QTest::keyClicks(spin, QStringLiteral("700"));
  // The event is sent by hand, so the field gets the popup reason without a menu opening and the
  // application's real focus stays where it was. Leaving properly afterwards must still turn 700
  // into 600.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(spin, &popup);
  EXPECT_EQ(Text(), QStringLiteral("700"));
  Focus();
  Leave();
  EXPECT_EQ(Text(), QStringLiteral("600"));
}

TEST_F(SpinEditTest, StepsAddTheIncrementWithinTheLimits) {
  enum class Step { UpKey, DownKey, UpArrow, DownArrow, WheelUp, WheelDown, PageUp, PageDown };
  struct Case {
    const char* name;
    const char* start;
    const char* symbol;
    Step step;
    const char* shown;
    int value;
  };
  // A step starts from the held number, not from the text, and isn't rounded to a multiple of the
  // increment: 62 goes to 67, not 65. The text 700 holds 600, so one step down gives 595, and
  // letters leave 60 held, so a step down gives 55. From 12,5 the sum is 17.5, which is shown as
  // the even 18. Sums past a limit stop there: 3 - 5 gives 0 and 598 + 5 gives 600.
  const Case cases[] = {
      {"up key, not aligned to the increment", "62", ".", Step::UpKey, "67", 67},
      {"up arrow, not aligned", "62", ".", Step::UpArrow, "67", 67},
      {"down key to the lower limit", "3", ".", Step::DownKey, "0", 0},
      {"down arrow to the lower limit", "3", ".", Step::DownArrow, "0", 0},
      {"up key at the upper limit", "600", ".", Step::UpKey, "600", 600},
      {"up arrow at the upper limit", "600", ".", Step::UpArrow, "600", 600},
      {"down key at the lower limit", "0", ".", Step::DownKey, "0", 0},
      {"up to the upper limit", "598", ".", Step::UpKey, "600", 600},
      {"up from a text above the limit", "700", ".", Step::UpKey, "600", 600},
      {"down from a text above the limit", "700", ".", Step::DownKey, "595", 595},
      {"up from an emptied field", "", ".", Step::UpKey, "65", 65},
      {"down from letters", "abc", ".", Step::DownKey, "55", 55},
      {"up from a held half", "12,5", ",", Step::UpKey, "18", 18},
      {"wheel up", "62", ".", Step::WheelUp, "67", 67},
      {"wheel down", "62", ".", Step::WheelDown, "57", 57},
      {"page up is not a step", "62", ".", Step::PageUp, "62", 62},
      {"page down is not a step", "62", ".", Step::PageDown, "62", 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spin->SetValue(60);
    spin->SetDecimalSymbol(c.symbol);
    Focus();
    // Set directly on the line edit, because letters and commas can't be typed into the field.
    Edit()->setText(QString::fromUtf8(c.start));
    switch (c.step) {
      case Step::UpKey:
        QTest::keyClick(spin, Qt::Key_Up);
        break;
      case Step::DownKey:
        QTest::keyClick(spin, Qt::Key_Down);
        break;
      case Step::UpArrow:
        ClickArrow(QStyle::SC_SpinBoxUp);
        break;
      case Step::DownArrow:
        ClickArrow(QStyle::SC_SpinBoxDown);
        break;
      case Step::WheelUp:
        Wheel(1);
        break;
      case Step::WheelDown:
        Wheel(-1);
        break;
      case Step::PageUp:
        QTest::keyClick(spin, Qt::Key_PageUp);
        break;
      case Step::PageDown:
        QTest::keyClick(spin, Qt::Key_PageDown);
        break;
    }
    EXPECT_EQ(Text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(spin->Value(), c.value);
  }
}

// Three steps up make 60 + 3 * 5 = 75. Fifteen of the twenty steps down reach 0, and the remaining
// five must leave it there.
TEST_F(SpinEditTest, RepeatedStepsFromTheStart) {
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(spin, Qt::Key_Up);
  }
  EXPECT_EQ(Text(), QStringLiteral("75"));
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(spin, Qt::Key_Down);
  }
  EXPECT_EQ(Text(), QStringLiteral("0"));
  EXPECT_EQ(spin->Value(), 0);
}

TEST_F(SpinEditTest, TypingTakesOnlyDigitsAndSigns) {
  struct Case {
    const char* name;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    bool typed;
  };
  const Case cases[] = {
      {"digit", Qt::Key_5, "5", Qt::NoModifier, true},
      {"zero", Qt::Key_0, "0", Qt::NoModifier, true},
      {"keypad digit", Qt::Key_7, "7", Qt::KeypadModifier, true},
      {"plus", Qt::Key_Plus, "+", Qt::ShiftModifier, true},
      {"minus", Qt::Key_Minus, "-", Qt::NoModifier, true},
      {"keypad minus", Qt::Key_Minus, "-", Qt::KeypadModifier, true},
      {"comma", Qt::Key_Comma, ",", Qt::NoModifier, false},
      {"full stop", Qt::Key_Period, ".", Qt::NoModifier, false},
      {"keypad decimal point", Qt::Key_Period, ".", Qt::KeypadModifier, false},
      {"keypad decimal comma", Qt::Key_Comma, ",", Qt::KeypadModifier, false},
      {"letter", Qt::Key_A, "a", Qt::NoModifier, false},
      {"capital letter", Qt::Key_A, "A", Qt::ShiftModifier, false},
      {"exponent letter", Qt::Key_E, "e", Qt::NoModifier, false},
      {"Cyrillic letter", Qt::Key_unknown, "ж", Qt::NoModifier, false},
      {"space", Qt::Key_Space, " ", Qt::NoModifier, false},
      {"asterisk", Qt::Key_Asterisk, "*", Qt::ShiftModifier, false},
      {"equals", Qt::Key_Equal, "=", Qt::NoModifier, false},
      {"digit with Ctrl", Qt::Key_5, "5", Qt::ControlModifier, false},
      {"digit with Alt", Qt::Key_5, "5", Qt::AltModifier, false},
      {"clear line", Qt::Key_U, "u", Qt::ControlModifier, false},
      {"kill to end", Qt::Key_K, "k", Qt::ControlModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor is placed between the 6 and the 0, so an accepted 5 gives 650 and shows where it
    // was inserted. The same position would expose the line-editing shortcuts: clearing the line
    // or cutting to its end would change the 60.
    Edit()->setText(QStringLiteral("60"));
    Edit()->end(false);
    Edit()->cursorBackward(false, 1);
    // sendKeyEvent takes the key and its text separately, which allows a Cyrillic letter that has
    // no key code of its own.
    QTest::sendKeyEvent(QTest::Click, spin, c.key, QString::fromUtf8(c.text), c.modifiers);
    EXPECT_EQ(Text(), c.typed ? QStringLiteral("6") + QString::fromUtf8(c.text) + u'0'
                              : QStringLiteral("60"));
    EXPECT_FALSE(Edit()->hasSelectedText());
  }
}

// The cursor decides each result. Backspace between 3 and 4 turns 1234 into 124, Delete at the
// start leaves 24, and a 5 typed after the 2 makes 254. Shift+Home then selects the 25 to the left
// of the cursor.
TEST_F(SpinEditTest, EditingAndCursorKeysWork) {
  Edit()->setText(QStringLiteral("1234"));
  QTest::keyClick(spin, Qt::Key_End);
  QTest::keyClick(spin, Qt::Key_Left);
  QTest::keyClick(spin, Qt::Key_Backspace);
  EXPECT_EQ(Text(), QStringLiteral("124"));
  QTest::keyClick(spin, Qt::Key_Home);
  QTest::keyClick(spin, Qt::Key_Delete);
  EXPECT_EQ(Text(), QStringLiteral("24"));
  QTest::keyClick(spin, Qt::Key_Right);
  QTest::keyClick(spin, Qt::Key_5);
  EXPECT_EQ(Text(), QStringLiteral("254"));
  QTest::keyClick(spin, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(Edit()->selectedText(), QStringLiteral("25"));
  EXPECT_EQ(spin->Value(), 254);
}

TEST_F(SpinEditTest, ClipboardAndUndoKeysWork) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("60"));

  QTest::keyClick(spin, Qt::Key_End);
  QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("6060"));
  // The pasted text reads 6060 and stays that way while the field has the focus, but the number is
  // already clamped. Undo brings back the text, and the number is read from it again.
  EXPECT_EQ(spin->Value(), 600);

  QTest::keyClick(spin, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("60"));
  EXPECT_EQ(spin->Value(), 60);

  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), QString());
  EXPECT_EQ(clipboard->text(), QStringLiteral("60"));
  // Cutting everything leaves no number to read, so the held 60 stays, just as after deleting the
  // text.
  EXPECT_EQ(spin->Value(), 60);

  clipboard->setText(QStringLiteral("45"));
  QTest::keyClick(spin, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), QStringLiteral("45"));
  EXPECT_EQ(spin->Value(), 45);
}

// Ctrl+A selects the whole text, so that what is typed next replaces it
// (60, Ctrl+A, 600 gives 600, not 6600 or 650); redo brings back what undo
// took away. A control character of its own (what some keyboards send
// with Ctrl+A) counts the same.
TEST_F(SpinEditTest, SelectAllAndRedoKeysWork) {
  for (const char* text : {"a", "\x01"}) {
    SCOPED_TRACE(text);
    spin->SetValue(60);
    // Moving the cursor this way leaves nothing selected, so the selection checked below must come
    // from the key press.
    Edit()->end(false);
    Edit()->cursorBackward(false, 1);
    QTest::sendKeyEvent(QTest::Click, spin, Qt::Key_A, QString::fromLatin1(text),
                        Qt::ControlModifier);
    EXPECT_EQ(Edit()->selectedText(), QStringLiteral("60"));
    QTest::keyClicks(spin, QStringLiteral("600"));
    EXPECT_EQ(Text(), QStringLiteral("600"));
    EXPECT_EQ(spin->Value(), 600);
  }

  Edit()->setText(QStringLiteral("45"));
  Edit()->end(false);
  QTest::keyClick(spin, Qt::Key_7);
  ASSERT_EQ(Text(), QStringLiteral("457"));
  QTest::keyClick(spin, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Text(), QStringLiteral("45"));
  EXPECT_EQ(spin->Value(), 45);
  // Every key the platform binds to redo (Ctrl+Shift+Z, Ctrl+Y).
  const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(redoKeys.isEmpty());
  for (const QKeySequence& keys : redoKeys) {
    SCOPED_TRACE(keys.toString().toStdString());
    // In the first round there is nothing more to undo, because setText began a new history, and
    // the text stays 45. In later rounds this takes away the 7 that the previous redo brought
    // back, so every key sequence has something to redo.
    QTest::keyClick(spin, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Text(), QStringLiteral("45"));
    QTest::keySequence(spin, keys);
    EXPECT_EQ(Text(), QStringLiteral("457"));
    EXPECT_EQ(spin->Value(), 457);
  }
}

TEST_F(SpinEditTest, EnterChangesNothingAndIsLeftToTheWindow) {
  Clear();
  QTest::keyClicks(spin, QStringLiteral("700"));
  // Both spies are created after the typing, so they count just what the Enter keys cause. The two
  // keys are the main one and the one on the keypad, and the window must receive each of them
  // once.
  QSignalSpy finished(spin, &QAbstractSpinBox::editingFinished);
  QSignalSpy changes(Edit(), &QLineEdit::textChanged);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(spin, key);
  }
  EXPECT_EQ(Text(), QStringLiteral("700"));
  EXPECT_EQ(spin->Value(), 600);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(window.enterKeys, 2);
  EXPECT_TRUE(spin->hasFocus());
}

TEST_F(SpinEditTest, AnInputMethodCommitsOnlyTypeableCharacters) {
  Edit()->setText(QStringLiteral("6"));
  Edit()->end(false);
  QInputMethodEvent commit;
  // An input method delivers a whole string without key presses, so the filter has to work on each
  // character: only the 1 and the 2 are added to the 6. The resulting 612 is above the limit and
  // holds 600.
  commit.setCommitString(QStringLiteral("1a,.ж2"));
  QApplication::sendEvent(spin, &commit);
  EXPECT_EQ(Text(), QStringLiteral("612"));
  EXPECT_EQ(spin->Value(), 600);
}

TEST_F(SpinEditTest, LimitsKeepTheHeldNumberInside) {
  // Changing a limit from code clamps the held number and updates the text at once, even though
  // the field has the focus.
  spin->SetMaxValue(50);
  EXPECT_EQ(Text(), QStringLiteral("50"));
  EXPECT_EQ(spin->Value(), 50);
  // A lower limit above the upper one moves the upper one along.
  spin->SetMinValue(70);
  EXPECT_EQ(spin->MaxValue(), 70);
  EXPECT_EQ(Text(), QStringLiteral("70"));
  // The same rule the other way round: an upper limit below the lower one, here 20 against 70,
  // pulls the lower one down, and the value follows to 20.
  spin->SetMaxValue(20);
  EXPECT_EQ(spin->MinValue(), 20);
  EXPECT_EQ(spin->Value(), 20);
  spin->SetMinValue(0);
  spin->SetMaxValue(600);
  spin->SetValue(1000);
  EXPECT_EQ(Text(), QStringLiteral("600"));
  spin->SetValue(-1);
  EXPECT_EQ(Text(), QStringLiteral("0"));
  // Widening the limits leaves the held number alone.
  spin->SetValue(20);
  spin->SetMaxValue(1000);
  EXPECT_EQ(Text(), QStringLiteral("20"));
}

TEST_F(SpinEditTest, PropertiesForTheLayoutFile) {
  TSpinEdit fromLayout;
  // The names must match the declared properties exactly, because setProperty returns false for
  // any other name. The limits come before the value, which is clamped to them.
  for (const auto& [name, value] :
       {std::pair{"MinValue", 0}, {"MaxValue", 600}, {"Increment", 5}, {"Value", 60}}) {
    ASSERT_TRUE(fromLayout.setProperty(name, value)) << name;
  }
  EXPECT_EQ(fromLayout.text(), QStringLiteral("60"));
  EXPECT_EQ(fromLayout.property("Value").toInt(), 60);
  EXPECT_EQ(fromLayout.Increment(), 5);
  EXPECT_EQ(fromLayout.MaxValue(), 600);
}

// The key and the arrow are both tried, as they reach the field by different events.
TEST_F(SpinEditTest, ReadOnlyTakesNoSteps) {
  spin->setReadOnly(true);
  QTest::keyClick(spin, Qt::Key_Up);
  ClickArrow(QStyle::SC_SpinBoxUp);
  EXPECT_EQ(Text(), QStringLiteral("60"));
}

}  // namespace
