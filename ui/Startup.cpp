/*
 * Fills the global form pointers through which the windows reach one another. It needs the
 * application object to exist, so main constructs and initialises that first and enters the
 * message loop only afterwards.
 */
#include "Startup.h"

#include "ArchiveMember.h"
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

namespace tarnelo::ui {

void CreateForms() {
  // Handlers in other forms, such as the sample-width dialog's, write through MainForm without a
  // null check.
  Application->CreateForm(MainForm);
  Application->CreateForm(ImageSizeForm);
  Application->CreateForm(NumBytesForm);
  Application->CreateForm(DynamicScaleForm);
  Application->CreateForm(CoordUTMForm);
  Application->CreateForm(ArchiveMemberForm);
  Application->CreateForm(FrenchInfoForm);
  Application->CreateForm(AuthorForm);
  Application->CreateForm(SpanishInfoForm);
  Application->CreateForm(EnglishInfoForm);
  Application->CreateForm(CopyrigthForm);
}

}  // namespace tarnelo::ui
