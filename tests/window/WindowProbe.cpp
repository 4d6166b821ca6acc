// window_probe MODE [TEXT], built as an executable named "jarheat": the
// program's start-up sequence with the real window, driven from timers
// inside its own message loop. It reports on stdout what happened, one line
// per step. Lines stay in stdio's buffer on purpose: the error dialog's
// Abort must not lose them.
//
//   abort TEXT   types TEXT as the holding temperature, clicks Calculate and
//                answers the error dialog with "Abort"
//   ok TEXT      the same, answered with "&OK"; then reports the results,
//                calculates with 120 and reports again, and closes the
//                window
//   results      clicks Calculate with the start values, reports the
//                results and closes the window
//   scale        reports the size of the window's picture and closes it
//
// The decimal symbol is whatever the user's regional settings say (LC_ALL,
// LC_NUMERIC or LANG here).

#include "platform/widgets/Application.h"
#include "platform/widgets/Memo.h"
#include "tests/support/ProbeReport.h"
#include "window/Unit1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

using jarheat::testing::AnswerDialogsWith;
using jarheat::testing::Int;
using jarheat::testing::Say;
using Unit1::TForm1;

void SayResults(const TForm1& form) {
  Say(QStringLiteral("results ") + form.Label11->text() + u'|' + form.Label12->text() + u'|' +
      form.Label13->text() + u'|' + form.Label14->text());
  const QStringList trace = form.Memo1->Lines();
  Say(QStringLiteral("trace ") + Int(trace.size()) + QStringLiteral(" lines, last ") +
      (trace.isEmpty() ? QString() : trace.back()));
}

void Click(TForm1* form) { QTest::mouseClick(form->Button1, Qt::LeftButton); }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

  jarheat::widgets::TApplication Application(argc, argv);
  Application.Initialize();
  Unit1::Form1 = Application.CreateForm<TForm1>();
  TForm1* form = Unit1::Form1;

  if (mode == "abort" || mode == "ok") {
    const bool ok = mode == "ok";
    AnswerDialogsWith(form, ok ? QStringLiteral("&OK") : QStringLiteral("Abort"),
                      {.ReportOwner = true});
    QTimer::singleShot(0, form, [form, text, ok] {
      form->ComboBox1->lineEdit()->setText(text);
      Say(QStringLiteral("clicking"));
      Click(form);
      Say(QStringLiteral("handler returned"));
      if (ok) {
        SayResults(*form);
        form->ComboBox1->lineEdit()->setText(QStringLiteral("120"));
        Click(form);
        SayResults(*form);
      }
      form->close();
    });
  } else if (mode == "results") {
    QTimer::singleShot(0, form, [form] {
      Click(form);
      SayResults(*form);
      form->close();
    });
  } else if (mode == "scale") {
    QTimer::singleShot(0, form, [form] {
      const QPixmap picture = form->grab();
      Say(QStringLiteral("grab ") + Int(picture.width()) + u'x' + Int(picture.height()));
      form->close();
    });
  } else {
    Say(QStringLiteral("unknown mode"));
    return EXIT_FAILURE;
  }

  const int code = Application.Run();
  Say(QStringLiteral("run returned ") + Int(code));
  return code;
}
