// The Copyrigth dialog: who makes Tarnelo.
#pragma once

#include "Forms.h"

namespace tarnelo::ui {

class TCopyrigthForm : public TForm {
 public:
  explicit TCopyrigthForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TBitBtn* BitBtn1;

  void BitBtn1Click(TObject* Sender);
};

extern TCopyrigthForm* CopyrigthForm;

}  // namespace tarnelo::ui
