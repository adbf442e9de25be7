#include "Copyrigth.h"

namespace tarnelo::ui {

TCopyrigthForm* CopyrigthForm = nullptr;

TCopyrigthForm::TCopyrigthForm(TApplication* owner) : TForm(owner) {
  SetName("CopyrigthForm");
  SetCaption(" Copyrigth");
  SetBounds(0, 0, 292, 188);
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(8, 8, 265, 105);
  Label1 = new TLabel(GroupBox1);
  Label1->SetName("Label1");
  Label1->SetFont(TFont{"MS Sans Serif", -24, fsBold});
  Label1->SetBounds(24, 16, 0, 29);
  Label1->SetCaption("TDP");
  Label2 = new TLabel(GroupBox1);
  Label2->SetName("Label2");
  Label2->SetBounds(24, 56, 0, 13);
  Label2->SetCaption("The Tarnelo Developers Project");
  Label3 = new TLabel(GroupBox1);
  Label3->SetName("Label3");
  Label3->SetBounds(24, 80, 0, 13);
  Label3->SetCaption("Everywhere, free software");
  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetBounds(200, 120, 75, 25);
  BitBtn1->OnClick = Bind(this, &TCopyrigthForm::BitBtn1Click);
  SetTabOrder({GroupBox1, BitBtn1});
}

void TCopyrigthForm::BitBtn1Click(TObject*) { Close(); }

}  // namespace tarnelo::ui
