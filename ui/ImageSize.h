// The frame-size dialog: asks for lines and columns when a raw DEM has no
// frame-size file. Every change of a field goes straight into the main
// window's conversion state.
#pragma once

#include "Forms.h"

namespace tarnelo::ui {

class TImageSizeForm : public TForm {
 public:
  explicit TImageSizeForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TLabel* Label2;
  TEdit* LineEdit;
  TEdit* ColEdit;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  bool Cancelled = false;

  void LineEditChange(TObject* Sender);
  void ColEditChange(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
};

extern TImageSizeForm* ImageSizeForm;

}  // namespace tarnelo::ui
