#pragma once

// The application object: the start-up sequence of the program, the main
// form, the message loop and the last line of defence for exceptions.
//
//   int main(int argc, char** argv) {
//     jarheat::widgets::TApplication application(argc, argv);
//     application.Initialize();
//     application.CreateForm<TForm1>();
//     return application.Run();
//   }

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace jarheat::widgets {

class TApplication final : public QApplication {
  Q_OBJECT

 public:
  // Qt reads its scaling policy when the application object is made, so the
  // constructor switches DPI scaling on first: the screen's scale factor is
  // used as it is (1.25 at 120 pixels per inch), never rounded to a whole
  // number.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The running TApplication, or null when there is none (no application
  // object, or a plain QApplication).
  static TApplication* Instance() noexcept;

  // Finishes setting up before any form is made: Qt's own texts in the
  // user's language, C's number formatting back to neutral (Qt applied the
  // user's locale to it), the platform's default font, and the program ends
  // when the main form closes.
  void Initialize();

  // Makes a form of class TForm (a QWidget) and keeps it until the
  // application ends. The first form made is the main form: closing it ends
  // the message loop, whatever other forms are open.
  template <class TForm, class... Args>
  TForm* CreateForm(Args&&... args) {
    static_assert(std::is_base_of_v<QWidget, TForm>, "a form is a widget");
    auto form = std::make_unique<TForm>(std::forward<Args>(args)...);
    forms_.reserve(forms_.size() + 1);
    TForm* made = form.release();
    Adopt(made);
    return made;
  }

  // The first form made by CreateForm, while it exists.
  QWidget* MainForm() const noexcept;

  // Shows the main form and handles events until it is closed; returns the
  // program's exit code, 0. Without a main form there is nothing to run and
  // it returns 0 at once.
  int Run();

  // Delivers events as QApplication does; an exception that escaped an
  // event handler not bound through Guarded() is handed to the default
  // handling here instead of leaving the event loop. By then it has already
  // passed through Qt's own frames, so Guarded() stays the real protection.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Adopt(QWidget* form);

  std::vector<QPointer<QWidget>> forms_;
  QPointer<QWidget> mainForm_;
};

}  // namespace jarheat::widgets
