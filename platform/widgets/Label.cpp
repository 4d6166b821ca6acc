#include "platform/widgets/Label.h"

#include <QMouseEvent>

namespace jarheat::widgets {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    // Keep the press here so that the release comes back to this label.
    event->accept();
  }
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !pressed_) {
    return;
  }
  pressed_ = false;
  event->accept();
  if (rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click does not start another click: a
  // double click on a link opens it once.
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    pressed_ = false;
    event->accept();
  }
}

}  // namespace jarheat::widgets
