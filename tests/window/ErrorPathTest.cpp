// A Calculate click that fails: the error dialog, what OK, Esc and the close
// box leave behind (nothing changed, the window works on), and, in a
// process of its own, Abort ending the program, the dialog's title and the
// user's regional settings.

#include "tests/window/WindowFixture.h"

#include "platform/widgets/ExceptionDialog.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ModalDialogs.h"

#include <gmock/gmock.h>

#include <QByteArrayList>
#include <QComboBox>
#include <QLabel>
#include <QProcessEnvironment>

namespace jarheat::windowtest {
namespace {

using jarheat::testing::ChildResult;
using jarheat::testing::DialogAnswer;
using jarheat::testing::DialogSnapshot;
using jarheat::testing::ExpectCleanExit;
using jarheat::testing::OutputLines;
using jarheat::testing::RunChild;
using ::testing::UnorderedElementsAre;

// The dialog's text for a message, with the line breaks a Qt label shows.
QString DialogText(const QString& message) {
  // The full stop after the message is added here, so callers pass the message without one.
  return message + QStringLiteral(
                       ".\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill "
                       "the program.");
}

// The zero width space: it shows nothing, but a line may be broken at it.
constexpr QChar kBreakOpportunity(0x200B);

// A word of more than 40 characters, which the dialog breaks where it must.
bool HasLongWord(const QString& text) {
  // Length of the current stretch without white space; any space sets it back to 0.
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    // Exactly 40 characters still pass. The quotation marks count too: 256 digits quoted in the
    // message make a word of 258.
    if (run > 40) {
      return true;
    }
  }
  return false;
}

// The text is quoted as typed, with no trimming: "120 " keeps its trailing space, and an empty
// field gives a pair of quotation marks with nothing between.
QString InvalidInteger(const QString& text) {
  return u'"' + text + QStringLiteral("\" is an invalid integer");
}

// What the calculation says about a holding temperature its tables do not
// cover, for the jar the test calculates with first (entry 1).
QString OutOfTableMessage(std::int32_t keepTemp, std::int32_t keepTime) {
  // The wording is taken from the exception itself, so the tests require that the dialog passes it
  // on, whatever it says. The cast discards a result that is not wanted here.
  try {
    static_cast<void>(Expect(1, keepTemp, keepTime));
  } catch (const ACalc::ECalcError& error) {
    return QString::fromUtf8(error.what());
  }
  // Reached only if Expect did not throw, which means the chosen temperature no longer serves as
  // an example of a failure.
  ADD_FAILURE() << keepTemp << " °C is covered by the tables";
  return {};
}

class ErrorPathTest : public WindowTest {
 protected:
  void ExpectTheErrorDialog(const DialogSnapshot& dialog, const QString& message) {
    EXPECT_EQ(dialog.className, QStringLiteral("QMessageBox"));
    // The program sets no title: it is the executable's name.
    EXPECT_EQ(dialog.title, jarheat::widgets::ApplicationTitle());
    // Long words carry invisible break opportunities, and only they.
    EXPECT_EQ(QString(dialog.text).remove(kBreakOpportunity), DialogText(message));
    EXPECT_EQ(dialog.text.contains(kBreakOpportunity), HasLongWord(message))
        << dialog.text.toStdString();
    EXPECT_EQ(dialog.textFormat, Qt::PlainText);
    EXPECT_EQ(dialog.icon, QMessageBox::Critical);
    EXPECT_THAT(dialog.buttons,
                UnorderedElementsAre(QStringLiteral("&OK"), QStringLiteral("Abort")));
    EXPECT_EQ(dialog.defaultButton, QStringLiteral("&OK"));
    EXPECT_EQ(dialog.escapeButton, QStringLiteral("&OK"));
    EXPECT_EQ(dialog.parent, &Form());
    EXPECT_NE(dialog.modality, Qt::NonModal);
  }

  // After the failure the window calculates as before.
  void ExpectTheNextClickWorks() {
    // Sets all three inputs, since the failed attempt may have left bad text, another jar or other
    // minutes. After a kept result of entry 1, the change to jar 0 makes a stale display visible:
    // 2.07 must become 1.01.
    TypeTemperature(QStringLiteral("120"));
    ChooseJar(0);
    TypeMinutes(QStringLiteral("60"));
    ClickCalculate();
    ExpectShows(Expect(0, 120, 60));
  }
};

// Input that makes the click fail, either in converting Text or in the calculation, with the error
// text expected. Message excludes the closing full stop.
struct TBadInput {
  const char* Name;
  QString Text;
  int Minutes;
  QString Message;
};

void PrintTo(const TBadInput& input, std::ostream* out) { *out << input.Name; }

class BadInputTest : public ErrorPathTest, public ::testing::WithParamInterface<TBadInput> {};

TEST_P(BadInputTest, ShowsTheDialogAndChangesNothing) {
  const TBadInput& input = GetParam();
  // A calculation whose results must survive the failure.
  CalculateWith(1, QStringLiteral("120"), 60);
  // A result that differs from the start text "0.0", so that a reset of the window could not pass
  // for an unchanged one.
  ASSERT_EQ(Result(11)->text(), QStringLiteral("2.07"));

  // The jar is left at entry 1, the one OutOfTableMessage calculates with.
  TypeTemperature(input.Text);
  TypeMinutes(QString::number(input.Minutes));
  // Taken after the typing, so the comparison below expects the bad text to stay in the field as
  // well.
  const TShown before = Shown();
  // The answer must be arranged before the click: the dialog opens and is answered within it, and
  // the click returns only afterwards.
  Dialogs().Expect(DialogAnswer::Button(QStringLiteral("&OK")));
  ClickCalculate();
  // An assertion, because front() of an empty list is undefined.
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  ExpectTheErrorDialog(Dialogs().Seen().front(), input.Message);
  EXPECT_EQ(Shown(), before);
  // The results still belong to 120 degrees for 60 minutes, although the fields now hold the
  // rejected input.
  ExpectShows(Expect(1, 120, 60));

  ExpectTheNextClickWorks();
  // Seen() also counts the earlier dialog, so a total of one shows that the good click raised
  // none.
  EXPECT_EQ(Dialogs().Seen().size(), 1u);
}

// The counterpart of the accepted texts in CalculateTest.cpp: blanks in front are read over, but
// one behind is refused, as are fractions and exponents.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadInputTest,
    ::testing::Values(
        TBadInput{"Letters", "abc", 60, InvalidInteger("abc")},
        TBadInput{"TrailingSpace", "120 ", 60, InvalidInteger("120 ")},
        TBadInput{"DecimalPoint", "12.0", 60, InvalidInteger("12.0")},
        TBadInput{"DecimalComma", "12,0", 60, InvalidInteger("12,0")},
        TBadInput{"Exponent", "1e2", 60, InvalidInteger("1e2")},
        TBadInput{"LoneMinus", "-", 60, InvalidInteger("-")},
        TBadInput{"Empty", "", 60, InvalidInteger("")},
        TBadInput{"Markup", "<b>120</b>", 60, InvalidInteger("<b>120</b>")},
        // The field takes text of any length; the conversion refuses more
        // than 255 characters and quotes them all.
        TBadInput{"LongerThan255", QString(256, u'1'), 60, InvalidInteger(QString(256, u'1'))},
        TBadInput{"ThreeHundredDigits", QString(300, u'9'), 60, InvalidInteger(QString(300, u'9'))},
        // Everything after a NUL reaches the dialog too.
        TBadInput{"NulCharacter", QStringLiteral("12") + QChar(0) + QStringLiteral("34"), 60,
                  InvalidInteger(QStringLiteral("12") + QChar(0) + QStringLiteral("34"))},
        TBadInput{"NulCharacterFirst", QChar(0) + QStringLiteral("120"), 60,
                  InvalidInteger(QChar(0) + QStringLiteral("120"))}),
    ByName());

INSTANTIATE_TEST_SUITE_P(OutsideTheTables, BadInputTest,
                         ::testing::Values(TBadInput{"Above", "130", 600,
                                                     OutOfTableMessage(130, 600)},
                                           TBadInput{"Below", "90", 60, OutOfTableMessage(90, 60)}),
                         ByName());

struct TAnswer {
  const char* Name;
  DialogAnswer Answer;
};

void PrintTo(const TAnswer& answer, std::ostream* out) { *out << answer.Name; }

class IgnoreAnswerTest : public ErrorPathTest, public ::testing::WithParamInterface<TAnswer> {};

// Before any calculation: the start texts and the empty chart stay.
TEST_P(IgnoreAnswerTest, ReturnsToTheWindowAsItWas) {
  TypeTemperature(QStringLiteral("abc"));
  const TShown before = Shown();
  // Makes sure the start state really is in place; with earlier results on show the test would
  // prove something else.
  ASSERT_EQ(before.Label11, QStringLiteral("0.0"));
  ASSERT_TRUE(before.Heat.empty());
  Dialogs().Expect(GetParam().Answer);
  ClickCalculate();
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  ExpectTheErrorDialog(Dialogs().Seen().front(), InvalidInteger("abc"));
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(MemoLines(), QStringList{QStringLiteral("Memo1")});

  ExpectTheNextClickWorks();
  EXPECT_EQ(Dialogs().Seen().size(), 1u);
}

// All four must have the effect of OK. Esc and the close box get there through the escape button,
// Enter through the default one.
INSTANTIATE_TEST_SUITE_P(
    Answers, IgnoreAnswerTest,
    ::testing::Values(TAnswer{"OkButton", DialogAnswer::Button(QStringLiteral("&OK"))},
                      TAnswer{"Escape", DialogAnswer::Key(Qt::Key_Escape)},
                      TAnswer{"CloseBox", DialogAnswer::CloseBox()},
                      TAnswer{"EnterOnTheDefaultButton", DialogAnswer::Key(Qt::Key_Return)}),
    ByName());

TEST_F(ErrorPathTest, RepeatedFailuresEachShowOneDialogAndLeaveNothingBehind) {
  CalculateWith(2, QStringLiteral("120"), 89);
  const TShown kept = Shown();
  // Seen() keeps the dialogs of earlier rounds, so the expected total rises by one a round, to 4
  // at the end.
  std::size_t dialogs = 0;
  for (const char* text : {"abc", "", "12.5", "abc"}) {
    SCOPED_TRACE(text);
    TypeTemperature(QString::fromUtf8(text));
    Dialogs().Expect(DialogAnswer::Button(QStringLiteral("&OK")));
    ClickCalculate();
    EXPECT_EQ(Dialogs().Seen().size(), ++dialogs);
    TShown now = Shown();
    // The typed text is the one difference allowed, so it is evened out before the rest is
    // compared.
    now.Temperature = kept.Temperature;
    EXPECT_EQ(now, kept);
  }
}

// ---- In a process of its own --------------------------------------------

QProcessEnvironment ProbeEnvironment(const QString& locale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Settings inherited from the tester's own session could change the child's scale or fonts, or
  // compete with the locale chosen below.
  for (const char* name : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "LC_NUMERIC", "LANGUAGE"}) {
    environment.remove(QString::fromLatin1(name));
  }
  // LC_ALL takes precedence over LANG and the single LC_ variables.
  environment.insert(QStringLiteral("LC_ALL"), locale);
  environment.insert(QStringLiteral("LANG"), locale);
  return environment;
}

ChildResult RunProbe(const QStringList& arguments, const QProcessEnvironment& environment) {
  return RunChild(QStringLiteral(JARHEAT_WINDOW_PROBE), arguments, environment,
                  std::chrono::seconds(60));
}

// The C locale has a full stop as its decimal symbol, which the expected "1.01" and "109.5" rely
// on.
ChildResult RunProbe(const QStringList& arguments) {
  return RunProbe(arguments, ProbeEnvironment(QStringLiteral("C.UTF-8")));
}

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// The probe's output has "|" for each line break, so the blank line after the first sentence
// appears as "||" and the whole dialog fits on one line.
const QByteArray kAbcDialogText =
    "dialog text=\"abc\" is an invalid integer.||Press OK to ignore and risk data "
    "corruption.|Press Abort to kill the program.";

TEST(WindowProcessTest, AbortEndsTheProgramAtOnceWithExitCodeZero) {
  const ChildResult result = RunProbe({QStringLiteral("abort"), QStringLiteral("abc")});
  ExpectCleanExit(result);
  // Nothing after the dialog ran: neither the rest of the click nor the
  // end of the message loop.
  EXPECT_EQ(OutputLines(result.out), (QByteArrayList{"clicking", "dialog title=jarheat",
                                                     kAbcDialogText, "dialog over the window"}));
}

TEST(WindowProcessTest, OkInTheRealProgramReturnsToAWorkingWindow) {
  const ChildResult result = RunProbe({QStringLiteral("ok"), QStringLiteral("abc")});
  ExpectCleanExit(result);
  EXPECT_EQ(OutputLines(result.out),
            (QByteArrayList{
                "clicking", "dialog title=jarheat", kAbcDialogText, "dialog over the window",
                "handler returned", Utf8(QStringLiteral("results 0.0|0 мин.|нет|0 мин.")),
                "trace 1 lines, last Memo1",
                Utf8(QStringLiteral("results 1.01|100 мин.|109.5 °C|0 мин.")),
                "trace 104 lines, last cool time spent = 123.146666666667", "run returned 0"}));
}

struct TRegion {
  const char* Locale;
  const char* Efficiency;
  const char* MaxTemp;
  const char* LastTrace;
};

TEST(WindowProcessTest, TheUsersRegionalSettingsGiveTheDecimalSymbol) {
  const TRegion regions[] = {
    {"C.UTF-8", "1.01", "109.5", "123.146666666667"},
#if !defined(_WIN32)
    // Under wine a program's regional settings are those wine itself was
    // started with, whatever the program's environment says: the Windows
    // build's are checked with the real window (scripts/check-windows-window.sh),
    // in a prefix of Russian settings that are then changed while it runs.
    {"ru_RU.UTF-8", "1,01", "109,5", "123,146666666667"},
    {"de_DE.UTF-8", "1,01", "109,5", "123,146666666667"},
    {"en_US.UTF-8", "1.01", "109.5", "123.146666666667"},
#endif
  };
  for (const TRegion& region : regions) {
    SCOPED_TRACE(region.Locale);
    const ChildResult result =
        RunProbe({QStringLiteral("results")}, ProbeEnvironment(QString::fromLatin1(region.Locale)));
    ExpectCleanExit(result);
    EXPECT_EQ(
        OutputLines(result.out),
        (QByteArrayList{Utf8(QStringLiteral("results ") + QString::fromLatin1(region.Efficiency) +
                             QStringLiteral("|100 мин.|") + QString::fromLatin1(region.MaxTemp) +
                             QStringLiteral(" °C|0 мин.")),
                        QByteArray("trace 104 lines, last cool time spent = ") + region.LastTrace,
                        "run returned 0"}));
  }
}

}  // namespace
}  // namespace jarheat::windowtest
