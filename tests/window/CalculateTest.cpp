// The Calculate command through real clicks on the button: the four results
// and the efficiency's colour, the trace view and the chart's curves.

#include "tests/window/WindowFixture.h"

#include "platform/chart/TChart.h"
#include "platform/chart/TLineSeries.h"
#include "platform/widgets/SpinEdit.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <optional>

namespace jarheat::windowtest {
namespace {

using ::testing::SizeIs;

// The band follows the efficiency: red below 1.5, green from 2 up, orange between. In the cases
// below 1.01 and 1.49 are red, 1.67 is orange and 2.07 is green.
constexpr QRgb kRed = qRgb(225, 0, 0);
constexpr QRgb kOrange = qRgb(216, 125, 16);
constexpr QRgb kGreen = qRgb(24, 177, 44);

// Base of the plain tests and, through CalculateCaseTest, of the table-driven ones, so that both
// check the colour the same way.
class CalculateTest : public WindowTest {
 protected:
  // The efficiency is painted in `colour`, and in no other band's colour.
  void ExpectPaintedIn(QRgb colour) {
    // Reads the pixels really drawn, which the text colour the label reports cannot prove.
    const QImage image = Result(11)->grab().toImage();
    for (const QRgb band : {kRed, kOrange, kGreen}) {
      // One comparison covers both halves of the rule: for kRed the red pixels must exist, and the
      // orange and green ones must not. The mask in the message drops the alpha byte, which qRgb
      // sets to 0xff.
      EXPECT_EQ(PixelsOf(image, band).empty(), band != colour)
          << "band colour #" << std::hex << (band & 0xffffffu);
    }
  }
};

// Nothing is typed or chosen before the click, so this also pins the values the window starts
// with: entry 0, 120 °C and 60 minutes.
TEST_F(CalculateTest, ClickWithTheStartValuesUsesEntry0At120For60Minutes) {
  ClickCalculate();
  EXPECT_EQ(Result(11)->text(), QStringLiteral("1.01"));
  EXPECT_EQ(TextColour(*Result(11)), kRed);
  ExpectPaintedIn(kRed);
  EXPECT_EQ(Result(12)->text(), QStringLiteral("100 мин."));
  EXPECT_EQ(Result(13)->text(), QStringLiteral("109.5 °C"));
  EXPECT_EQ(Result(14)->text(), QStringLiteral("0 мин."));
  const QStringList trace = MemoLines();
  // An assertion that stops the test, since front() and back() below may not be called on an empty
  // list.
  ASSERT_THAT(trace, SizeIs(104));
  EXPECT_EQ(trace.front(), QStringLiteral("time needed = 37"));
  EXPECT_EQ(trace.back(), QStringLiteral("cool time spent = 123.146666666667"));
  // The literals above fix a few values by hand; this compares the window with the result computed
  // for the same three inputs.
  ExpectShows(Expect(0, 120, 60));
  // The inputs are as they were.
  EXPECT_EQ(Temperature()->currentText(), QStringLiteral("120"));
  EXPECT_EQ(MinutesText(), QStringLiteral("60"));
  EXPECT_EQ(Jars()->currentIndex(), 0);
}

// One row of the tables below. Rows fill the fields by position and may stop early, so a new field
// belongs at the end, with a default that means "not checked".
struct TCalcCase {
  const char* Name;
  int Jar;
  QString Temperature;  // as typed
  // The number that Temperature must be read as. They differ in spelling only: "$78" is 7 * 16 + 8
  // = 120, "&170" is 64 + 56 = 120 and "%1111000" is 64 + 32 + 16 + 8 = 120.
  std::int32_t KeepTemp;
  int Minutes;
  // What the case is known to show; null or empty where it does not matter.
  const char* Label11 = nullptr;
  // Optional because a QRgb has no value to spare for "not checked": 0 is a colour too,
  // transparent black.
  std::optional<QRgb> Colour = std::nullopt;
  const char* Label12 = nullptr;
  const char* Label13 = nullptr;
  const char* Label14 = nullptr;
  int TraceLines = 0;
};

// Found by googletest through the argument's namespace, so it must stay in the same one as
// TCalcCase. Without it a failure would print the row as raw bytes.
void PrintTo(const TCalcCase& c, std::ostream* out) { *out << c.Name; }

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one the fixture already has.
class CalculateCaseTest : public CalculateTest, public ::testing::WithParamInterface<TCalcCase> {};

TEST_P(CalculateCaseTest, ShowsTheCalculationOfTheScreensValues) {
  const TCalcCase& c = GetParam();
  CalculateWith(c.Jar, c.Temperature, c.Minutes);
  if (c.Label11 != nullptr) {
    EXPECT_EQ(Result(11)->text(), QString::fromUtf8(c.Label11));
  }
  if (c.Colour) {
    EXPECT_EQ(TextColour(*Result(11)), *c.Colour);
    ExpectPaintedIn(*c.Colour);
  }
  if (c.Label12 != nullptr) {
    EXPECT_EQ(Result(12)->text(), QString::fromUtf8(c.Label12));
  }
  if (c.Label13 != nullptr) {
    EXPECT_EQ(Result(13)->text(), QString::fromUtf8(c.Label13));
  }
  if (c.Label14 != nullptr) {
    EXPECT_EQ(Result(14)->text(), QString::fromUtf8(c.Label14));
  }
  if (c.TraceLines != 0) {
    EXPECT_THAT(MemoLines(), SizeIs(c.TraceLines));
  }
  // Runs for each row, so one that gives only some of the texts is still checked in full. It takes
  // KeepTemp, not the typed text, and so also proves how the text was converted.
  ExpectShows(Expect(static_cast<std::size_t>(c.Jar), c.KeepTemp, c.Minutes));
  // The temperature field still shows what was typed.
  EXPECT_EQ(Temperature()->currentText(), c.Temperature);
  EXPECT_EQ(MinutesText(), QString::number(c.Minutes));
}

// Many rows sit on either side of a step. For entry 0 at 120, switching off at 0, 22 and 23
// minutes gives -23, -1 and 0 min.; for entry 3 at 125, one minute more (90 to 91) takes the
// maximum from 122.5 to 125.0 and the last result from 0 to 1 min.
INSTANTIATE_TEST_SUITE_P(
    KnownResults, CalculateCaseTest,
    ::testing::Values(
        TCalcCase{"Entry1At120For60", 1, "120", 120, 60, "2.07", kGreen, "113 мин.", "120.0 °C",
                  "16 мин."},
        TCalcCase{"Entry2At120For89", 2, "120", 120, 89, "1.67", kOrange},
        // 1.4849999999999992 shows as 1.49 but lies below 1.5.
        TCalcCase{"Entry3At110For137", 3, "110", 110, 137, "1.49", kRed},
        TCalcCase{"HeaterOffAtOnce", 0, "120", 120, 0, "0.00", kRed, "-23 мин.", "100.0 °C",
                  "0 мин."},
        TCalcCase{"HeaterOffAt22", 0, "120", 120, 22, nullptr, std::nullopt, "-1 мин."},
        TCalcCase{"HeaterOffAt23", 0, "120", 120, 23, nullptr, std::nullopt, "0 мин."},
        TCalcCase{"MaxTemp103_25", 1, "110", 110, 22, nullptr, std::nullopt, nullptr, "103.3 °C"},
        TCalcCase{"MaxTempJustBelow104_55", 1, "110", 110, 24, nullptr, std::nullopt, nullptr,
                  "104.6 °C"},
        TCalcCase{"MaxTempJustBelow122_05", 3, "125", 125, 89, nullptr, std::nullopt, nullptr,
                  "122.1 °C"},
        TCalcCase{"QuarterMinuteHolding", 2, "120", 120, 90, nullptr, std::nullopt, nullptr,
                  "120.0 °C", "0 мин."},
        TCalcCase{"RampEndsAtSwitchOff", 3, "125", 125, 90, nullptr, std::nullopt, nullptr,
                  "122.5 °C", "0 мин."},
        TCalcCase{"OneMinuteHolding", 3, "125", 125, 91, nullptr, std::nullopt, nullptr, "125.0 °C",
                  "1 мин."},
        TCalcCase{"Entry0At125For600", 0, "125", 125, 600, "41.96", kGreen, "727 мин.", "125.0 °C",
                  "489 мин.", 733}),
    ByName());

// Texts that the strict conversion reads as 120.
INSTANTIATE_TEST_SUITE_P(TemperatureTexts, CalculateCaseTest,
                         ::testing::Values(TCalcCase{"LeadingSpaces", 0, "  120", 120, 60, "1.01",
                                                     kRed, "100 мин.", "109.5 °C", "0 мин.", 104},
                                           TCalcCase{"LeadingTab", 0, "\t120", 120, 60, "1.01",
                                                     kRed, "100 мин.", "109.5 °C", "0 мин.", 104},
                                           TCalcCase{"TabAndSpace", 0, " \t 120", 120, 60, "1.01"},
                                           TCalcCase{"PlusSign", 0, "+120", 120, 60, "1.01"},
                                           TCalcCase{"LeadingZero", 0, "0120", 120, 60, "1.01"},
                                           TCalcCase{"Dollar", 0, "$78", 120, 60, "1.01"},
                                           TCalcCase{"SmallX", 0, "x78", 120, 60, "1.01"},
                                           TCalcCase{"CapitalX", 0, "X78", 120, 60, "1.01"},
                                           TCalcCase{"ZeroX", 0, "0x78", 120, 60, "1.01"},
                                           TCalcCase{"ZeroCapitalX", 0, "0X78", 120, 60, "1.01"},
                                           TCalcCase{"Binary", 0, "%1111000", 120, 60, "1.01"},
                                           TCalcCase{"Octal", 0, "&170", 120, 60, "1.01"}),
                         ByName());

TEST_F(CalculateTest, PickingFromTheTemperatureListCalculatesWithThatEntry) {
  QComboBox* temperature = Temperature();
  Focus(temperature);
  // Down in the field moves through the list: 120 -> 125.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  // Stops here if the key chose another entry, as the comparison below assumes 125.
  ASSERT_EQ(temperature->currentText(), QStringLiteral("125"));
  ClickCalculate();
  ExpectShows(Expect(0, 125, 60));
}

TEST_F(CalculateTest, TheJarChosenByKeyboardIsTheEntryUsedAndTheSelectorNeverEmpties) {
  Focus(Jars());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_EQ(Jars()->currentIndex(), 2);
  ClickCalculate();
  ExpectShows(Expect(2, 120, 60));

  // The click on the button may have taken the focus, and the keys go to whichever widget has it.
  Focus(Jars());
  // From entry 2 the first Down reaches the last entry, 3; the other Downs and End must stay there
  // and not wrap round to 0.
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(Jars()->currentIndex(), 3);
  }
  // Three Ups lead from 3 to 0 and the fourth must stay. Delete and Backspace must not clear the
  // choice, which Qt would report as index -1.
  for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home,
                            Qt::Key_Delete, Qt::Key_Backspace}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_GE(Jars()->currentIndex(), 0);
  }
  EXPECT_EQ(Jars()->currentIndex(), 0);
  // None of the keys removed an entry either.
  EXPECT_EQ(Jars()->count(), 4);
}

TEST_F(CalculateTest, ASecondCalculationReplacesTheFirstCompletely) {
  CalculateWith(0, QStringLiteral("125"), 600);
  // Proves that the long trace was there; otherwise the 104 lines below would not show that it was
  // replaced.
  ASSERT_THAT(MemoLines(), SizeIs(733));
  CalculateWith(0, QStringLiteral("120"), 60);
  ASSERT_THAT(MemoLines(), SizeIs(104));
  ExpectShows(Expect(0, 120, 60));
  // The first calculation was green (41.96), so the colour has to change to red here and back to
  // green below.
  ExpectPaintedIn(kRed);
  // And back the other way: a short trace does not keep a longer one's tail.
  CalculateWith(1, QStringLiteral("120"), 60);
  ExpectShows(Expect(1, 120, 60));
  ExpectPaintedIn(kGreen);
}

TEST_F(CalculateTest, TheCommaDecimalSymbolIsUsedForEveryComputedNumber) {
  UseDecimalSymbol(",");
  // The start text is fixed and keeps its full stop.
  EXPECT_EQ(Result(11)->text(), QStringLiteral("0.0"));
  ClickCalculate();
  EXPECT_EQ(Result(11)->text(), QStringLiteral("1,01"));
  EXPECT_EQ(Result(12)->text(), QStringLiteral("100 мин."));
  EXPECT_EQ(Result(13)->text(), QStringLiteral("109,5 °C"));
  EXPECT_EQ(Result(14)->text(), QStringLiteral("0 мин."));
  ASSERT_THAT(MemoLines(), SizeIs(104));
  EXPECT_EQ(MemoLines().back(), QStringLiteral("cool time spent = 123,146666666667"));
  // The expected texts are formatted with the same symbol, passed as the last argument.
  ExpectShows(Expect(0, 120, 60, ","));

  // Back to the full stop: the next calculation follows.
  UseDecimalSymbol(".");
  // The window is the same one throughout, so the symbol must be looked up for each calculation
  // and not kept from the first.
  ClickCalculate();
  ExpectShows(Expect(0, 120, 60, "."));
}

}  // namespace
}  // namespace jarheat::windowtest
