// A message box.
#pragma once

#include <string>

class QWidget;

namespace tarnelo::platform {

constexpr unsigned MB_OK = 0x00;           // one OK button
constexpr unsigned MB_ICONWARNING = 0x30;  // the warning (exclamation mark) icon
constexpr int IDOK = 1;

// Shows `text` captioned `caption` and returns IDOK once dismissed. Without
// an owner the box is modal to the whole application and centred on the
// screen. With one it stands over the owner, above `keepClear` (a control of
// the owner the user needs next; below it when there is no room above), and
// leaves the owner usable while the call waits.
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags, const QWidget* keepClear = nullptr);

}  // namespace tarnelo::platform
