// Controls that keep to an edge of their parent, or fill what the edges
// leave, as the parent resizes and they show or hide.
#pragma once

class QWidget;

namespace tarnelo::platform {

enum TAlign { alNone, alTop, alBottom, alClient };

namespace detail {

// Top ones stack down from the top and bottom ones up from the bottom, in
// creation order, each keeping its height; client ones take the rest.
void SetAlign(QWidget* control, TAlign align);

}  // namespace detail
}  // namespace tarnelo::platform
