#pragma once

// A multi-line text view whose content is a list of lines. The lines are
// the memo's data; the text view shows them. Replacing the lines of a
// hidden memo is cheap: the view takes them over only when it is shown.

#include <QPlainTextEdit>
#include <QStringList>

class QShowEvent;

namespace jarheat::widgets {

class TMemo : public QPlainTextEdit {
  Q_OBJECT
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

 public:
  explicit TMemo(QWidget* parent = nullptr);

  // The lines as they stand, the user's edits included.
  QStringList Lines() const;
  // Replaces every line; the previous content is discarded.
  void SetLines(QStringList lines);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowLines();

  QStringList lines_;
  // True while the lines have not yet been handed to the text view.
  bool pending_ = false;
};

}  // namespace jarheat::widgets
