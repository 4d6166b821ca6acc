#pragma once

// A spin edit for whole numbers that holds a real number underneath:
//  - the held number stays within MinValue..MaxValue;
//  - every change of the text that reads as a real number (with the decimal
//    symbol given by SetDecimalSymbol) becomes the held number, raised or
//    lowered to the limits; any other text leaves it alone;
//  - losing the focus rewrites the text as the held number in whole-number
//    form when it shows anything else;
//  - the arrows, the Up and Down keys and the mouse wheel add or subtract
//    Increment, limited, and rewrite the text;
//  - keys type only digits, "+" and "-"; Backspace, Delete, the cursor keys,
//    select-all and the clipboard, undo and redo keys work as usual; pasting may bring in any
//    text, which then follows the text rule;
//  - Value() is the held number rounded to a whole number, halves to even.
// Enter is left to the parent, untouched, as in any plain edit field.
//
// The properties can be set from a layout file with stdset="0":
// <property name="MaxValue" stdset="0"><number>600</number></property>.

#include <QAbstractSpinBox>
#include <QString>

#include <string>
#include <string_view>

class QFocusEvent;
class QKeyEvent;

namespace jarheat::widgets {

class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(int Value READ Value WRITE SetValue)

 public:
  // MinValue 0, MaxValue 100, Increment 1, Value 0, decimal symbol ".".
  explicit TSpinEdit(QWidget* parent = nullptr);

  int MinValue() const noexcept { return minValue_; }
  int MaxValue() const noexcept { return maxValue_; }
  int Increment() const noexcept { return increment_; }

  // Setting one limit past the other moves the other along; a held number
  // outside the new limits is brought inside them and shown.
  void SetMinValue(int value);
  void SetMaxValue(int value);
  void SetIncrement(int value);

  // The held number rounded to the nearest whole number, an exact half to
  // the even neighbour.
  int Value() const noexcept;
  // The held number itself.
  double HeldNumber() const noexcept { return held_; }
  // Holds `value`, limited, and shows it.
  void SetValue(int value);

  // The decimal symbol the text is read with (one character, UTF-8). It
  // applies from the next text change on.
  void SetDecimalSymbol(std::string_view symbol);
  const std::string& DecimalSymbol() const noexcept { return decimalSymbol_; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnTextChanged(const QString& text);
  void ShowHeldNumber();
  void KeepWithinLimits();
  double Limited(double value) const noexcept;
  QString WholeText() const;

  int minValue_ = 0;
  int maxValue_ = 100;
  int increment_ = 1;
  double held_ = 0.0;
  std::string decimalSymbol_ = ".";
};

}  // namespace jarheat::widgets
