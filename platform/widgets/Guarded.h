#pragma once

// Event handlers of the window are bound through Guarded(): Qt's libraries
// are built without exception tables, so an exception must never travel
// through a Qt frame. The wrapper stops it at the handler's edge and hands it
// to the application's default handling (the error dialog), after which the
// event loop simply carries on.

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace jarheat::widgets {

// The application's default handling of an exception that left an event
// handler: shows the error dialog over the main window; when the user
// chooses Abort the program ends at once with exit code 0, otherwise this
// returns and the program goes on. Never throws.
void HandleException(const std::exception_ptr& error) noexcept;

namespace detail {

template <class Handler, class... Args>
void CallHandler(Handler& handler, Args&&... args) {
  if constexpr (std::is_invocable_v<Handler&, Args...>) {
    std::invoke(handler, std::forward<Args>(args)...);
  } else {
    static_assert(std::is_invocable_v<Handler&>,
                  "the handler takes neither the signal's arguments nor none");
    std::invoke(handler);
  }
}

}  // namespace detail

// A callable that runs `handler` and hands anything it throws to
// HandleException instead of letting it escape. It accepts whatever
// arguments the signal it is connected to passes, and forwards them when
// `handler` takes them (otherwise calls it without arguments):
//
//   connect(Button1, &QPushButton::clicked, this,
//           Guarded([this] { Button1Click(Button1); }));
//
// It can also be called directly, e.g. Guarded([this] { FormCreate(this); })().
template <class F>
[[nodiscard]] auto Guarded(F&& handler) {
  // The explicit return type keeps Qt's check of how many signal arguments
  // the slot takes from instantiating the body.
  return
      [run = std::decay_t<F>(std::forward<F>(handler))](auto&&... args) mutable noexcept -> void {
        try {
          detail::CallHandler(run, std::forward<decltype(args)>(args)...);
        } catch (...) {
          HandleException(std::current_exception());
        }
      };
}

}  // namespace jarheat::widgets
