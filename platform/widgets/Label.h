#pragma once

// A label that reports clicks, for labels that act as links. A click is a
// left-button press on the label followed by the release of that button
// while the pointer is still over it; a double click counts once.

#include <QLabel>

class QMouseEvent;

namespace jarheat::widgets {

class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);
  explicit TLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace jarheat::widgets
