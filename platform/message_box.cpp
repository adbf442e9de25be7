#include "message_box.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "screen_cursor.h"

namespace tarnelo::platform {
namespace {

// Where the frame of a box with this inside goes over `owner`: centred
// across it, ending just above `keepClear`, or starting below it when the
// screen has no room above.
QPoint PlaceOver(const QWidget* owner, const QWidget* keepClear, const QSize& inside) {
  QMargins frame;
  if (owner->windowHandle()) frame = owner->windowHandle()->frameMargins();
  const QSize outer = inside.grownBy(frame);
  const QRect ownerOuter = owner->frameGeometry();
  const QRect screen = owner->screen() ? owner->screen()->availableGeometry() : QRect();
  int left = ownerOuter.x() + (ownerOuter.width() - outer.width()) / 2;
  int top = ownerOuter.y() + (ownerOuter.height() - outer.height()) / 2;
  if (keepClear) {
    const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    constexpr int kGap = 4;
    top = clear.top() - kGap - outer.height();
    if (screen.isValid() && top < screen.top()) top = clear.bottom() + 1 + kGap;
  }
  if (screen.isValid()) {
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width()));
    top = std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height()));
  }
  return {left, top};
}

}  // namespace

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags, const QWidget* keepClear) {
  constexpr unsigned kIconMask = 0xF0;
  const QMessageBox::Icon icon =
      (flags & kIconMask) == MB_ICONWARNING ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, owner);
  box.setObjectName(QStringLiteral("MessageBox"));
  DefaultCursorScope cursor;
  if (!owner) {
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
  }
  // A window of the owner's own, so a modal owner does not block it, and
  // not modal itself, so the owner takes input while it is up.
  box.setWindowModality(Qt::NonModal);
  box.ensurePolished();
  box.adjustSize();
  box.move(PlaceOver(owner, keepClear, box.size()));  // a window's move places its frame
  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  box.show();
  box.activateWindow();
  // -1: the application is ending; nothing would be dispatched any more.
  if (box.isVisible()) loop.exec();
  return IDOK;
}

}  // namespace tarnelo::platform
