// A modal message box.
#pragma once

#include <string>

class QWidget;

namespace tarnelo::platform {

constexpr unsigned MB_OK = 0x00;           // one OK button
constexpr unsigned MB_ICONWARNING = 0x30;  // the warning (exclamation mark) icon
constexpr int IDOK = 1;

// Shows `text` captioned `caption` and returns IDOK once dismissed. Without
// an owner the box is modal to the whole application.
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags);

}  // namespace tarnelo::platform
