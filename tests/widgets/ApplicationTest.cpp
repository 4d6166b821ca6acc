// The application object in a process of its own (widget_probe): the end of
// the message loop, the error dialog answered inside the real event loop,
// Abort ending the process, and DPI scaling.

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace {

using jarheat::testing::ChildResult;
using jarheat::testing::ExpectCleanExit;
using jarheat::testing::OutputLines;
using jarheat::testing::RunChild;

// Starts from the caller's environment, so the child still finds its libraries, and selects Qt's
// offscreen platform, which needs no display.
QProcessEnvironment ProbeEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Scaling settings inherited from a desktop would change the size of the grabbed image; the
  // unscaled 720x576 row relies on their absence.
  for (const char* name : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                           "QT_ENABLE_HIGHDPI_SCALING"}) {
    environment.remove(QString::fromLatin1(name));
  }
  return environment;
}

// The default environment is built anew for each call, so nothing a test inserts can reach another
// run.
ChildResult RunProbe(const QStringList& arguments,
                     const QProcessEnvironment& environment = ProbeEnvironment()) {
  return RunChild(QStringLiteral(JARHEAT_WIDGET_PROBE), arguments, environment,
                  std::chrono::seconds(30));
}

// Line breaks of the dialog text appear as '|', which keeps the whole text on one line of output.
const QByteArray kDialogText =
    "probe failure.||Press OK to ignore and risk data corruption.|Press Abort to kill the program.";

TEST(TApplication, ClosingTheMainFormEndsTheProgramWithExitCodeZero) {
  // A second form is open too; only the main form counts.
  const ChildResult result = RunProbe({QStringLiteral("close")});
  ExpectCleanExit(result);
  // The complete list is compared, so an unexpected extra line fails as well as a missing one.
  EXPECT_EQ(OutputLines(result.out), QByteArrayList{"run returned 0"});
}

TEST(TApplication, OkInTheErrorDialogReturnsToTheEventLoop) {
  // The second argument is the button's text, including the '&' that marks its shortcut letter.
  const ChildResult result = RunProbe({QStringLiteral("raise"), QStringLiteral("&OK")});
  ExpectCleanExit(result);
  EXPECT_EQ(OutputLines(result.out),
            (QByteArrayList{"raising", "dialog title=widget_probe", "dialog text=" + kDialogText,
                            "handler returned", "loop continued", "run returned 0"}));
}

TEST(TApplication, AbortEndsTheProgramAtOnceWithExitCodeZero) {
  // The expected list is that of the OK run cut off after the dialog text. The absence of "run
  // returned 0" shows that the process ended without the message loop returning.
  const ChildResult result = RunProbe({QStringLiteral("raise"), QStringLiteral("Abort")});
  ExpectCleanExit(result);
  // What was written before is kept; nothing after the dialog ran.
  EXPECT_EQ(OutputLines(result.out),
            (QByteArrayList{"raising", "dialog title=widget_probe", "dialog text=" + kDialogText}));
}

TEST(TApplication, AnUnguardedHandlerStillGetsTheDialog) {
  // Unlike the guarded runs there is no "handler returned" line here, but the loop must still go
  // on after the dialog.
  const ChildResult result = RunProbe({QStringLiteral("notify"), QStringLiteral("&OK")});
  ExpectCleanExit(result);
  EXPECT_EQ(OutputLines(result.out),
            (QByteArrayList{"dialog title=widget_probe",
                            "dialog text=event failure.||Press OK to ignore and risk data "
                            "corruption.|Press Abort to kill the program.",
                            "loop continued", "run returned 0"}));
}

TEST(TApplication, ScalesByTheScreensExactFactor) {
  struct Case {
    const char* variable;
    const char* value;
    QByteArray grab;
  };
  // The sizes follow from the factor: 720 * 1.25 = 900 and 576 * 1.25 = 720. A factor rounded to a
  // whole number would give the first size or its double.
  const Case cases[] = {
      {nullptr, nullptr, "grab 720x576"},
      // 120 pixels per inch is a factor of 1.25, used as it is.
      {"QT_FONT_DPI", "120", "grab 900x720"},
      {"QT_SCALE_FACTOR", "1.25", "grab 900x720"},
  };
  for (const Case& c : cases) {
    // A fresh environment per row keeps the variable of one row from adding to the factor of the
    // next.
    QProcessEnvironment environment = ProbeEnvironment();
    // The row with a null name is the baseline and sets no variable.
    if (c.variable != nullptr) {
      environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    }
    const ChildResult result = RunProbe({QStringLiteral("scale")}, environment);
    ExpectCleanExit(result);
    EXPECT_EQ(OutputLines(result.out), (QByteArrayList{c.grab, "run returned 0"}))
        << (c.variable != nullptr ? c.variable : "no scaling");
  }
}

}  // namespace

namespace {

// Qt's own texts follow the user's language where Qt has a translation; the
// error dialog's buttons keep their own texts in every language.
TEST(TApplication, QtsOwnTextsAreInTheUsersLanguage) {
  struct Case {
    const char* locale;
    QByteArray menu;
  };
  // Entries are separated by '|' and a tab precedes the shortcut. Key names are translated as
  // well, as "Strg" in the German row shows.
  const Case cases[] = {
      {"C.UTF-8",
       "menu &Undo\tCtrl+Z|&Redo\tCtrl+Y|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|Delete|"
       "Select All\tCtrl+A"},
      {"ru_RU.UTF-8",
       QStringLiteral("menu &Отменить действие\tCtrl+Z|&Повторить действие\tCtrl+Y|&Вырезать\t"
                      "Ctrl+X|&Копировать\tCtrl+C|В&ставить\tCtrl+V|Удалить|Выделить всё\tCtrl+A")
           .toUtf8()},
      {"de_DE.UTF-8",
       QStringLiteral("menu &Rückgängig\tStrg+Z|Wieder&herstellen\tStrg+Y|&Ausschneiden\tStrg+X|"
                      "&Kopieren\tStrg+C|Einf&ügen\tStrg+V|Löschen|Alles auswählen\tStrg+A")
           .toUtf8()},
      // A language Qt has no translation for stays English.
      {"eo.UTF-8",
       "menu &Undo\tCtrl+Z|&Redo\tCtrl+Y|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|Delete|"
       "Select All\tCtrl+A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    QProcessEnvironment environment = ProbeEnvironment();
    // LANGUAGE can outrank LC_ALL when the language of messages is chosen, so a value inherited
    // from the user would defeat the locale set below.
    for (const char* name : {"LANGUAGE", "LC_MESSAGES"}) {
      environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.locale));
    const ChildResult result = RunProbe({QStringLiteral("texts")}, environment);
    ExpectCleanExit(result);
    // The button texts are the same literal for all locales; only the menu line comes from the
    // row.
    EXPECT_EQ(OutputLines(result.out),
              (QByteArrayList{c.menu, "error dialog &OK|Abort", "run returned 0"}));
  }
}

}  // namespace
