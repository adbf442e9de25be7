// The dynamic scale dialog: shows the value range of the loaded grid and asks
// in which unit its integers are stored; the unit's divisor scales every
// written value to metres.
#pragma once

#include <optional>

#include <cstdint>

#include "Forms.h"
#include "conversion_parameters.h"

namespace tarnelo::ui {

class TDynamicScaleForm : public TForm {
 public:
  explicit TDynamicScaleForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TGroupBox* GroupBox2;
  TBitBtn* BitBtn1;
  TLabel* Label1;
  TLabel* Label2;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TEdit* MinEdit;
  TEdit* MaxEdit;
  TBitBtn* BitBtn2;
  // Not 0 once a unit was chosen in this showing, or the dialog was cancelled.
  std::int32_t UnitChosen = 0;
  bool Cancelled = false;
  // The unit chosen at each showing before the user chooses: the unit a
  // file that describes itself gives; none for the design's raw files.
  std::optional<LengthUnit> OfferedUnit;

  void RadioButton1Click(TObject* Sender);
  void RadioButton2Click(TObject* Sender);
  void RadioButton3Click(TObject* Sender);
  void RadioButton4Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);

 private:
  void ChooseUnit(TRadioButton* chosen, LengthUnit unit);
};

extern TDynamicScaleForm* DynamicScaleForm;

}  // namespace tarnelo::ui
