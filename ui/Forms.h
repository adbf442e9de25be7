// What every form unit of the desktop program uses: the form layer's names,
// the core's number text rules, and the way a designed control is made.
#pragma once

#include <utility>

#include "number_text.h"
#include "platform.h"

namespace tarnelo::ui {
using namespace tarnelo::platform;

// A control as the layout draws it: named, and placed in its parent.
template <class Control>
Control* Place(TParent parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(parent);
  control->SetName(name);
  control->SetBounds(left, top, width, height);
  return control;
}

// The same, with its caption.
template <class Control>
Control* Place(TParent parent, const char* name, int left, int top, int width, int height,
               const char* caption) {
  auto* control = Place<Control>(parent, name, left, top, width, height);
  control->SetCaption(caption);
  return control;
}

// An OK or Cancel bitmap button of the usual 75 x 25.
inline TBitBtn* PlaceButton(TForm* form, const char* name, TBitBtnKind kind, int left, int top,
                            TNotifyEvent onClick = {}) {
  auto* button = Place<TBitBtn>(form, name, left, top, 75, 25);
  button->SetKind(kind);
  button->OnClick = std::move(onClick);
  return button;
}

}  // namespace tarnelo::ui
