/*
 * Keeps at most one entry on Qt's override cursor stack, which holds a forced shape over the whole
 * application.
 */
#include "screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tarnelo::platform {
namespace {

TScreen theScreen;

Qt::CursorShape ShapeOf(TCursor cursor) {
  return cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor;
}

}  // namespace

TScreen* Screen = &theScreen;

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == crDefault) {
    if (overriding_) QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
  } else if (overriding_) {
    // Replaces our entry; a second push would need a second restore, and crDefault pops just one.
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    overriding_ = true;
  }
}

}  // namespace tarnelo::platform
