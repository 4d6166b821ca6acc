#pragma once

// A fresh main window per test, shown and active, with the decimal symbol
// "." set everywhere the window uses one; helpers that drive it the way a
// user does (typing, clicking, picking a jar) and read back what it shows.
// Every test runs under a watch for modal dialogs: one the test did not
// announce through Dialogs().Expect fails the test instead of hanging it.

#include "calc/ACalc.h"
#include "tests/support/Controls.h"
#include "tests/support/ModalDialogs.h"
#include "window/Unit1.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// Texts in test failures, as UTF-8.
void PrintTo(const QString& text, std::ostream* out);

namespace jarheat::widgets {
class TMemo;
class TSpinEdit;
}  // namespace jarheat::widgets
namespace jarheat::chart {
class TChart;
}

namespace jarheat::windowtest {

// One point of a curve as the chart holds it.
struct TPoint {
  double X = 0.0;
  double Y = 0.0;
  std::string Label;
  ACalc::TColor Color = ACalc::clDefault;
  bool operator==(const TPoint&) const = default;
};

// Prints a point in test failures.
void PrintTo(const TPoint& point, std::ostream* out);

// What a calculation is expected to show, worked out by running the
// calculation itself on the same inputs: the four label texts, the colour
// band of the efficiency, the trace and both curves.
struct TExpected {
  QString Label11, Label12, Label13, Label14;
  QRgb Colour = 0;
  QStringList Trace;
  std::vector<TPoint> Heat;
  std::vector<TPoint> Cool;
  ACalc::TCalc Calc;  // what was calculated
};

TExpected Expect(std::size_t entry, std::int32_t keepTemp, std::int32_t keepTime,
                 const std::string& decimalSymbol = ".");

// Everything a calculation, or a failed one, may change or must leave alone.
struct TShown {
  QString Label11, Label12, Label13, Label14;
  QRgb Colour = 0;
  QString Memo;
  std::vector<TPoint> Heat;
  std::vector<TPoint> Cool;
  QString Temperature;
  QString Minutes;
  int Jar = -1;
  bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& shown, std::ostream* out);

// The colour a label's text is drawn in.
QRgb TextColour(const QWidget& label);

// Pixels of exactly `colour` in `image`.
std::vector<QPoint> PixelsOf(const QImage& image, QRgb colour);

// Names parameterised cases after their Name field.
struct ByName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& param) const {
    return std::string(param.param.Name);
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Unit1::TForm1& Form() { return *form_; }
  jarheat::testing::ModalDialogs& Dialogs() { return *dialogs_; }

  template <class T>
  T* Control(const char* name) {
    return jarheat::testing::FindControl<T>(*form_, QString::fromUtf8(name));
  }

  QComboBox* Temperature();
  jarheat::widgets::TSpinEdit* Minutes();
  QComboBox* Jars();
  QPushButton* Calculate();
  jarheat::widgets::TMemo* Memo();
  QLabel* Result(int number);  // Label11 to Label14
  jarheat::chart::TChart* Chart();

  // The decimal symbol of the calculation, the spin edit and the chart.
  void UseDecimalSymbol(const std::string& symbol);

  // Gives `widget` the keyboard focus as a click into it would.
  void Focus(QWidget* widget);
  // The text of a field after the user selected all of it and typed `text`
  // (or erased it, for an empty text). Characters a key cannot type (a tab)
  // are put in as a paste would.
  void TypeTemperature(const QString& text);
  void TypeMinutes(const QString& text);
  // Pastes `text` over the whole holding-time field with Ctrl+V.
  void PasteMinutes(const QString& text);
  // The text the holding-time field shows.
  QString MinutesText();
  void ChooseJar(int index);

  // A left-button click on Calculate, as the mouse gives it.
  void ClickCalculate();
  // Types the three inputs and clicks Calculate.
  void CalculateWith(int jar, const QString& temperature, int minutes);

  // The trace view's lines.
  QStringList MemoLines();
  TShown Shown();

  // Checks that the window shows `expected` in full.
  void ExpectShows(const TExpected& expected);

 private:
  std::unique_ptr<Unit1::TForm1> form_;
  std::unique_ptr<jarheat::testing::ModalDialogs> dialogs_;
};

}  // namespace jarheat::windowtest
