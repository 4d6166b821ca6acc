// What the window tells beyond its four result labels: the F-value in the
// efficiency's tooltip, and the plain-text report Ctrl+C copies.

#include "tests/window/WindowFixture.h"

#include "calc/FValue.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/SpinEdit.h"
#include "window/Report.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace jarheat::windowtest {
namespace {

// ---- The texts on their own ----------------------------------------------

TEST(FValueText, FiguresWithTwoDecimalsInTheUsersSymbol) {
  // An empty {} for Lethality takes TLethality's defaults, which the expected texts show as 121,1
  // °C and z 10 °C. Text is the complete string, so labels, spacing and dashes are held as well as
  // the figures.
  struct TCase {
    ACalc::TFValue Value;
    ACalc::TLethality Lethality;
    const char* Symbol;
    const char* Text;
  };
  // The total comes from the value's first number and is not added up from the two parts: 1.03 +
  // 1.76 would read 2,79, but the text has 2,80. Each figure is rounded separately, so 12.3456
  // gives 12,35, 12.3406 gives 12,34 and 0.005 goes up to 0,01. The symbol also replaces the point
  // in the temperature and z, not only in the minutes.
  const TCase cases[] = {
      {{2.8, 1.03, 1.76},
       {},
       ",",
       "F0 (121,1 °C, z 10 °C): 2,80 мин. — при нагреве 1,03, при охлаждении 1,76"},
      {{2.8, 1.03, 1.76},
       {},
       ".",
       "F0 (121.1 °C, z 10 °C): 2.80 мин. — при нагреве 1.03, при охлаждении 1.76"},
      // Rounded, not cut; nothing at all is 0,00.
      {{0.0, 0.0, 0.0},
       {},
       ",",
       "F0 (121,1 °C, z 10 °C): 0,00 мин. — при нагреве 0,00, при охлаждении 0,00"},
      {{12.3456, 0.005, 12.3406},
       {},
       ",",
       "F0 (121,1 °C, z 10 °C): 12,35 мин. — при нагреве 0,01, при охлаждении 12,34"},
      // Another reference temperature and z in their shortest form.
      {{1.0, 0.25, 0.75},
       {100.0, 8.5},
       ",",
       "F0 (100 °C, z 8,5 °C): 1,00 мин. — при нагреве 0,25, при охлаждении 0,75"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Unit1::FValueText(c.Value, c.Lethality, c.Symbol), QString::fromUtf8(c.Text));
  }
}

// The symbol matters only where a limit has a decimal, so 1,5 is checked once with a comma and
// once with a point. The wording gives each limit to the band above it: 1.5 is already orange and
// 2 is already green.
TEST(BandText, EachBandInWords) {
  EXPECT_EQ(Unit1::BandText(ACalc::TBand::Red, ","), QStringLiteral("красная зона: меньше 1,5"));
  EXPECT_EQ(Unit1::BandText(ACalc::TBand::Orange, "."),
            QStringLiteral("оранжевая зона: от 1.5 до 2"));
  EXPECT_EQ(Unit1::BandText(ACalc::TBand::Green, ","), QStringLiteral("зелёная зона: 2 и больше"));
}

// The report is filled in by hand, so the layout is checked without a window or a calculation.
// Results arrive as finished texts with their units; ReportText adds the unit only to the
// temperature and the minutes, and sets the band in brackets after the efficiency.
TEST(ReportText, InputsJarResultsFValueAndTraceInThisOrder) {
  Unit1::TReport report;
  // The temperature is text and is repeated as typed: 0x78 must not turn into 120.
  report.Temperature = QStringLiteral("0x78");
  report.Minutes = 45;
  report.Jar = QStringLiteral("Моя банка");
  report.Efficiency = QStringLiteral("2,07");
  report.TimeOver100 = QStringLiteral("90 мин.");
  report.MaxTemp = QStringLiteral("118,9 °C");
  report.KeepSpent = QStringLiteral("0 мин.");
  report.Band = QStringLiteral("зелёная зона: 2 и больше");
  report.FValue = QStringLiteral("F0 (121,1 °C, z 10 °C): 2,80 мин.");
  // Each entry becomes a line of its own under the last heading, and the final one ends in a line
  // break too.
  report.Trace = {QStringLiteral("time needed = 37"), QStringLiteral("cool time spent = 12")};
  EXPECT_EQ(Unit1::ReportText(report),
            QStringLiteral("Прогревник 1.0: расчёт\n"
                           "Температура выдержки в автоклаве: 0x78 °C\n"
                           "Выдержка до отключения нагрева: 45 минут\n"
                           "Банка: Моя банка\n"
                           "\n"
                           "Эффективность стерилизации: 2,07 (зелёная зона: 2 и больше)\n"
                           "Время при Т>100°C в банке: 90 мин.\n"
                           "Банка достигла температуры: 118,9 °C\n"
                           "Банка провела при Т выдержки: 0 мин.\n"
                           "F0 (121,1 °C, z 10 °C): 2,80 мин.\n"
                           "\n"
                           "Ход расчёта:\n"
                           "time needed = 37\n"
                           "cool time spent = 12\n"));
}

// ---- In the window --------------------------------------------------------

// The tooltip a calculation should leave, worked out from the temperatures
// the simulation gives the jar.
QString ExpectedTip(const TExpected& expected, const std::string& symbol) {
  // The same reference conditions go into the calculation and into the text, so the tooltip's
  // figure always belongs to the temperature and z it names.
  const ACalc::TLethality f0;
  return Unit1::FValueText(ACalc::ModelFValue(expected.Calc, f0), f0, symbol);
}

// Works back from the label colour in TExpected to the band whose words the report shows. A colour
// that is neither red nor orange counts as green.
ACalc::TBand BandOf(QRgb colour) {
  if (colour == Unit1::kRedBand) {
    return ACalc::TBand::Red;
  }
  return colour == Unit1::kOrangeBand ? ACalc::TBand::Orange : ACalc::TBand::Green;
}

class ResultDetailsTest : public WindowTest {
 protected:
  QString CopyWithFocusOn(QWidget* widget) {
    // A known text goes in first. If Ctrl+C copies nothing, "before" comes back, and a report left
    // by an earlier call cannot pass for a new one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Focus(widget);
    // The key goes to whichever widget holds the focus after Focus(), which need not be `widget`
    // itself, since a control may hand its focus to an inner editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }
};

// Nothing is calculated here. The explanation opens with "F0 — ", whereas the text of a
// calculation opens with "F0 (", so the two cannot be confused.
TEST_F(ResultDetailsTest, BeforeAnyCalculationTheTooltipSaysWhatTheFValueIs) {
  const QString tip = Result(11)->toolTip();
  EXPECT_TRUE(tip.startsWith(QStringLiteral("F0 — "))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("121.1 °C"))) << tip.toStdString();
  // One sentence.
  EXPECT_EQ(tip.count(u'.'), 2) << tip.toStdString();  // the decimal point and the end
  EXPECT_TRUE(tip.endsWith(u'.'));
  EXPECT_EQ(Control<QLabel>("Label5")->toolTip(), tip);
}

TEST_F(ResultDetailsTest, EachCalculationPutsItsFValueInTheTooltipOfTheEfficiencyAndItsCaption) {
  struct TCase {
    int Jar;
    const char* Temperature;
    int Minutes;
    const char* Symbol;
  };
  // The rows run one after another in the same test, so each calculation has to replace the
  // tooltip of the row before. Heating times of 0 and 600 minutes and both decimal symbols are
  // covered.
  for (const TCase& c : {TCase{0, "120", 60, "."}, TCase{1, "120", 60, ","},
                         TCase{3, "110", 0, ","}, TCase{2, "125", 600, "."}}) {
    SCOPED_TRACE(std::to_string(c.Jar) + " " + c.Temperature + " " + std::to_string(c.Minutes));
    UseDecimalSymbol(c.Symbol);
    CalculateWith(c.Jar, QString::fromLatin1(c.Temperature), c.Minutes);
    // The window gets the temperature as text and the expectation gets it as a number. std::stoi
    // reads decimal only and would make 0 of "0x78", so the rows keep to decimal temperatures.
    const TExpected expected =
        Expect(static_cast<std::size_t>(c.Jar), std::stoi(c.Temperature), c.Minutes, c.Symbol);
    ExpectShows(expected);
    EXPECT_EQ(Result(11)->toolTip(), ExpectedTip(expected, c.Symbol));
    EXPECT_EQ(Control<QLabel>("Label5")->toolTip(), ExpectedTip(expected, c.Symbol));
  }
}

// A failed calculation leaves the last F-value where it was.
TEST_F(ResultDetailsTest, AFailedCalculationKeepsTheLastFValue) {
  CalculateWith(1, QStringLiteral("120"), 60);
  const QString tip = Result(11)->toolTip();
  TypeTemperature(QStringLiteral("abc"));
  // The answer is set up before the click, because the click is what brings up the dialog.
  Dialogs().Expect(jarheat::testing::DialogAnswer::Button(QStringLiteral("&OK")));
  ClickCalculate();
  // Exactly one dialog proves that the calculation did fail; without it, an unchanged tooltip
  // would say nothing about failures.
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  EXPECT_EQ(Result(11)->toolTip(), tip);
  EXPECT_EQ(Control<QLabel>("Label5")->toolTip(), tip);
}

TEST_F(ResultDetailsTest, CtrlCCopiesTheReportOfTheLastCalculation) {
  UseDecimalSymbol(",");
  CalculateWith(2, QStringLiteral("0x78"), 45);
  // 0x78 is 7 × 16 + 8 = 120, so the results are those of 120 °C while the report keeps the typed
  // form.
  const TExpected expected = Expect(2, 120, 45, ",");
  // The inputs change after the calculation: the report is of what was
  // calculated.
  TypeMinutes(QStringLiteral("50"));
  ChooseJar(0);

  // The jar's name is taken from entry 2 of the list, not from the current choice, which is entry
  // 0 by now. In the same way the text says 45 minutes although the field holds 50.
  QString report = QStringLiteral(
                       "Прогревник 1.0: расчёт\n"
                       "Температура выдержки в автоклаве: 0x78 °C\n"
                       "Выдержка до отключения нагрева: 45 минут\n"
                       "Банка: ") +
                   Jars()->itemText(2) + QStringLiteral("\n\nЭффективность стерилизации: ") +
                   expected.Label11 + QStringLiteral(" (") +
                   Unit1::BandText(BandOf(expected.Colour), ",") +
                   QStringLiteral(")\nВремя при Т>100°C в банке: ") + expected.Label12 +
                   QStringLiteral("\nБанка достигла температуры: ") + expected.Label13 +
                   QStringLiteral("\nБанка провела при Т выдержки: ") + expected.Label14 + u'\n' +
                   ExpectedTip(expected, ",") + QStringLiteral("\n\nХод расчёта:\n") +
                   expected.Trace.join(u'\n') + u'\n';
  // Wherever the focus is, unless it is in a text field.
  for (const char* name : {"Button1", "ComboBox2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CopyWithFocusOn(Control<QWidget>(name)), report);
  }
}

TEST_F(ResultDetailsTest, CtrlCInATextFieldCopiesItsSelectionAsAlways) {
  CalculateWith(0, QStringLiteral("120"), 60);
  TypeTemperature(QStringLiteral("115"));
  Temperature()->lineEdit()->selectAll();
  // The calculation before this left a report that could be copied, so getting just 115 shows that
  // the text field kept the key for itself.
  EXPECT_EQ(CopyWithFocusOn(Temperature()), QStringLiteral("115"));
  TypeMinutes(QStringLiteral("42"));
  Minutes()->selectAll();
  EXPECT_EQ(CopyWithFocusOn(Minutes()), QStringLiteral("42"));
}

// The start values stand in for a calculation: 120 °C, 60 minutes and the first jar. Where the
// band's words would be, the brackets say that nothing has been calculated yet.
TEST_F(ResultDetailsTest, BeforeAnyCalculationTheReportHasTheFieldsAndTheStartResults) {
  const QString report = CopyWithFocusOn(Calculate());
  EXPECT_TRUE(
      report.startsWith(QStringLiteral("Прогревник 1.0: расчёт\n"
                                       "Температура выдержки в автоклаве: 120 °C\n"
                                       "Выдержка до отключения нагрева: 60 минут\n"
                                       "Банка: ") +
                        Jars()->itemText(0) +
                        QStringLiteral("\n\nЭффективность стерилизации: 0.0 (расчёта ещё не было)\n"
                                       "Время при Т>100°C в банке: 0 мин.\n"
                                       "Банка достигла температуры: нет\n"
                                       "Банка провела при Т выдержки: 0 мин.\n")))
      << report.toStdString();
  // With no trace the report stops right after its last heading. The text between the checked
  // start and this end is left open.
  EXPECT_TRUE(report.endsWith(QStringLiteral("Ход расчёта:\n"))) << report.toStdString();
}

}  // namespace
}  // namespace jarheat::windowtest
