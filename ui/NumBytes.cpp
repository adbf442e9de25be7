/*
 * Asks for the width of a raw sample and writes the answer straight into the main window's
 * conversion state. A click on a radio button stores the type at once, so OK has nothing left to
 * store, and Cancel raises a flag for the code that showed the dialog to read afterwards.
 */
#include "NumBytes.h"

#include "MainWindow.h"

namespace tarnelo::ui {

TNumBytesForm* NumBytesForm = nullptr;

TNumBytesForm::TNumBytesForm(TApplication* owner) : TForm(owner) {
  SetName("NumBytesForm");
  SetCaption(" Number of Bytes");
  SetBounds(0, 0, 280, 201);

  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 16, 8, 241, 105);
  RadioButton1 = Place<TRadioButton>(GroupBox1, "RadioButton1", 24, 24, 113, 17, "2 bytes");
  RadioButton1->OnClick = Bind(this, &TNumBytesForm::RadioButton1Click);
  RadioButton2 = Place<TRadioButton>(GroupBox1, "RadioButton2", 24, 56, 113, 17, "4 bytes");
  RadioButton2->OnClick = Bind(this, &TNumBytesForm::RadioButton2Click);
  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 176, 128, Bind(this, &TNumBytesForm::BitBtn1Click));
  BitBtn2 =
      PlaceButton(this, "BitBtn2", bkCancel, 8, 128, Bind(this, &TNumBytesForm::BitBtn2Click));

  // The form is reused for each showing, so a Cancel from an earlier run must be cleared here or
  // it would still read as true.
  OnShow = [this](TObject*) { Cancelled = false; };
}

void TNumBytesForm::RadioButton1Click(TObject*) {
  RadioButton1->SetChecked(true);
  RadioButton2->SetChecked(false);
  // MainForm must already be set. Cancel does not restore the previous SampleBytes.
  MainForm->SampleBytes = SampleTypeForWidth(2);
}

void TNumBytesForm::RadioButton2Click(TObject*) {
  RadioButton1->SetChecked(false);
  RadioButton2->SetChecked(true);
  MainForm->SampleBytes = SampleTypeForWidth(4);
}

// The OK kind ends the showing by itself once this returns.
void TNumBytesForm::BitBtn1Click(TObject*) {
  // Unchecks both choices for the next showing; the SampleBytes already stored stays as it is.
  RadioButton1->SetChecked(false);
  RadioButton2->SetChecked(false);
}

void TNumBytesForm::BitBtn2Click(TObject*) {
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
