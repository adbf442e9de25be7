// Start-up: the application object, the ten forms and the message loop. The
// command line has no effect.
#include "Forms.h"
#include "Startup.h"

using namespace tarnelo::ui;

int main() {
  TApplication application;
  try {
    Application->Initialize();
    Application->SetTitle("Tarnelo");
    Application->SetIcon(":/tarnelo/tarnelo.png");
    CreateForms();
    Application->Run();
  } catch (const std::exception& error) {
    Application->ShowException(error);
  } catch (...) {
    // Of a type we do not know: reported with no text.
    Application->ShowException(Exception(""));
  }
  return 0;
}
