// What a screen reader is told about the window, read through Qt's
// accessibility interfaces (scripts/check-accessibility.sh checks the same
// through a real AT-SPI client): the fields named by their captions, the
// results labelled by theirs, the link as a link with its action, the chart
// by its group box with the results in its description, and the
// efficiency's colour band in words.

#include "tests/window/WindowFixture.h"

#include "platform/widgets/Label.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>

#include <string>
#include <utility>

namespace jarheat::windowtest {
namespace {

QAccessibleInterface* Described(QObject* object) {
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(described, nullptr) << object->objectName().toStdString();
  return described;
}

// The names of what `object` is labelled by.
QStringList LabelledBy(QObject* object) {
  QStringList names;
  for (const auto& [other, relation] : Described(object)->relations(QAccessible::Label)) {
    names << other->text(QAccessible::Name);
  }
  return names;
}

class AccessibilityTest : public WindowTest {};

TEST_F(AccessibilityTest, ControlsAreNamedByTheirCaptionsWithTheirRoles) {
  struct TCase {
    const char* Control;
    QAccessible::Role Role;  // NoRole: not checked
    QString Name;
    QString Value;  // null: not checked
  };
  const TCase cases[] = {
      {"ComboBox1", QAccessible::ComboBox, QStringLiteral("Температура выдержки в автоклаве"),
       QStringLiteral("120")},
      {"SpinEdit1", QAccessible::SpinBox, QStringLiteral("Выдержка до отключения нагрева"),
       QStringLiteral("60")},
      {"Button1", QAccessible::Button, QStringLiteral("Рассчитать"), QString()},
      {"Label9", QAccessible::Link, QStringLiteral("Тема на ") + QStringLiteral(JARHEAT_FORUM_HOST),
       QString()},
      // Its role is the chart control's own business; its name is the
      // window's.
      {"Chart1", QAccessible::NoRole, QStringLiteral("График температуры внутри банки"), QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Control);
    QAccessibleInterface* described = Described(Control<QWidget>(c.Control));
    ASSERT_NE(described, nullptr);
    if (c.Role != QAccessible::NoRole) {
      EXPECT_EQ(described->role(), c.Role);
    }
    EXPECT_EQ(described->text(QAccessible::Name), c.Name);
    if (!c.Value.isNull()) {
      EXPECT_EQ(described->text(QAccessible::Value), c.Value);
    }
  }
  // The temperature field's value follows what is typed; its name stays.
  TypeTemperature(QStringLiteral("115"));
  EXPECT_EQ(Described(Temperature())->text(QAccessible::Value), QStringLiteral("115"));
  EXPECT_EQ(Described(Temperature())->text(QAccessible::Name),
            QStringLiteral("Температура выдержки в автоклаве"));
}

TEST_F(AccessibilityTest, EachResultIsLabelledByItsCaption) {
  const std::pair<int, const char*> results[] = {
      {11, "Label5"}, {12, "Label6"}, {13, "Label7"}, {14, "Label8"}};
  for (const auto& [number, caption] : results) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(LabelledBy(Result(number)).contains(Control<QLabel>(caption)->text()))
        << LabelledBy(Result(number)).join(u'|').toStdString();
  }
  EXPECT_TRUE(LabelledBy(Temperature()).contains(Control<QLabel>("Label1")->text()));
  EXPECT_TRUE(LabelledBy(Minutes()).contains(Control<QLabel>("Label2")->text()));
}

TEST_F(AccessibilityTest, TheLinksPressActionClicksIt) {
  auto* link = Control<jarheat::widgets::TLabel>("Label9");
  QAccessibleActionInterface* actions = Described(link)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Another receiver takes the click, so that no browser is asked.
  QObject::disconnect(link, &jarheat::widgets::TLabel::clicked, nullptr, nullptr);
  QSignalSpy clicks(link, &jarheat::widgets::TLabel::clicked);
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(AccessibilityTest, TheBandAndTheResultsAreToldInWords) {
  QWidget* chart = Control<QWidget>("Chart1");
  EXPECT_EQ(Described(Result(11))->text(QAccessible::Description),
            QStringLiteral("расчёта ещё не было"));
  EXPECT_EQ(Described(chart)->text(QAccessible::Description),
            QStringLiteral("Пусто: расчёта ещё не было."));

  struct TCase {
    int Jar;
    const char* Temperature;
    int Minutes;
    const char* Band;
  };
  for (const TCase& c :
       {TCase{0, "120", 60, "красная зона: меньше 1.5"},
        TCase{1, "120", 60, "зелёная зона: 2 и больше"}, TCase{0, "120", 90, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.Jar) + " " + c.Temperature + " " + std::to_string(c.Minutes));
    CalculateWith(c.Jar, QString::fromLatin1(c.Temperature), c.Minutes);
    const QString band = Described(Result(11))->text(QAccessible::Description);
    if (c.Band != nullptr) {
      EXPECT_EQ(band, QString::fromUtf8(c.Band));
    }
    const QString expected =
        Control<QLabel>("Label5")->text() + u' ' + Result(11)->text() + QStringLiteral(" (") +
        band + QStringLiteral("); ") + Control<QLabel>("Label6")->text() + u' ' +
        Result(12)->text() + QStringLiteral("; ") + Control<QLabel>("Label7")->text() + u' ' +
        Result(13)->text() + QStringLiteral("; ") + Control<QLabel>("Label8")->text() + u' ' +
        Result(14)->text() + QStringLiteral("; ") + Result(11)->toolTip();
    EXPECT_EQ(Described(chart)->text(QAccessible::Description), expected);
  }
}

}  // namespace
}  // namespace jarheat::windowtest
