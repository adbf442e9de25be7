/*
 * Collects the frame when the input's description has none. OK only closes, since both counts are
 * already stored by then; Cancel leaves a flag that TMainForm::Run tests once ShowModal returns.
 */
#include "ImageSize.h"

#include "MainWindow.h"

namespace tarnelo::ui {

TImageSizeForm* ImageSizeForm = nullptr;

TImageSizeForm::TImageSizeForm(TApplication* owner) : TForm(owner) {
  SetName("ImageSizeForm");
  SetCaption(" Frame Size");
  SetBounds(0, 0, 268, 193);

  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 8, 8, 241, 105, " Values ");
  Label1 = Place<TLabel>(GroupBox1, "Label1", 24, 24, 26, 13, "Line :");
  Label2 = Place<TLabel>(GroupBox1, "Label2", 24, 56, 41, 13, "Column :");
  LineEdit = Place<TEdit>(GroupBox1, "LineEdit", 72, 16, 57, 21);
  LineEdit->OnChange = Bind(this, &TImageSizeForm::LineEditChange);
  ColEdit = Place<TEdit>(GroupBox1, "ColEdit", 72, 56, 57, 21);
  ColEdit->OnChange = Bind(this, &TImageSizeForm::ColEditChange);
  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 168, 120, Bind(this, &TImageSizeForm::BitBtn1Click));
  BitBtn2 =
      PlaceButton(this, "BitBtn2", bkCancel, 8, 120, Bind(this, &TImageSizeForm::BitBtn2Click));

  SetTabOrder({LineEdit, ColEdit, BitBtn1, BitBtn2});
  OnShow = [this](TObject*) { Cancelled = false; };
}

// Follows each change of the text: typing 1201 key by key stores 1, 12, 120 and then 1201.
void TImageSizeForm::LineEditChange(TObject*) { MainForm->LineCount = TextToInt(LineEdit->Text()); }

void TImageSizeForm::ColEditChange(TObject*) { MainForm->ColumnCount = TextToInt(ColEdit->Text()); }

void TImageSizeForm::BitBtn1Click(TObject*) { Close(); }

void TImageSizeForm::BitBtn2Click(TObject*) {
  // Makes TMainForm::Run return before it writes a frame-size file; counts already typed stay in
  // the main window.
  Cancelled = true;
  Close();
}

}  // namespace tarnelo::ui
