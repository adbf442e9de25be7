// The application-wide screen cursor.
#pragma once

namespace tarnelo::platform {

enum TCursor : int {
  crDefault = 0,     // each widget's own cursor (the I-beam over edit fields)
  crArrow = -2,      // the arrow everywhere
  crHourGlass = -11  // the busy cursor everywhere
};

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  // Any shape but crDefault holds over every window of the application.
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
  bool overriding_ = false;  // we hold one entry of Qt's override stack
};

extern TScreen* Screen;

// Sets the default cursor for its lifetime and puts the earlier one back:
// a modal window is worked with the ordinary cursor whatever the caller set.
class DefaultCursorScope {
 public:
  DefaultCursorScope() : saved_(Screen->Cursor()) { Screen->SetCursor(crDefault); }
  ~DefaultCursorScope() { Screen->SetCursor(saved_); }
  DefaultCursorScope(const DefaultCursorScope&) = delete;
  DefaultCursorScope& operator=(const DefaultCursorScope&) = delete;

 private:
  TCursor saved_;
};

}  // namespace tarnelo::platform
