/*
 * Brings up a main window for a test, drives it with simulated keys and clicks, and reads back
 * what it shows. Expected values are not stored numbers: Expect() runs the calculation into
 * collecting series and turns the result into the texts, colour and points that ExpectShows()
 * compares with the widgets. The helpers reach controls through the form, so they work only
 * between SetUp() and TearDown(). The decimal symbol lives outside the window as well as in two of
 * its controls, so it is set at both ends of a test.
 */
#include "tests/window/WindowFixture.h"

#include "calc/ResultText.h"
#include "platform/chart/TChart.h"
#include "platform/chart/TLineSeries.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <ostream>
#include <string_view>

// Has to be in the global namespace: GoogleTest finds it through the argument's type, and QString
// lives there. The quotes make empty texts and outer spaces visible.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace jarheat::windowtest {
namespace {

// A curve that keeps what the calculation appends, for the expected picture.
class TCollectingSeries final : public ACalc::TCurveSeries {
 public:
  void Clear() override { Points.clear(); }
  int AddXY(double x, double y, std::string_view label, ACalc::TColor color) override {
    // The label is copied, because a string_view does not keep its characters alive after the
    // call.
    Points.push_back(TPoint{x, y, std::string(label), color});
    return static_cast<int>(Points.size()) - 1;
  }
  std::vector<TPoint> Points;
};

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Position, label and colour come from separate calls on the series and are joined by index into
// values that compare with ==.
std::vector<TPoint> PointsOf(const jarheat::chart::TLineSeries& series) {
  std::vector<TPoint> points;
  for (std::size_t i = 0; i < series.Points().size(); ++i) {
    const jarheat::chart::TChartPoint& point = series.Points()[i];
    points.push_back(TPoint{point.X, point.Y, std::string(series.Label(i)), series.Color(i)});
  }
  return points;
}

// Only keys that type their own character go through the keyboard.
bool TypeableByKeys(const QString& text) {
  // Accepts 0x20 to 0x7e. A tab, 0x09, is refused, since as a key it could move the focus instead
  // of being entered. An empty text passes and so reaches the Backspace branch of TypeIntoFocus().
  return std::all_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// Relies on the caller having selected the old text, which the first key then replaces. Typing
// nothing would leave it in place, so an empty text becomes a Backspace.
void TypeIntoFocus(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  if (text.isEmpty()) {
    QTest::keyClick(focus, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(focus, text);
  }
}

}  // namespace

void PrintTo(const TPoint& point, std::ostream* out) {
  *out << "(" << point.X << ", " << point.Y << ", \"" << point.Label << "\", " << point.Color
       << ")";
}

// The alpha byte is masked off, so the orange prints as #d87d10. The memo and the curves are given
// by their sizes only.
void PrintTo(const TShown& shown, std::ostream* out) {
  *out << "{" << shown.Label11.toStdString() << " #" << std::hex << (shown.Colour & 0xffffffu)
       << std::dec << ", " << shown.Label12.toStdString() << ", " << shown.Label13.toStdString()
       << ", " << shown.Label14.toStdString() << ", memo of " << shown.Memo.size()
       << " characters, " << shown.Heat.size() << " heating and " << shown.Cool.size()
       << " cooling points, temperature \"" << shown.Temperature.toStdString() << "\", minutes \""
       << shown.Minutes.toStdString() << "\", jar " << shown.Jar << "}";
}

TExpected Expect(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime,
                 const std::string& decimalSymbol) {
  // at() throws for an entry outside the catalogue instead of reading past it.
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue.at(entry), keepTemp, keepTime);
  ACalc::TCalcResult result;
  TCollectingSeries heat;
  TCollectingSeries cool;
  ACalc::Simulate(calc, result, heat, cool, decimalSymbol);

  const ACalc::TResultTexts texts = ACalc::ResultTexts(result, decimalSymbol);
  TExpected expected;
  expected.Calc = calc;
  expected.Label11 = FromUtf8(texts.Efficiency);
  expected.Label12 = FromUtf8(texts.TimeOver100);
  expected.Label13 = FromUtf8(texts.MaxTemp);
  expected.Label14 = FromUtf8(texts.KeepSpent);
  // The colours are spelled out here, not read from the window, so a changed label colour shows up
  // as a difference.
  switch (ACalc::EfficiencyBand(result.Efficiency)) {
    case ACalc::TBand::Red:
      expected.Colour = qRgb(225, 0, 0);
      break;
    case ACalc::TBand::Orange:
      expected.Colour = qRgb(216, 125, 16);
      break;
    case ACalc::TBand::Green:
      expected.Colour = qRgb(24, 177, 44);
      break;
  }
  for (const std::string& line : result.Log) {
    expected.Trace << FromUtf8(line);
  }
  expected.Heat = std::move(heat.Points);
  expected.Cool = std::move(cool.Points);
  return expected;
}

QRgb TextColour(const QWidget& label) {
  // Asks for the widget's own foreground role, and for the Active group, so the answer does not
  // depend on whether the window is active.
  return label.palette().color(QPalette::Active, label.foregroundRole()).rgb();
}

std::vector<QPoint> PixelsOf(const QImage& image, QRgb colour) {
  // One 32-bit value per pixel is what the QRgb pointer below relies on; other formats would be
  // misread.
  const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
  std::vector<QPoint> found;
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    for (int x = 0; x < plain.width(); ++x) {
      // Pixels that are not fully opaque are skipped, while the alpha of the wanted colour is
      // ignored.
      if (qAlpha(row[x]) == 255 && (row[x] & 0xffffffu) == (colour & 0xffffffu)) {
        found.emplace_back(x, y);
      }
    }
  }
  return found;
}

void WindowTest::SetUp() {
  // Set before the form exists, so that anything read during its construction is already "."; the
  // dialog watch is likewise in place by then.
  jarheat::text::SetCurrentDecimalSymbol(".");
  dialogs_ = std::make_unique<jarheat::testing::ModalDialogs>();
  form_ = std::make_unique<Unit1::TForm1>();
  UseDecimalSymbol(".");
  form_->show();
  QApplication::setActiveWindow(form_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

void WindowTest::TearDown() {
  // The window goes first, while dialogs are still watched. Left to the members' own destruction
  // the order would be the reverse, as form_ is declared before dialogs_.
  form_.reset();
  dialogs_.reset();
  jarheat::text::SetCurrentDecimalSymbol(".");
}

QComboBox* WindowTest::Temperature() { return Control<QComboBox>("ComboBox1"); }
jarheat::widgets::TSpinEdit* WindowTest::Minutes() {
  return Control<jarheat::widgets::TSpinEdit>("SpinEdit1");
}
QComboBox* WindowTest::Jars() { return Control<QComboBox>("ComboBox2"); }
QPushButton* WindowTest::Calculate() { return Control<QPushButton>("Button1"); }
jarheat::widgets::TMemo* WindowTest::Memo() { return Control<jarheat::widgets::TMemo>("Memo1"); }
QLabel* WindowTest::Result(int number) {
  return jarheat::testing::FindControl<QLabel>(*form_,
                                               QStringLiteral("Label") + QString::number(number));
}
jarheat::chart::TChart* WindowTest::Chart() { return Control<jarheat::chart::TChart>("Chart1"); }

// Needs the form, since two of the three places are controls. Setting only one would let the
// calculation and the controls disagree on the symbol.
void WindowTest::UseDecimalSymbol(const std::string& symbol) {
  jarheat::text::SetCurrentDecimalSymbol(symbol);
  Minutes()->SetDecimalSymbol(symbol);
  Chart()->SetDecimalSymbol(symbol);
}

void WindowTest::Focus(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  // The offscreen platform has no window manager to give the window back
  // its activation when a dialog over it closes; a desktop does.
  if (!form_->isActiveWindow()) {
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  widget->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
}

void WindowTest::TypeTemperature(const QString& text) {
  QComboBox* field = Temperature();
  ASSERT_NE(field, nullptr);
  Focus(field);
  field->lineEdit()->selectAll();
  if (TypeableByKeys(text)) {
    TypeIntoFocus(text);
  } else {
    field->lineEdit()->insert(text);
  }
  // Fails if the field altered or refused part of the text, so a test cannot go on with another
  // temperature than it names.
  ASSERT_EQ(field->currentText(), text);
}

// Unlike TypeTemperature(), does not check what the field made of the keys; MinutesText() tells.
void WindowTest::TypeMinutes(const QString& text) {
  jarheat::widgets::TSpinEdit* field = Minutes();
  ASSERT_NE(field, nullptr);
  Focus(field);
  field->selectAll();
  TypeIntoFocus(text);
}

void WindowTest::PasteMinutes(const QString& text) {
  jarheat::widgets::TSpinEdit* field = Minutes();
  ASSERT_NE(field, nullptr);
  QGuiApplication::clipboard()->setText(text);
  Focus(field);
  field->selectAll();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(MinutesText(), text);
}

QString WindowTest::MinutesText() { return Minutes()->text(); }

void WindowTest::ChooseJar(int index) {
  Jars()->setCurrentIndex(index);
  // Catches an index outside the list, which the combo box does not take over.
  ASSERT_EQ(Jars()->currentIndex(), index);
}

void WindowTest::ClickCalculate() { QTest::mouseClick(Calculate(), Qt::LeftButton); }

// The click comes last, when the three inputs are in place. A failed ASSERT inside a helper ends
// only that helper, so the later steps still run.
void WindowTest::CalculateWith(int jar, const QString& temperature, int minutes) {
  ChooseJar(jar);
  TypeTemperature(temperature);
  TypeMinutes(QString::number(minutes));
  ClickCalculate();
}

QStringList WindowTest::MemoLines() { return Memo()->Lines(); }

// Copies everything by value, so a snapshot taken before an action can be compared with one taken
// after it.
TShown WindowTest::Shown() {
  TShown shown;
  shown.Label11 = Result(11)->text();
  shown.Label12 = Result(12)->text();
  shown.Label13 = Result(13)->text();
  shown.Label14 = Result(14)->text();
  shown.Colour = TextColour(*Result(11));
  shown.Memo = Memo()->Lines().join(u'\n');
  shown.Heat = PointsOf(*Form().heatline);
  shown.Cool = PointsOf(*Form().coolline);
  shown.Temperature = Temperature()->currentText();
  shown.Minutes = MinutesText();
  shown.Jar = Jars()->currentIndex();
  return shown;
}

void WindowTest::ExpectShows(const TExpected& expected) {
  EXPECT_EQ(Result(11)->text(), expected.Label11);
  EXPECT_EQ(TextColour(*Result(11)), expected.Colour);
  EXPECT_EQ(Result(12)->text(), expected.Label12);
  EXPECT_EQ(Result(13)->text(), expected.Label13);
  EXPECT_EQ(Result(14)->text(), expected.Label14);
  EXPECT_EQ(MemoLines(), expected.Trace);
  // The window's curves are the chart's own series, in its order.
  ASSERT_EQ(Chart()->SeriesCount(), 2u);
  EXPECT_EQ(&Chart()->Series(0), Form().heatline);
  EXPECT_EQ(&Chart()->Series(1), Form().coolline);
  // Exact equality of the coordinates is meant: Expect() gets its points from the same
  // calculation, so no rounding difference is allowed for.
  EXPECT_EQ(PointsOf(*Form().heatline), expected.Heat);
  EXPECT_EQ(PointsOf(*Form().coolline), expected.Cool);
}

}  // namespace jarheat::windowtest
