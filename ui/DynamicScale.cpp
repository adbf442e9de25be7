#include "DynamicScale.h"

#include "MainWindow.h"
#include "conversion_parameters.h"

namespace tarnelo::ui {

TDynamicScaleForm* DynamicScaleForm = nullptr;

TDynamicScaleForm::TDynamicScaleForm(TApplication* owner) : TForm(owner) {
  SetName("DynamicScaleForm");
  SetCaption(" Dynamic Scale");
  SetBounds(0, 0, 289, 363);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(8, 8, 257, 105);
  GroupBox1->SetCaption(" Integer Dynamic Scale ");
  Label1 = new TLabel(GroupBox1);
  Label1->SetName("Label1");
  Label1->SetBounds(16, 40, 41, 13);
  Label1->SetCaption("Minimum");
  Label2 = new TLabel(GroupBox1);
  Label2->SetName("Label2");
  Label2->SetBounds(16, 80, 44, 13);
  Label2->SetCaption("Maximum");
  MinEdit = new TEdit(GroupBox1);
  MinEdit->SetName("MinEdit");
  MinEdit->SetBounds(112, 32, 121, 21);
  MaxEdit = new TEdit(GroupBox1);
  MaxEdit->SetName("MaxEdit");
  MaxEdit->SetBounds(112, 72, 121, 21);

  GroupBox2 = new TGroupBox(this);
  GroupBox2->SetName("GroupBox2");
  GroupBox2->SetBounds(8, 120, 257, 161);
  GroupBox2->SetCaption(" Measurement Units ");
  struct Unit {
    TRadioButton*& button;
    const char* name;
    int top;
    const char* caption;
    void (TDynamicScaleForm::*click)(TObject*);
  };
  const Unit units[] = {
      {RadioButton1, "RadioButton1", 32, "meters", &TDynamicScaleForm::RadioButton1Click},
      {RadioButton2, "RadioButton2", 64, "decimeters", &TDynamicScaleForm::RadioButton2Click},
      {RadioButton3, "RadioButton3", 96, "centimeters", &TDynamicScaleForm::RadioButton3Click},
      {RadioButton4, "RadioButton4", 128, "millimeters", &TDynamicScaleForm::RadioButton4Click},
  };
  for (const Unit& unit : units) {
    unit.button = new TRadioButton(GroupBox2);
    unit.button->SetName(unit.name);
    unit.button->SetBounds(16, unit.top, 113, 17);
    unit.button->SetCaption(unit.caption);
    unit.button->OnClick = Bind(this, unit.click);
  }

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetBounds(184, 288, 75, 25);
  BitBtn1->OnClick = Bind(this, &TDynamicScaleForm::BitBtn1Click);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetBounds(8, 288, 75, 25);
  BitBtn2->OnClick = Bind(this, &TDynamicScaleForm::BitBtn2Click);

  SetTabOrder({MinEdit, MaxEdit, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn1,
               BitBtn2});
  // The unit is chosen anew at every showing.
  OnShow = [this](TObject*) {
    UnitChosen = 0;
    Cancelled = false;
    for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
      button->SetChecked(false);
  };
}

void TDynamicScaleForm::ChooseUnit(TRadioButton* chosen, std::int32_t divisor) {
  UnitChosen = 1;
  for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    button->SetChecked(button == chosen);
  MainForm->ScaleDivisor = divisor;
}

void TDynamicScaleForm::RadioButton1Click(TObject*) {
  ChooseUnit(RadioButton1, UnitDivisor(LengthUnit::Metre));
}
void TDynamicScaleForm::RadioButton2Click(TObject*) {
  ChooseUnit(RadioButton2, UnitDivisor(LengthUnit::Decimetre));
}
void TDynamicScaleForm::RadioButton3Click(TObject*) {
  ChooseUnit(RadioButton3, UnitDivisor(LengthUnit::Centimetre));
}
void TDynamicScaleForm::RadioButton4Click(TObject*) {
  ChooseUnit(RadioButton4, UnitDivisor(LengthUnit::Millimetre));
}

// Without a unit the warning is shown; the OK kind then ends the showing all
// the same, and the workflow shows the dialog again.
void TDynamicScaleForm::BitBtn1Click(TObject*) {
  if (UnitChosen != 0) {
    for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
      button->SetChecked(false);
    Close();
  } else {
    MessageBox(nullptr, "No Dynamic Scale", "ERROR", MB_ICONWARNING | MB_OK);
  }
}

void TDynamicScaleForm::BitBtn2Click(TObject*) {
  UnitChosen = 1;
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
