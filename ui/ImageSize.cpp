#include "ImageSize.h"

#include "MainWindow.h"

namespace tarnelo::ui {

TImageSizeForm* ImageSizeForm = nullptr;

TImageSizeForm::TImageSizeForm(TApplication* owner) : TForm(owner) {
  SetName("ImageSizeForm");
  SetCaption(" Frame Size");
  SetBounds(0, 0, 268, 193);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(8, 8, 241, 105);
  GroupBox1->SetCaption(" Values ");
  Label1 = new TLabel(GroupBox1);
  Label1->SetName("Label1");
  Label1->SetBounds(24, 24, 26, 13);
  Label1->SetCaption("Line :");
  Label2 = new TLabel(GroupBox1);
  Label2->SetName("Label2");
  Label2->SetBounds(24, 56, 41, 13);
  Label2->SetCaption("Column :");
  LineEdit = new TEdit(GroupBox1);
  LineEdit->SetName("LineEdit");
  LineEdit->SetBounds(72, 16, 57, 21);
  LineEdit->OnChange = Bind(this, &TImageSizeForm::LineEditChange);
  ColEdit = new TEdit(GroupBox1);
  ColEdit->SetName("ColEdit");
  ColEdit->SetBounds(72, 56, 57, 21);
  ColEdit->OnChange = Bind(this, &TImageSizeForm::ColEditChange);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetBounds(168, 120, 75, 25);
  BitBtn1->OnClick = Bind(this, &TImageSizeForm::BitBtn1Click);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetBounds(8, 120, 75, 25);
  BitBtn2->OnClick = Bind(this, &TImageSizeForm::BitBtn2Click);

  SetTabOrder({LineEdit, ColEdit, BitBtn1, BitBtn2});
  OnShow = [this](TObject*) { Cancelled = false; };
}

void TImageSizeForm::LineEditChange(TObject*) { MainForm->LineCount = TextToInt(LineEdit->Text()); }

void TImageSizeForm::ColEditChange(TObject*) { MainForm->ColumnCount = TextToInt(ColEdit->Text()); }

void TImageSizeForm::BitBtn1Click(TObject*) { Close(); }

void TImageSizeForm::BitBtn2Click(TObject*) {
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
