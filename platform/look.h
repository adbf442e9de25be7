// The look every form shares (internal to the layer).
#pragma once

#include <QColor>
#include <QFont>

namespace tarnelo::platform::detail {

// The button-face colour.
inline QColor ButtonFace() { return QColor(0xF0, 0xF0, 0xF0); }

// "MS Sans Serif" of height -11: an 11-pixel em, 8 points at 96 dpi.
inline QFont DialogFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

}  // namespace tarnelo::platform::detail
