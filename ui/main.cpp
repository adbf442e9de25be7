// Start-up: the application object, the ten forms in their fixed order, and
// the message loop. The command line has no effect.
#include "Author.h"
#include "CoordUTM.h"
#include "Copyrigth.h"
#include "DynamicScale.h"
#include "EnglishInfo.h"
#include "FrenchInfo.h"
#include "ImageSize.h"
#include "MainWindow.h"
#include "NumBytes.h"
#include "SpanishInfo.h"

using namespace tarnelo::ui;

int main() {
  TApplication application;
  try {
    Application->Initialize();
    Application->SetTitle("Tarnelo");
    Application->SetIcon(":/tarnelo/tarnelo.png");
    Application->CreateForm(MainForm);
    Application->CreateForm(ImageSizeForm);
    Application->CreateForm(NumBytesForm);
    Application->CreateForm(DynamicScaleForm);
    Application->CreateForm(CoordUTMForm);
    Application->CreateForm(FrenchInfoForm);
    Application->CreateForm(AuthorForm);
    Application->CreateForm(SpanishInfoForm);
    Application->CreateForm(EnglishInfoForm);
    Application->CreateForm(CopyrigthForm);
    Application->Run();
  } catch (const std::exception& error) {
    Application->ShowException(error);
  } catch (...) {
    // Of a type we do not know: reported with no text.
    Application->ShowException(Exception(""));
  }
  return 0;
}
