#include "NumBytes.h"

#include "MainWindow.h"

namespace tarnelo::ui {

TNumBytesForm* NumBytesForm = nullptr;

TNumBytesForm::TNumBytesForm(TApplication* owner) : TForm(owner) {
  SetName("NumBytesForm");
  SetCaption(" Number of Bytes");
  SetBounds(0, 0, 280, 201);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(16, 8, 241, 105);
  RadioButton1 = new TRadioButton(GroupBox1);
  RadioButton1->SetName("RadioButton1");
  RadioButton1->SetBounds(24, 24, 113, 17);
  RadioButton1->SetCaption("2 bytes");
  RadioButton1->OnClick = Bind(this, &TNumBytesForm::RadioButton1Click);
  RadioButton2 = new TRadioButton(GroupBox1);
  RadioButton2->SetName("RadioButton2");
  RadioButton2->SetBounds(24, 56, 113, 17);
  RadioButton2->SetCaption("4 bytes");
  RadioButton2->OnClick = Bind(this, &TNumBytesForm::RadioButton2Click);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetBounds(176, 128, 75, 25);
  BitBtn1->OnClick = Bind(this, &TNumBytesForm::BitBtn1Click);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetBounds(8, 128, 75, 25);
  BitBtn2->OnClick = Bind(this, &TNumBytesForm::BitBtn2Click);

  OnShow = [this](TObject*) { Cancelled = false; };
}

void TNumBytesForm::RadioButton1Click(TObject*) {
  RadioButton1->SetChecked(true);
  RadioButton2->SetChecked(false);
  MainForm->SampleBytes = 2;
}

void TNumBytesForm::RadioButton2Click(TObject*) {
  RadioButton1->SetChecked(false);
  RadioButton2->SetChecked(true);
  MainForm->SampleBytes = 4;
}

// The OK kind ends the showing by itself once this returns.
void TNumBytesForm::BitBtn1Click(TObject*) {
  RadioButton1->SetChecked(false);
  RadioButton2->SetChecked(false);
}

void TNumBytesForm::BitBtn2Click(TObject*) {
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
