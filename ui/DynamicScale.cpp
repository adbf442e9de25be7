/*
 * Runs the unit step of a conversion. TMainForm::Run fills MinEdit and MaxEdit and sets
 * OfferedUnit, then shows the dialog again and again until UnitChosen is not 0, and only then
 * looks at Cancelled. A unit, whether clicked or offered, passes through ChooseUnit, which stores
 * it straight in the main window. The two edits are for display: nothing here reads them back.
 */
#include "DynamicScale.h"

#include "MainWindow.h"
#include "conversion_parameters.h"

namespace tarnelo::ui {

TDynamicScaleForm* DynamicScaleForm = nullptr;

TDynamicScaleForm::TDynamicScaleForm(TApplication* owner) : TForm(owner) {
  SetName("DynamicScaleForm");
  SetCaption(" Dynamic Scale");
  SetBounds(0, 0, 289, 363);

  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 8, 8, 257, 105, " Integer Dynamic Scale ");
  Label1 = Place<TLabel>(GroupBox1, "Label1", 16, 40, 41, 13, "Minimum");
  Label2 = Place<TLabel>(GroupBox1, "Label2", 16, 80, 44, 13, "Maximum");
  MinEdit = Place<TEdit>(GroupBox1, "MinEdit", 112, 32, 121, 21);
  MaxEdit = Place<TEdit>(GroupBox1, "MaxEdit", 112, 72, 121, 21);

  GroupBox2 = Place<TGroupBox>(this, "GroupBox2", 8, 120, 257, 161, " Measurement Units ");
  RadioButton1 = Place<TRadioButton>(GroupBox2, "RadioButton1", 16, 32, 113, 17, "meters");
  RadioButton1->OnClick = Bind(this, &TDynamicScaleForm::RadioButton1Click);
  RadioButton2 = Place<TRadioButton>(GroupBox2, "RadioButton2", 16, 64, 113, 17, "decimeters");
  RadioButton2->OnClick = Bind(this, &TDynamicScaleForm::RadioButton2Click);
  RadioButton3 = Place<TRadioButton>(GroupBox2, "RadioButton3", 16, 96, 113, 17, "centimeters");
  RadioButton3->OnClick = Bind(this, &TDynamicScaleForm::RadioButton3Click);
  RadioButton4 = Place<TRadioButton>(GroupBox2, "RadioButton4", 16, 128, 113, 17, "millimeters");
  RadioButton4->OnClick = Bind(this, &TDynamicScaleForm::RadioButton4Click);

  BitBtn1 =
      PlaceButton(this, "BitBtn1", bkOK, 184, 288, Bind(this, &TDynamicScaleForm::BitBtn1Click));
  BitBtn2 =
      PlaceButton(this, "BitBtn2", bkCancel, 8, 288, Bind(this, &TDynamicScaleForm::BitBtn2Click));

  SetTabOrder({MinEdit, MaxEdit, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn1,
               BitBtn2});
  // The unit is chosen anew at every showing.
  OnShow = [this](TObject*) {
    // Zero keeps the loop in TMainForm::Run going until this showing brings a unit or a cancel.
    UnitChosen = 0;
    Cancelled = false;
    for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
      button->SetChecked(false);
    if (!OfferedUnit) return;
    TRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // The unit's numeric value is the index, so LengthUnit must run from 0 to 3 in the order of
    // the buttons: a value of 1 picks RadioButton2, decimeters.
    ChooseUnit(buttons[static_cast<int>(*OfferedUnit)], *OfferedUnit);
  };
}

void TDynamicScaleForm::ChooseUnit(TRadioButton* chosen, LengthUnit unit) {
  UnitChosen = 1;
  for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    button->SetChecked(button == chosen);
  // Stored at once, not on OK. A later Cancel leaves it in place, but the run then ends before
  // anything is written.
  MainForm->ScaleDivisor = unit;
}

void TDynamicScaleForm::RadioButton1Click(TObject*) {
  ChooseUnit(RadioButton1, LengthUnit::Metre);
}
void TDynamicScaleForm::RadioButton2Click(TObject*) {
  ChooseUnit(RadioButton2, LengthUnit::Decimetre);
}
void TDynamicScaleForm::RadioButton3Click(TObject*) {
  ChooseUnit(RadioButton3, LengthUnit::Centimetre);
}
void TDynamicScaleForm::RadioButton4Click(TObject*) {
  ChooseUnit(RadioButton4, LengthUnit::Millimetre);
}

// Without a unit the warning is shown; the OK kind then ends the showing all
// the same, and the workflow shows the dialog again.
void TDynamicScaleForm::BitBtn1Click(TObject*) {
  if (UnitChosen != 0) {
    // Clears only the marks on the buttons; the choice itself stands in UnitChosen and in the main
    // window's ScaleDivisor.
    for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
      button->SetChecked(false);
    Close();
  } else {
    // Over this dialog, clear of the units to choose next, and leaving the
    // dialog usable while it is up.
    MessageBox(this, "No Dynamic Scale", "ERROR", MB_ICONWARNING | MB_OK, GroupBox2);
  }
}

void TDynamicScaleForm::BitBtn2Click(TObject*) {
  // A cancel counts as an answer: with 0 left here, the loop in TMainForm::Run would show the
  // dialog again and not reach its test of Cancelled.
  UnitChosen = 1;
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
