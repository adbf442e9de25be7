// The sample-width dialog: 2 or 4 bytes, asked when the raw DEM was opened
// through the generic filter.
#pragma once

#include "Forms.h"

namespace tarnelo::ui {

class TNumBytesForm : public TForm {
 public:
  explicit TNumBytesForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  bool Cancelled = false;

  void RadioButton1Click(TObject* Sender);
  void RadioButton2Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
};

extern TNumBytesForm* NumBytesForm;

}  // namespace tarnelo::ui
