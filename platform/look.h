// The look every form shares (internal to the layer).
#pragma once

#include <QColor>
#include <QFont>

namespace tarnelo::platform::detail {

// The button-face colour.
inline QColor ButtonFace() { return QColor(0xF0, 0xF0, 0xF0); }

// A font given as the layouts give it: a family and a negative height, the
// em in pixels. The layouts were drawn for "MS Sans Serif", whose substitute
// here is a wider face: at 10/11 of the size, captions such as "Automatic
// calculation of the coordinates" fit the widths their controls were given.
inline QFont ScreenFont(const QString& family, int height) {
  QFont font(family);
  const int em = height < 0 ? -height : height;
  font.setPixelSize(family == QStringLiteral("MS Sans Serif") ? (em * 10 + 5) / 11 : em);
  return font;
}

// "MS Sans Serif" of height -11 (8 points at 96 dpi).
inline QFont DialogFont() { return ScreenFont(QStringLiteral("MS Sans Serif"), -11); }

}  // namespace tarnelo::platform::detail
