// The window as it comes up: its controls, their places, sizes, fonts and
// colours, the texts, the inputs' settings, the focus order and the results
// before any calculation.

#include "tests/window/WindowFixture.h"

#include "platform/chart/TChart.h"
#include "platform/chart/TLineSeries.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/SpinEdit.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace jarheat::windowtest {
namespace {

using ::testing::ElementsAre;

// Where a group box's children start, inside its frame and caption.
constexpr QPoint kBoxClientCorner(2, 18);

// One expected control. Box names another row's control, so a position inside a box moves with
// that box while the row stays as it is.
struct TPlace {
  const char* Name;
  // Compared as a string with the metaobject's class name, so the namespace has to be spelled out
  // and a subclass does not pass for its base.
  const char* Kind;   // class name
  const char* Box;    // the group box it sits in, or null
  int Left, Top;      // in its box's client area, or in the window's
  // Width alone decides: with 0 there, Height is not looked at and the control's size hint is
  // expected instead.
  int Width, Height;  // 0: sized to its text
};

// Every control of the window, at 96 pixels per inch.
const TPlace kPlaces[] = {
    {"GroupBox1", "QGroupBox", nullptr, 24, 24, 329, 89},
    {"GroupBox2", "QGroupBox", nullptr, 368, 24, 329, 57},
    {"Button1", "QPushButton", nullptr, 368, 88, 329, 25},
    {"GroupBox3", "QGroupBox", nullptr, 24, 128, 673, 88},
    {"GroupBox4", "QGroupBox", nullptr, 24, 224, 672, 300},
    {"Label9", "jarheat::widgets::TLabel", nullptr, 24, 536, 0, 0},
    {"Label10", "QLabel", nullptr, 424, 542, 0, 0},
    {"Memo1", "jarheat::widgets::TMemo", nullptr, 760, 32, 72, 518},
    {"Label1", "QLabel", "GroupBox1", 8, 8, 0, 0},
    {"ComboBox1", "QComboBox", "GroupBox1", 224, 0, 52, 23},
    {"Label3", "QLabel", "GroupBox1", 280, 8, 0, 0},
    {"Label2", "QLabel", "GroupBox1", 8, 40, 0, 0},
    {"SpinEdit1", "jarheat::widgets::TSpinEdit", "GroupBox1", 224, 32, 52, 23},
    {"Label4", "QLabel", "GroupBox1", 280, 40, 0, 0},
    {"ComboBox2", "QComboBox", "GroupBox2", 8, 4, 310, 23},
    {"Label5", "QLabel", "GroupBox3", 8, 8, 0, 0},
    {"Label6", "QLabel", "GroupBox3", 8, 32, 0, 0},
    {"Label7", "QLabel", "GroupBox3", 344, 8, 0, 0},
    {"Label8", "QLabel", "GroupBox3", 344, 32, 0, 0},
    {"Label11", "QLabel", "GroupBox3", 248, 2, 70, 29},
    {"Label12", "QLabel", "GroupBox3", 248, 32, 70, 21},
    {"Label13", "QLabel", "GroupBox3", 588, 8, 69, 21},
    {"Label14", "QLabel", "GroupBox3", 587, 32, 70, 21},
    {"Chart1", "jarheat::chart::TChart", "GroupBox4", 16, 8, 640, 272},
};

// mapTo() needs the form to be an ancestor of the control. It adds up the offsets of any boxes in
// between, so controls with different parents can be compared.
QPoint InWindow(const QWidget& control, const QWidget& form) {
  return control.mapTo(&form, QPoint(0, 0));
}

// Tries the widget kinds in turn. A control of any other kind records a failure and yields an
// empty text, and the test goes on to its next caption.
QString TextOf(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    return label->text();
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
    return box->title();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    return button->text();
  }
  ADD_FAILURE() << control.objectName().toStdString() << " has no caption";
  return {};
}

// The focus is on `control` itself or on a part of it (the edit field
// inside a combo box or spin edit).
bool HoldsFocus(const QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  return control != nullptr && focus != nullptr &&
         (focus == control || control->isAncestorOf(focus));
}

// Adds nothing to the fixture; a suite of its own lets the layout tests be picked by name.
class WindowLayoutTest : public WindowTest {};
class WindowStartTest : public WindowTest {};

TEST_F(WindowLayoutTest, EveryControlHasItsNameKindPlaceAndSize) {
  for (const TPlace& place : kPlaces) {
    SCOPED_TRACE(place.Name);
    QWidget* control = Control<QWidget>(place.Name);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), place.Kind);

    QPoint expected(place.Left, place.Top);
    if (place.Box != nullptr) {
      QWidget* box = Control<QGroupBox>(place.Box);
      ASSERT_NE(box, nullptr);
      // Position alone would not show this: a control laid over the box but owned by the form
      // could sit at the same spot in the window.
      EXPECT_EQ(control->parentWidget(), box);
      // ComboBox1 at (224, 0) in GroupBox1, itself at (24, 24), is expected at 24 + 2 + 224 = 250
      // across and 24 + 18 + 0 = 42 down.
      expected += InWindow(*box, Form()) + kBoxClientCorner;
    } else {
      EXPECT_EQ(control->parentWidget(), &Form());
    }
    EXPECT_EQ(InWindow(*control, Form()), expected);

    if (place.Width == 0) {
      // Sized to its own text in its own font.
      EXPECT_EQ(control->size(), control->sizeHint());
    } else {
      EXPECT_EQ(control->size(), QSize(place.Width, place.Height));
    }
  }
}

// Checks each control against the room of its parent, then each label against the other controls.
// Labels sized to their text have no width in the table, so this shows whether a longer text still
// fits.
TEST_F(WindowLayoutTest, ControlsStayInsideTheirBoxesAndLabelsClearOfOtherControls) {
  std::vector<QWidget*> visible;
  for (const TPlace& place : kPlaces) {
    QWidget* control = Control<QWidget>(place.Name);
    ASSERT_NE(control, nullptr);
    // Memo1 lies at 760, beyond the 720 pixel wide window, and would fail the room check. The
    // string_view makes this a comparison of characters, not of pointers.
    if (place.Name != std::string_view("Memo1")) {
      visible.push_back(control);
    }
  }
  for (QWidget* control : visible) {
    SCOPED_TRACE(control->objectName().toStdString());
    const QWidget* parent = control->parentWidget();
    // A box's frame takes 2 pixels left, right and below and 18 above, hence 4 and 20 off the
    // size. GroupBox4, 672 by 300, leaves 668 by 280 from (2, 18). Chart1 starts at 18 + 8 = 26
    // and is 272 high, so it ends at 298, exactly the bottom of the room.
    const QRect room =
        parent == &Form() ? Form().rect() : QRect(kBoxClientCorner, parent->size() - QSize(4, 20));
    EXPECT_TRUE(room.contains(control->geometry()))
        << "at " << control->geometry().x() << "," << control->geometry().y() << " size "
        << control->width() << "x" << control->height();
  }
  // A label that grew with its text must not run under its neighbours.
  for (QWidget* label : visible) {
    if (qobject_cast<QLabel*>(label) == nullptr) {
      continue;
    }
    const QRect area(InWindow(*label, Form()), label->size());
    for (QWidget* other : visible) {
      // A label overlaps itself and the box that holds it by nature. Other group boxes are still
      // compared, so a label that sticks out into the next box is caught.
      if (other == label || other->isAncestorOf(label)) {
        continue;
      }
      const QRect otherArea(InWindow(*other, Form()), other->size());
      EXPECT_FALSE(area.intersects(otherArea))
          << label->objectName().toStdString() << " (" << area.x() << "," << area.y() << " "
          << area.width() << "x" << area.height() << ") overlaps "
          << other->objectName().toStdString();
    }
  }
}

TEST_F(WindowLayoutTest, WindowHasAFixedClientAreaATitleAndNoMaximiseButton) {
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Прогревник 1.0"));
  EXPECT_EQ(Form().size(), QSize(720, 576));
  EXPECT_EQ(Form().minimumSize(), QSize(720, 576));
  EXPECT_EQ(Form().maximumSize(), QSize(720, 576));
  const Qt::WindowFlags flags = Form().windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Window));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  // Centred on the screen. The window is placed before its frame is known,
  // so the centre may be off by up to half the frame's thickness.
  const QScreen* screen = Form().screen();
  ASSERT_NE(screen, nullptr);
  const QSize frame = Form().frameGeometry().size() - Form().size();
  const QPoint offCentre = Form().frameGeometry().center() - screen->availableGeometry().center();
  // Half the frame plus one pixel for integer rounding: a frame adding 8 pixels in width allows 8
  // / 2 + 1 = 5, and without a frame the limit is 1.
  EXPECT_LE(std::abs(offCentre.x()), frame.width() / 2 + 1) << "frame " << frame.width();
  EXPECT_LE(std::abs(offCentre.y()), frame.height() / 2 + 1) << "frame " << frame.height();
}

TEST_F(WindowLayoutTest, FontsHaveTheirPixelHeightsAndTheDefaultFace) {
  struct TFontCase {
    const char* Name;
    int Pixels;
  };
  // Taken from the widget library, so the expected size follows a change of the default; the 16
  // and 21 below are fixed.
  const int normal = jarheat::widgets::kDefaultFontPixels;
  const TFontCase cases[] = {
      {"Label5", 16},        {"Label6", 16},        {"Label7", 16},        {"Label8", 16},
      {"Label9", 16},        {"Label11", 21},       {"Label12", 16},       {"Label13", 16},
      {"Label14", 16},       {"Label1", normal},    {"Label2", normal},    {"Label3", normal},
      {"Label4", normal},    {"Label10", normal},   {"GroupBox1", normal}, {"GroupBox2", normal},
      {"GroupBox3", normal}, {"GroupBox4", normal}, {"Button1", normal},   {"ComboBox1", normal},
      {"ComboBox2", normal}, {"SpinEdit1", normal}, {"Chart1", normal},
  };
  const QString face = jarheat::widgets::DefaultFont().family();
  for (const TFontCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QWidget* control = Control<QWidget>(c.Name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->font().pixelSize(), c.Pixels);
    // font() reports the size that was asked for, QFontInfo the size of the font the system really
    // found, which can differ.
    EXPECT_EQ(QFontInfo(control->font()).pixelSize(), c.Pixels);
    EXPECT_EQ(control->font().family(), face);
    EXPECT_EQ(control->font().underline(), c.Name == std::string_view("Label9"));
    EXPECT_FALSE(control->font().bold());
  }
}

TEST_F(WindowLayoutTest, LabelsHaveTheirColoursAndTheLinkItsCursor) {
  for (const char* heading : {"Label5", "Label6", "Label7", "Label8"}) {
    SCOPED_TRACE(heading);
    EXPECT_EQ(TextColour(*Control<QLabel>(heading)), qRgb(0, 0, 0));
  }
  // These labels must follow the form's palette, while the headings must be black under any
  // palette. The Active group is the one TextColour() reads.
  for (const char* plain : {"Label12", "Label13", "Label14"}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(TextColour(*Control<QLabel>(plain)),
              Form().palette().color(QPalette::Active, QPalette::WindowText).rgb());
  }
  const QLabel* link = Control<QLabel>("Label9");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(TextColour(*link), qRgb(0, 0, 255));
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  // A link that took the focus would add a stop to the Tab order.
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(TextColour(*Result(11)), qRgb(216, 125, 16));
}

TEST_F(WindowStartTest, CaptionsAreTheWindowsOwnTexts) {
  struct TCaption {
    const char* Name;
    QString Text;
  };
  const TCaption captions[] = {
      {"GroupBox1", QStringLiteral("Параметры процесса")},
      {"GroupBox2", QStringLiteral("Исходные данные")},
      {"Button1", QStringLiteral("Рассчитать")},
      {"GroupBox3", QStringLiteral("Результаты")},
      {"GroupBox4", QStringLiteral("График температуры внутри банки")},
      {"Label9", QStringLiteral("Тема на ") + QStringLiteral(JARHEAT_FORUM_HOST)},
      {"Label1", QStringLiteral("Температура выдержки в автоклаве")},
      {"Label3", QStringLiteral("°C")},
      {"Label2", QStringLiteral("Выдержка до отключения нагрева")},
      {"Label4", QStringLiteral("минут")},
      {"Label5", QStringLiteral("Эффективность стерилизации:")},
      {"Label6", QStringLiteral("Время при Т>100°C в банке:")},
      {"Label7", QStringLiteral("Банка достигла температуры:")},
      {"Label8", QStringLiteral("Банка провела при Т выдержки:")},
      {"Label11", QStringLiteral("0.0")},
      {"Label12", QStringLiteral("0 мин.")},
      {"Label13", QStringLiteral("нет")},
      {"Label14", QStringLiteral("0 мин.")},
  };
  for (const TCaption& caption : captions) {
    SCOPED_TRACE(caption.Name);
    const QWidget* control = Control<QWidget>(caption.Name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(TextOf(*control), caption.Text);
  }
  // The host is the configured address's.
  EXPECT_TRUE(QStringLiteral(JARHEAT_FORUM_URL)
                  .startsWith(QStringLiteral("https://") + QStringLiteral(JARHEAT_FORUM_HOST)));
  // The credit line is one line of text.
  const QString credit = TextOf(*Control<QWidget>("Label10"));
  EXPECT_FALSE(credit.trimmed().isEmpty());
  EXPECT_FALSE(credit.contains(u'\n'));
  // No label reads its text as markup: what is shown is the text itself.
  for (QLabel* label : Form().findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_NE(label->textFormat(), Qt::RichText);
  }
}

TEST_F(WindowStartTest, InputsStartWithTheirListsAndValues) {
  QComboBox* temperature = Temperature();
  ASSERT_NE(temperature, nullptr);
  EXPECT_TRUE(temperature->isEditable());
  QStringList temperatures;
  for (int i = 0; i < temperature->count(); ++i) {
    temperatures << temperature->itemText(i);
  }
  EXPECT_EQ(temperatures, (QStringList{"100", "105", "110", "115", "120", "125"}));
  EXPECT_EQ(temperature->currentIndex(), 4);
  EXPECT_EQ(temperature->currentText(), QStringLiteral("120"));
  // Qt gives an editable combo box a completer by default. It would extend typed text from the
  // list, turning 12 into 120, and the value as typed would be lost.
  EXPECT_EQ(temperature->completer(), nullptr);

  jarheat::widgets::TSpinEdit* minutes = Minutes();
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(minutes->text(), QStringLiteral("60"));
  EXPECT_EQ(minutes->Value(), 60);
  EXPECT_EQ(minutes->MinValue(), 0);
  EXPECT_EQ(minutes->MaxValue(), 600);
  EXPECT_EQ(minutes->Increment(), 5);

  QComboBox* jars = Jars();
  ASSERT_NE(jars, nullptr);
  EXPECT_FALSE(jars->isEditable());
  QStringList names;
  for (int i = 0; i < jars->count(); ++i) {
    names << jars->itemText(i);
  }
  QStringList catalogue;
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    catalogue << QString::fromStdString(model.Name);
  }
  // The order counts as well as the names: ChooseJar() takes a list index and Expect() a catalogue
  // entry, and the same number has to mean the same jar.
  EXPECT_EQ(names, catalogue);
  EXPECT_EQ(jars->currentIndex(), 0);
  EXPECT_EQ(jars->currentText(), catalogue.front());
}

// Each entry of the form's own Models array is compared with the catalogue entry of the same
// index, with no tolerance on the numbers.
TEST_F(WindowStartTest, ModelsHoldTheCatalogueAfterCreation) {
  for (std::size_t k = 0; k < ACalc::kModelCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Form().Models[k].Name, ACalc::Catalogue[k].Name);
    EXPECT_EQ(Form().Models[k].Time100, ACalc::Catalogue[k].Time100);
    EXPECT_EQ(Form().Models[k].HeatSpeed, ACalc::Catalogue[k].HeatSpeed);
    EXPECT_EQ(Form().Models[k].CoolSpeed, ACalc::Catalogue[k].CoolSpeed);
  }
}

TEST_F(WindowStartTest, ResultsShowTheirStartTextsAndTheChartIsEmpty) {
  EXPECT_EQ(Result(11)->text(), QStringLiteral("0.0"));
  EXPECT_EQ(TextColour(*Result(11)), qRgb(216, 125, 16));
  // Paints the label and looks for the exact colour. Smoothed glyph edges have mixed colours and
  // do not count, so one fully covered pixel is enough. A right palette with a wrong painted
  // colour would fail here.
  EXPECT_FALSE(PixelsOf(Result(11)->grab().toImage(), qRgb(216, 125, 16)).empty())
      << "the start text is not painted in orange";
  EXPECT_EQ(Result(12)->text(), QStringLiteral("0 мин."));
  EXPECT_EQ(Result(13)->text(), QStringLiteral("нет"));
  EXPECT_EQ(Result(14)->text(), QStringLiteral("0 мин."));
  EXPECT_THAT(MemoLines(), ElementsAre(QStringLiteral("Memo1")));

  jarheat::chart::TChart* chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->SeriesCount(), 2u);
  // Addresses are compared: the form's pointers must lead to the chart's own series, heating
  // first, and not to equal ones.
  EXPECT_EQ(&chart->Series(0), Form().heatline);
  EXPECT_EQ(&chart->Series(1), Form().coolline);
  EXPECT_EQ(Form().heatline->Title(), QStringLiteral("Нагрев"));
  EXPECT_EQ(Form().coolline->Title(), QStringLiteral("Охлаждение"));
  EXPECT_TRUE(Form().heatline->Points().empty());
  EXPECT_TRUE(Form().coolline->Points().empty());
}

TEST_F(WindowStartTest, TabGoesRoundTheFourInputsAndNeverReachesTheTraceView) {
  QWidget* const order[] = {Temperature(), Minutes(), Jars(), Calculate()};
  std::vector<QWidget*> focused;
  const QObject listening;  // goes before `focused` does
  // Also records focus changes between the key presses. The connection ends with its context
  // object; otherwise destroying the window in TearDown() could call the lambda after its vector
  // is gone.
  QObject::connect(qApp, &QApplication::focusChanged, &listening,
                   [&focused](QWidget*, QWidget* now) { focused.push_back(now); });

  Focus(order[0]);
  for (int round = 0; round < 2; ++round) {
    // i % 4 runs 1, 2, 3, 0, so the fourth Tab has to come back to the first input. The second
    // round shows that the circle holds.
    for (int i = 1; i <= 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_TRUE(HoldsFocus(order[i % 4]))
          << "Tab " << i << " of round " << round << " went to "
          << (QApplication::focusWidget() != nullptr
                  ? QApplication::focusWidget()->objectName().toStdString()
                  : std::string("nothing"));
    }
  }
  // The last Tab ended on input 0, so going backwards must first wrap to 3 and then count down to
  // 0.
  for (int i = 3; i >= 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(HoldsFocus(order[i])) << "Shift+Tab to input " << i;
  }

  const QWidget* memo = Memo();
  ASSERT_NE(memo, nullptr);
  // Null entries stand for moments when no widget had the focus. The ancestor test also catches a
  // child widget of the memo.
  for (const QWidget* widget : focused) {
    EXPECT_FALSE(widget != nullptr && (widget == memo || memo->isAncestorOf(widget)));
  }
  // isVisible() is also false when only a parent is hidden; isHidden() shows that the memo itself
  // is.
  EXPECT_TRUE(memo->isHidden());
  EXPECT_FALSE(memo->isVisible());
  EXPECT_EQ(memo->x(), 760);
  EXPECT_GE(memo->x(), Form().width());
}

}  // namespace
}  // namespace jarheat::windowtest
