// Event handlers and the way their exceptions travel.
//
// Handlers run from Qt signals, in the middle of Qt's own code. An exception
// must not unwind through those frames, so every handler is run through
// RunHandler, which parks the exception; the code that started the Qt call
// picks it up again when the call returns: a property setter of ours throws
// it on to its caller, and the application's event dispatch shows it in the
// error box. So an error ends its handler and every handler that led to it
// through nested change events, exactly as if nothing but our code stood
// between them.
#pragma once

#include <QObject>

#include <cstdint>
#include <exception>
#include <functional>

namespace tarnelo::platform {

using TObject = QObject;
// A handler takes the object that sent the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a form's member handler: Button->OnClick = Bind(this, &TMyForm::ButtonClick).
template <class C>
TNotifyEvent Bind(C* object, void (C::*method)(TObject*)) {
  return [object, method](TObject* sender) { (object->*method)(sender); };
}

namespace detail {

// Runs `handler` (if set); an exception it throws is parked, never thrown.
void RunHandler(const TNotifyEvent& handler, TObject* sender) noexcept;

// Marks the start of a call into Qt; Rethrow and Take see only exceptions
// parked after the mark.
class ParkedErrors {
 public:
  ParkedErrors();
  // Throws the exception parked since the mark, if any.
  void Rethrow();
  // Hands over the exception parked since the mark, or null.
  std::exception_ptr Take();

 private:
  std::uint64_t mark_;
};

}  // namespace detail
}  // namespace tarnelo::platform
