/*
 * Builds a fixed dialog of three labels and an OK button, which the main window shows modally and
 * which hands no result back.
 */
#include "Copyrigth.h"

namespace tarnelo::ui {

// Copyrigth1Click in the main window calls through this pointer, so it must be set before that
// menu item is used.
TCopyrigthForm* CopyrigthForm = nullptr;

TCopyrigthForm::TCopyrigthForm(TApplication* owner) : TForm(owner) {
  SetName("CopyrigthForm");
  SetCaption(" Copyrigth");
  SetBounds(0, 0, 292, 188);
  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 8, 8, 265, 105);
  Label1 = Place<TLabel>(GroupBox1, "Label1", 24, 16, 0, 29);
  Label1->SetFont(TFont{"MS Sans Serif", -24, fsBold});
  Label1->SetCaption("TDP");
  Label2 = Place<TLabel>(GroupBox1, "Label2", 24, 56, 0, 13, "The Tarnelo Developers Project");
  Label3 = Place<TLabel>(GroupBox1, "Label3", 24, 80, 0, 13, "Everywhere, free software");
  BitBtn1 =
      PlaceButton(this, "BitBtn1", bkOK, 200, 120, Bind(this, &TCopyrigthForm::BitBtn1Click));
  SetTabOrder({GroupBox1, BitBtn1});
}

void TCopyrigthForm::BitBtn1Click(TObject*) { Close(); }

}  // namespace tarnelo::ui
