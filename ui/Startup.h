// The forms of the desktop program, created once at start-up.
#pragma once

namespace tarnelo::ui {

// Creates the ten forms in their fixed order, the main window first, each
// owned by the application and stored in its global.
void CreateForms();

}  // namespace tarnelo::ui
