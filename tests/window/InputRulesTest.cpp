// The inputs' rules as the Calculate command finds them: the holding-time
// field's limits, steps, refused characters and halves; Enter that does not
// calculate and Space on the button that does; the forum link and the
// labels that are not links.

#include "tests/window/WindowFixture.h"

#include "platform/widgets/SpinEdit.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QUrl>

#include <vector>

namespace jarheat::windowtest {
namespace {

using jarheat::widgets::TSpinEdit;

// Adds two helpers to the window fixture. The parameterized fixtures below derive from it, so
// their tests can use both.
class InputRulesTest : public WindowTest {
 protected:
  // Where the start state shows before any calculation.
  void ExpectNothingCalculated() {
    // Compares with the fixed start values, not with a snapshot, so it only fits a test that has
    // not calculated yet. Tests that calculate first compare Shown() before and after instead.
    EXPECT_EQ(Result(11)->text(), QStringLiteral("0.0"));
    EXPECT_EQ(TextColour(*Result(11)), qRgb(216, 125, 16));
    EXPECT_EQ(Result(12)->text(), QStringLiteral("0 мин."));
    EXPECT_EQ(Result(13)->text(), QStringLiteral("нет"));
    EXPECT_EQ(Result(14)->text(), QStringLiteral("0 мин."));
    EXPECT_EQ(MemoLines(), QStringList{QStringLiteral("Memo1")});
    EXPECT_TRUE(Form().heatline->Points().empty());
    EXPECT_TRUE(Form().coolline->Points().empty());
  }

  // A click on the spin edit's up or down arrow.
  void ClickArrow(bool up) {
    // The arrows are not widgets of their own, so there is nothing to look up and click. The style
    // is asked where it puts the arrow, and the field is clicked at the middle of that rectangle.
    TSpinEdit* field = Minutes();
    // Filled by hand because QAbstractSpinBox keeps its own initStyleOption protected.
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // Symbols and frame are copied from the field because styles may place the arrows by them;
    // other values could give a rectangle that is not the arrow's.
    option.buttonSymbols = field->buttonSymbols();
    option.frame = field->hasFrame();
    // Serves the geometry query only and enables nothing on the field: a click at 600 still meets
    // the field's own limit.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect arrow = field->style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, field);
    // A failed ASSERT leaves this helper, not the test; the caller then carries on without a click
    // having been made.
    ASSERT_FALSE(arrow.isEmpty());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, arrow.center());
  }
};

// ---- The holding-time field ---------------------------------------------

struct TTyped {
  const char* Name;
  const char* Keys;
  const char* WhileTyping;  // what the field shows before the click
  int Used;                 // what it shows after the click, and uses
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const TTyped& typed, std::ostream* out) { *out << typed.Name; }

class TypedMinutesTest : public InputRulesTest, public ::testing::WithParamInterface<TTyped> {};

// The text stays as typed until the click on Calculate, which brings it within the limits: "700"
// reads "700" while typing, then 600 in the text, in Value() and in the results.
TEST_P(TypedMinutesTest, TheFieldShowsAndTheCalculationUsesTheHeldWholeNumber) {
  const TTyped& typed = GetParam();
  TypeMinutes(QString::fromLatin1(typed.Keys));
  EXPECT_EQ(MinutesText(), QString::fromLatin1(typed.WhileTyping));
  ClickCalculate();
  EXPECT_EQ(MinutesText(), QString::number(typed.Used));
  EXPECT_EQ(Minutes()->Value(), typed.Used);
  // Jar 0 and 120 °C are the window's start choices, which this test leaves alone.
  ExpectShows(Expect(0, 120, typed.Used));
}

// "1a,2.3 b" loses its letters, comma, full stop and space and leaves 123. From "x.," no key gets
// through, so the starting 60 is there before and after the click.
INSTANTIATE_TEST_SUITE_P(Keys, TypedMinutesTest,
                         ::testing::Values(TTyped{"Above600", "700", "700", 600},
                                           TTyped{"Negative", "-5", "-5", 0},
                                           TTyped{"PlusSign", "+45", "+45", 45},
                                           // Letters, commas and full stops never reach the field.
                                           TTyped{"RefusedCharacters", "1a,2.3 b", "123", 123},
                                           TTyped{"OnlyRefusedCharacters", "x.,", "60", 60}),
                         ByName());

// One step first moves the value from 60 to 65, so that getting the last value back can be told
// from falling back to the start value.
TEST_F(InputRulesTest, AnEmptiedFieldGetsItsLastValueBackAndItIsUsed) {
  Focus(Minutes());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  ASSERT_EQ(MinutesText(), QStringLiteral("65"));
  TypeMinutes(QString());
  ASSERT_EQ(MinutesText(), QString());
  ClickCalculate();
  EXPECT_EQ(MinutesText(), QStringLiteral("65"));
  ExpectShows(Expect(0, 120, 65));
}

enum class TStepBy { UpKey, DownKey, UpArrow, DownArrow };

// Start is typed into the field, then one step is made the way By says.
struct TStep {
  const char* Name;
  const char* Start;
  TStepBy By;
  int Expected;
};

void PrintTo(const TStep& step, std::ostream* out) { *out << step.Name; }

class StepMinutesTest : public InputRulesTest, public ::testing::WithParamInterface<TStep> {};

// The step is made while the typed text has not been followed by a calculation, so it must count
// from that text: "62" gives 67, not 65 from the starting 60.
TEST_P(StepMinutesTest, StepsByFiveWithinTheLimits) {
  const TStep& step = GetParam();
  TypeMinutes(QString::fromLatin1(step.Start));
  switch (step.By) {
    case TStepBy::UpKey:
      // The key goes to whatever has the focus, so this relies on TypeMinutes leaving it in the
      // field.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      break;
    case TStepBy::DownKey:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      break;
    case TStepBy::UpArrow:
      ClickArrow(true);
      break;
    case TStepBy::DownArrow:
      ClickArrow(false);
      break;
  }
  EXPECT_EQ(MinutesText(), QString::number(step.Expected));
  ClickCalculate();
  // Checked a second time because the click on Calculate must not move a stepped value.
  EXPECT_EQ(MinutesText(), QString::number(step.Expected));
  ExpectShows(Expect(0, 120, step.Expected));
}

// A step past a limit stops at it: 3 - 5 = -2 gives 0, and 598 + 5 = 603 gives 600.
INSTANTIATE_TEST_SUITE_P(Steps, StepMinutesTest,
                         ::testing::Values(TStep{"UpKeyAt600", "600", TStepBy::UpKey, 600},
                                           TStep{"UpArrowAt600", "600", TStepBy::UpArrow, 600},
                                           TStep{"DownKeyAt3", "3", TStepBy::DownKey, 0},
                                           TStep{"DownArrowAt3", "3", TStepBy::DownArrow, 0},
                                           // Steps are not aligned to multiples of five.
                                           TStep{"UpKeyFrom62", "62", TStepBy::UpKey, 67},
                                           TStep{"DownArrowFrom62", "62", TStepBy::DownArrow, 57},
                                           TStep{"UpArrowFrom598", "598", TStepBy::UpArrow, 600}),
                         ByName());

struct TPasted {
  const char* Name;
  const char* Symbol;
  const char* Text;
  int Used;
};

void PrintTo(const TPasted& pasted, std::ostream* out) { *out << pasted.Name; }

class PastedMinutesTest : public InputRulesTest, public ::testing::WithParamInterface<TPasted> {};

// Typed full stops and commas are refused, so these cases bring their fractions in by pasting.
TEST_P(PastedMinutesTest, AHeldHalfGoesToTheEvenNeighbour) {
  const TPasted& pasted = GetParam();
  // Set before the paste, because the symbol decides whether the text is a number: "12,5" gives 12
  // with a comma and leaves 60 with a full stop.
  UseDecimalSymbol(pasted.Symbol);
  PasteMinutes(QString::fromLatin1(pasted.Text));
  ClickCalculate();
  EXPECT_EQ(MinutesText(), QString::number(pasted.Used));
  ExpectShows(Expect(0, 120, pasted.Used, pasted.Symbol));
}

// 12.5 and 13.5 are needed together: rounding halves up would turn 12.5 into 13, rounding them
// down would turn 13.5 into 13. "1e3" is read as 1000 and then limited to 600.
INSTANTIATE_TEST_SUITE_P(
    Pastes, PastedMinutesTest,
    ::testing::Values(TPasted{"HalfDown", ".", "12.5", 12}, TPasted{"HalfUp", ".", "13.5", 14},
                      TPasted{"JustAboveHalf", ".", "12.51", 13},
                      TPasted{"HalfWithComma", ",", "12,5", 12},
                      TPasted{"OddHalfWithComma", ",", "13,5", 14},
                      // Not a number with this symbol: the held number stays.
                      TPasted{"CommaWhenTheSymbolIsAFullStop", ".", "12,5", 60},
                      TPasted{"Letters", ".", "abc", 60},
                      TPasted{"AboveTheLimit", ".", "1e3", 600}),
    ByName());

// ---- The temperature field's length ------------------------------------

struct TLongPaste {
  const char* Name;
  int Pasted;
  int Kept;
};

// 32767 is the default maxLength of a QLineEdit; the cases lie on both sides of it.
TEST_F(InputRulesTest, ALongPasteIntoTheTemperatureFieldIsCutAtQtsLimit) {
  const TLongPaste cases[] = {{"just below the limit", 32766, 32766},
                              {"at the limit", 32767, 32767},
                              {"one beyond", 32768, 32767},
                              {"a hundred thousand", 100000, 32767}};
  for (const TLongPaste& paste : cases) {
    SCOPED_TRACE(paste.Name);
    // Digits counting up, so that a cut anywhere but the end shows.
    QString text;
    text.reserve(paste.Pasted);
    for (int i = 0; i < paste.Pasted; ++i) {
      text += QChar(u'0' + i % 10);
    }
    QGuiApplication::clipboard()->setText(text);
    Focus(Temperature());
    // The paste has to replace the digits of the case before; added to them, it would be cut at
    // the wrong place.
    Temperature()->lineEdit()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // Lengths and a prefix, so that a failure does not print 100 000 digits.
    const QString kept = Temperature()->currentText();
    EXPECT_EQ(kept.size(), paste.Kept);
    EXPECT_TRUE(text.startsWith(kept));
  }
  // A key typed into the full field adds nothing.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  // The last case left the field full, and End has cleared any selection, so the key has neither
  // room nor text to replace.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
  EXPECT_EQ(Temperature()->currentText().size(), 32767);
  ExpectNothingCalculated();
}

// ---- Keys that do and do not calculate -----------------------------------

TEST_F(InputRulesTest, EnterInTheTemperatureFieldNeitherCalculatesNorAddsToItsList) {
  // A number not in the list, so that a field that collects entries would
  // take it.
  TypeTemperature(QStringLiteral("107"));
  // Qt has separate codes for the main Return key and the keypad's Enter, so both are pressed.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  ExpectNothingCalculated();
  QStringList list;
  for (int i = 0; i < Temperature()->count(); ++i) {
    list << Temperature()->itemText(i);
  }
  // An editable QComboBox by default appends the typed text on Return, which would show here as a
  // seventh entry, 107.
  EXPECT_EQ(list, (QStringList{"100", "105", "110", "115", "120", "125"}));
  EXPECT_EQ(Temperature()->currentText(), QStringLiteral("107"));

  // Shows that the typed 107 was kept and is usable once the button is clicked.
  ClickCalculate();
  ExpectShows(Expect(0, 107, 60));
}

TEST_F(InputRulesTest, EnterInTheOtherInputsDoesNotCalculate) {
  TypeMinutes(QStringLiteral("45"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  ExpectNothingCalculated();
  EXPECT_EQ(MinutesText(), QStringLiteral("45"));

  Focus(Jars());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  ExpectNothingCalculated();

  // Jar 0 in the expected results also shows that Enter in the jar list did not change the choice.
  ClickCalculate();
  ExpectShows(Expect(0, 120, 45));
}

TEST_F(InputRulesTest, SpaceOnTheFocusedButtonCalculates) {
  ChooseJar(1);
  Focus(Calculate());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ExpectShows(Expect(1, 120, 60));
}

// Enter presses the focused button as Space does, on either Enter key; with
// a modifier it is not the plain key and does nothing.
TEST_F(InputRulesTest, EnterOnTheFocusedButtonCalculates) {
  struct TKey {
    const char* What;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Calculates;
  };
  const TKey keys[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier, true},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
      {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
      {"Shift+Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false},
  };
  int jar = 0;
  for (const TKey& key : keys) {
    SCOPED_TRACE(key.What);
    // Gives jars 1, 2, 3, 0 with 41, 42, 43 and 40 minutes. As the inputs change every round,
    // results left from the round before cannot pass for a new calculation.
    jar = (jar + 1) % 4;
    ChooseJar(jar);
    TypeMinutes(QString::number(40 + jar));
    // Taken after the inputs are set, so that only the focus change and the key lie between it and
    // the comparison.
    const TShown before = Shown();
    Focus(Calculate());
    QTest::keyClick(QApplication::focusWidget(), key.Key, key.Modifiers);
    if (key.Calculates) {
      ExpectShows(Expect(static_cast<std::size_t>(jar), 120, 40 + jar));
    } else {
      EXPECT_EQ(Shown(), before);
    }
  }
}

// ---- The forum link -------------------------------------------------------

// Takes the place of the desktop's browser for https addresses.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Qt calls the slot by its name, so renaming Open means changing this string too; the class also
  // needs Q_OBJECT and the .moc include at the end.
  UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
  // The handler is registered for the whole process and must go before the object does, or a later
  // https address would be sent to a destroyed receiver.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

  std::vector<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened.push_back(url); }
};

TEST_F(InputRulesTest, ClickingTheLinkOpensTheForumPage) {
  UrlCatcher browser;
  const TShown before = Shown();
  QTest::mouseClick(Control<QLabel>("Label9"), Qt::LeftButton);
  // An ASSERT, because front() on an empty vector is undefined.
  ASSERT_EQ(browser.Opened.size(), 1u);
  EXPECT_EQ(browser.Opened.front().toString(), QStringLiteral(JARHEAT_FORUM_URL));
  EXPECT_EQ(browser.Opened.front().host(), QStringLiteral(JARHEAT_FORUM_HOST));
  EXPECT_EQ(Shown(), before);

  // Every click opens it again.
  QTest::mouseClick(Control<QLabel>("Label9"), Qt::LeftButton);
  EXPECT_EQ(browser.Opened.size(), 2u);
}

TEST_F(InputRulesTest, ClickingAnyOtherLabelDoesNothing) {
  UrlCatcher browser;
  // Calculating first puts real results into the window, so a click that reset them would show.
  ClickCalculate();
  const TShown before = Shown();
  // Label9 is left out: it is the link.
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
                           "Label8", "Label10", "Label11", "Label12", "Label13", "Label14"}) {
    SCOPED_TRACE(name);
    QLabel* label = Control<QLabel>(name);
    // Stops the test before a missing label is clicked through a null pointer.
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(browser.Opened.empty());
    EXPECT_EQ(Shown(), before);
  }
}

}  // namespace
}  // namespace jarheat::windowtest

#include "InputRulesTest.moc"
