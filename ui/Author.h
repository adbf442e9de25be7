// The author dialog: who makes Tarnelo and how to reach them.
#pragma once

#include "Forms.h"

namespace tarnelo::ui {

class TAuthorForm : public TForm {
 public:
  explicit TAuthorForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TBitBtn* BitBtn1;
  TLabel* Label7;
  TLabel* Label6;

  void BitBtn1Click(TObject* Sender);
};

extern TAuthorForm* AuthorForm;

}  // namespace tarnelo::ui
