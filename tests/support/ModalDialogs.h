#pragma once

// Answers the modal dialogs a test opens, from a timer that runs inside the
// dialog's own event loop, and fails the test on any dialog it was not told
// to expect (closing that dialog so that the test goes on instead of
// hanging).
//
//   jarheat::testing::ModalDialogs dialogs;
//   dialogs.Expect(jarheat::testing::DialogAnswer::Button("&OK"));
//   button->click();                       // opens a modal dialog
//   ASSERT_EQ(dialogs.Seen().size(), 1u);
//   EXPECT_EQ(dialogs.Seen()[0].title, "jarheat");

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace jarheat::testing {

// How a dialog is to be answered.
struct DialogAnswer {
  enum class Kind { Button, Key, CloseBox };

  // Clicks the button whose text is `text` exactly (with its "&").
  static DialogAnswer Button(const QString& text);
  // Presses `key` in the dialog, e.g. Qt::Key_Escape or Qt::Key_Return.
  static DialogAnswer Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Closes the dialog as its title bar's close box would.
  static DialogAnswer CloseBox();

  // The same answer, given once `look` has seen the dialog as it is shown:
  // for what a snapshot does not hold (its labels, its size, a picture).
  DialogAnswer After(std::function<void(QWidget&)> look) const;

  Kind kind = Kind::CloseBox;
  QString buttonText;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  std::function<void(QWidget&)> inspect;
};

// What a dialog showed when it was answered.
struct DialogSnapshot {
  QString className;
  QString title;
  // Message boxes only: text, its format, icon, buttons from left to right,
  // the default and the escape button's texts.
  QString text;
  Qt::TextFormat textFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  QString escapeButton;
  // The widget it is modal over (compare only: it may be gone by now).
  const QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  QImage image;
};

class ModalDialogs : public QObject {
 public:
  // `patience`: how long an answered dialog may stay open before it is
  // closed by force and the test fails.
  explicit ModalDialogs(std::chrono::milliseconds patience = std::chrono::seconds(10));
  ~ModalDialogs() override;

  ModalDialogs(const ModalDialogs&) = delete;
  ModalDialogs& operator=(const ModalDialogs&) = delete;

  // The next modal dialog that appears is answered this way; several calls
  // queue answers for dialogs in turn.
  void Expect(const DialogAnswer& answer);

  // Every dialog answered so far, expected or not, in order.
  const std::vector<DialogSnapshot>& Seen() const { return seen_; }

  // Answers still waiting for their dialog.
  std::size_t Pending() const { return expected_.size(); }

 private:
  void Poll();
  void Answer(QWidget* dialog, const DialogAnswer& answer);
  static DialogSnapshot Snap(QWidget* dialog);
  static void ForceClose(QWidget* dialog);

  QTimer timer_;
  std::chrono::milliseconds patience_;
  std::deque<DialogAnswer> expected_;
  std::vector<DialogSnapshot> seen_;
  // The dialog answered last and when, to notice one that does not close.
  QPointer<QWidget> answered_;
  std::chrono::steady_clock::time_point answeredAt_;
};

}  // namespace jarheat::testing
