/*
 * Reports a helper program's steps as lines on stdout and clicks through its message boxes from a
 * 10 ms timer owned by the form. Each tick either reports and answers the visible box or, once one
 * has been answered and none is showing, may stop the timer and close the form.
 */
#include "tests/support/ProbeReport.h"

#include "platform/text/NumberText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace jarheat::testing {

void Say(const QString& line) { std::fputs((line + u'\n').toUtf8().constData(), stdout); }

QString Int(long long value) { return QString::fromStdString(text::FormatInt(value)); }

void CloseSoon(QWidget* form) {
  // With `form` as the context, the call is dropped if the form is destroyed first.
  QTimer::singleShot(0, form, [form] {
    Say(QStringLiteral("loop continued"));
    form->close();
  });
}

void AnswerDialogsWith(QWidget* form, const QString& buttonText, TDialogAnswering how) {
  auto* timer = new QTimer(form);
  // Shared between ticks; it keeps the form open while no dialog has appeared yet.
  auto answered = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, form, [form, timer, buttonText, how, answered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      if (*answered && how.CloseFormAfter) {
        timer->stop();
        CloseSoon(form);
      }
      return;
    }
    QString text = box->text();
    text.replace(u'\n', u'|');
    Say(QStringLiteral("dialog title=") + box->windowTitle());
    Say(QStringLiteral("dialog text=") + text);
    if (how.ReportOwner) {
      Say(box->parentWidget() == form ? QStringLiteral("dialog over the window")
                                      : QStringLiteral("dialog over something else"));
    }
    *answered = true;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == buttonText) {
        // Reported in full before the click, because the click may end the process.
        button->click();
        return;
      }
    }
    Say(QStringLiteral("no button ") + buttonText);
    box->done(0);
  });
  timer->start(10);
}

}  // namespace jarheat::testing
