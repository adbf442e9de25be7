#include "message_box.h"

#include <QMessageBox>

#include "screen_cursor.h"

namespace tarnelo::platform {

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags) {
  constexpr unsigned kIconMask = 0xF0;
  const QMessageBox::Icon icon =
      (flags & kIconMask) == MB_ICONWARNING ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, owner);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowModality(Qt::ApplicationModal);
  DefaultCursorScope cursor;
  box.exec();
  return IDOK;
}

}  // namespace tarnelo::platform
