// widget_probe MODE [BUTTON]: runs the real application object and reports
// on stdout what happened, one line per step. Lines are left in stdio's
// buffer on purpose: the error dialog's Abort must not lose them.
//
//   close          a main form and a second form; the main form closes and
//                  Run() returns
//   raise BUTTON   a guarded handler throws; the error dialog is answered
//                  with the button of that text ("&OK" or "Abort")
//   notify         an event handler that is not guarded throws; the dialog
//                  is answered with "&OK"
//   scale          the main form's grabbed size (for QT_FONT_DPI runs)
//   texts          the texts of an edit field's context menu, and the
//                  buttons of the error dialog, for the user's language

#include "platform/widgets/Application.h"
#include "platform/widgets/ExceptionDialog.h"
#include "platform/widgets/Guarded.h"
#include "tests/support/ProbeReport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using jarheat::testing::AnswerDialogsWith;
using jarheat::testing::CloseSoon;
using jarheat::testing::Int;
using jarheat::testing::Say;
using jarheat::widgets::Guarded;
using jarheat::widgets::TApplication;

// An object whose event handler fails, outside any guard.
class FailingReceiver : public QObject {
 public:
  using QObject::QObject;

  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      throw std::runtime_error("event failure");
    }
    return QObject::event(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const QString answer = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("&OK");

  TApplication application(argc, argv);
  application.Initialize();
  QWidget* form = application.CreateForm<QWidget>();
  form->resize(720, 576);

  if (mode == "close") {
    application.CreateForm<QWidget>()->show();
    QTimer::singleShot(0, form, [form] { form->close(); });
  } else if (mode == "raise") {
    AnswerDialogsWith(form, answer);
    QTimer::singleShot(0, form, [form] {
      Say(QStringLiteral("raising"));
      Guarded([] { throw std::runtime_error("probe failure"); })();
      Say(QStringLiteral("handler returned"));
      CloseSoon(form);
    });
  } else if (mode == "notify") {
    AnswerDialogsWith(form, answer, {.CloseFormAfter = true});
    auto* receiver = new FailingReceiver(form);
    QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
  } else if (mode == "scale") {
    QTimer::singleShot(0, form, [form] {
      const QPixmap image = form->grab();
      Say(QStringLiteral("grab ") + Int(image.width()) + u'x' + Int(image.height()));
      form->close();
    });
  } else if (mode == "texts") {
    QTimer::singleShot(0, form, [form] {
      QLineEdit field(form);
      const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
      QStringList actions;
      for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
          actions << action->text();
        }
      }
      Say(QStringLiteral("menu ") + actions.join(u'|'));
      const auto dialog = jarheat::widgets::MakeExceptionDialog(form, QStringLiteral("x"));
      QStringList buttons;
      for (const QAbstractButton* button : dialog->buttons()) {
        buttons << button->text();
      }
      buttons.sort();
      Say(QStringLiteral("error dialog ") + buttons.join(u'|'));
      form->close();
    });
  } else {
    Say(QStringLiteral("unknown mode"));
    return EXIT_FAILURE;
  }

  const int code = application.Run();
  Say(QStringLiteral("run returned ") + Int(code));
  return code;
}
