#include "CoordUTM.h"

#include "MainWindow.h"
#include "errors.h"

namespace tarnelo::ui {

TCoordUTMForm* CoordUTMForm = nullptr;

namespace {

TLabel* NewLabel(TParent parent, const char* name, int left, int top, int width,
                 const char* caption) {
  auto* label = new TLabel(parent);
  label->SetName(name);
  label->SetBounds(left, top, width, 13);
  label->SetCaption(caption);
  return label;
}

TGroupBox* NewGroupBox(TParent parent, const char* name, int left, int top, int width, int height,
                       const char* caption) {
  auto* box = new TGroupBox(parent);
  box->SetName(name);
  box->SetBounds(left, top, width, height);
  box->SetCaption(caption);
  return box;
}

TRadioButton* NewRadioButton(TParent parent, const char* name, int top, int width,
                             const char* caption) {
  auto* button = new TRadioButton(parent);
  button->SetName(name);
  button->SetBounds(16, top, width, 17);
  button->SetCaption(caption);
  return button;
}

}  // namespace

TCoordUTMForm::TCoordUTMForm(TApplication* owner) : TForm(owner) {
  SetName("CoordUTMForm");
  SetCaption(" UTM Coordinates");
  SetBounds(0, 0, 541, 393);

  const auto newEdit = [this](TParent parent, const char* name, int left, int top, int width,
                              void (TCoordUTMForm::*change)(TObject*)) {
    auto* edit = new TEdit(parent);
    edit->SetName(name);
    edit->SetBounds(left, top, width, 21);
    if (change) edit->OnChange = Bind(this, change);
    return edit;
  };

  GroupBox1 = NewGroupBox(this, "GroupBox1", 8, 8, 265, 57, "");
  Label1 = NewLabel(GroupBox1, "Label1", 8, 24, 105, "Pixel Size (in meters) ?");
  PixSizeEdit = newEdit(GroupBox1, "PixSizeEdit", 144, 16, 73, &TCoordUTMForm::PixSizeEditChange);

  GroupBox2 = NewGroupBox(this, "GroupBox2", 8, 72, 265, 161, " Coordinates ");
  Label2 = NewLabel(GroupBox2, "Label2", 16, 24, 30, "X_Min");
  Label3 = NewLabel(GroupBox2, "Label3", 16, 56, 30, "Y_Min");
  Label4 = NewLabel(GroupBox2, "Label4", 16, 88, 33, "X_Max");
  Label5 = NewLabel(GroupBox2, "Label5", 16, 120, 33, "Y_Max");
  XMinEdit = newEdit(GroupBox2, "XMinEdit", 120, 24, 125, &TCoordUTMForm::XMinEditChange);
  YMinEdit = newEdit(GroupBox2, "YMinEdit", 120, 56, 125, &TCoordUTMForm::YMinEditChange);
  XMaxEdit = newEdit(GroupBox2, "XMaxEdit", 120, 88, 125, &TCoordUTMForm::XMaxEditChange);
  YMaxEdit = newEdit(GroupBox2, "YMaxEdit", 120, 120, 125, &TCoordUTMForm::YMaxEditChange);

  GroupBox3 = NewGroupBox(this, "GroupBox3", 8, 240, 265, 105, " Corresponding Pixel Size ");
  Label6 = NewLabel(GroupBox3, "Label6", 24, 24, 53, "X (column) ");
  Label7 = NewLabel(GroupBox3, "Label7", 24, 56, 32, "Y (line)");
  XPixSizeEdit =
      newEdit(GroupBox3, "XPixSizeEdit", 120, 24, 75, &TCoordUTMForm::XPixSizeEditChange);
  YPixSizeEdit = newEdit(GroupBox3, "YPixSizeEdit", 120, 56, 75, nullptr);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetBounds(440, 320, 75, 25);
  BitBtn1->OnClick = Bind(this, &TCoordUTMForm::BitBtn1Click);

  GroupBox4 = NewGroupBox(this, "GroupBox4", 280, 8, 241, 89, " Treatment ");
  GroupBox4->SetVisible(false);
  RadioButton1 =
      NewRadioButton(GroupBox4, "RadioButton1", 24, 209, "taking into account the former values");
  RadioButton1->OnClick = Bind(this, &TCoordUTMForm::RadioButton1Click);
  RadioButton2 = NewRadioButton(GroupBox4, "RadioButton2", 56, 209,
                                "Automatic calculation of the coordinates");
  RadioButton2->OnClick = Bind(this, &TCoordUTMForm::RadioButton2Click);

  GroupBox5 = NewGroupBox(this, "GroupBox5", 280, 104, 241, 89, " Coordinates Calculation Using ");
  GroupBox5->SetVisible(false);
  RadioButton3 = NewRadioButton(GroupBox5, "RadioButton3", 24, 169, "the Left Lower Corner ");
  RadioButton3->OnClick = Bind(this, &TCoordUTMForm::RadioButton3Click);
  RadioButton4 = NewRadioButton(GroupBox5, "RadioButton4", 56, 113, "the Center");
  RadioButton4->OnClick = Bind(this, &TCoordUTMForm::RadioButton4Click);

  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetBounds(288, 320, 75, 25);
  BitBtn2->OnClick = Bind(this, &TCoordUTMForm::BitBtn2Click);

  GroupBox6 = NewGroupBox(this, "GroupBox6", 280, 248, 241, 65, "");
  Label8 = NewLabel(GroupBox6, "Label8", 16, 16, 191, "Nota : in all cases, the point of reference");
  Label9 = NewLabel(GroupBox6, "Label9", 48, 32, 166, "corresponds to the lower left corner");

  SetTabOrder({PixSizeEdit, XMinEdit, YMinEdit, XMaxEdit, YMaxEdit, XPixSizeEdit, YPixSizeEdit,
               BitBtn1, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn2});
  OnShow = [this](TObject*) { Cancelled = false; };
}

// Only the cell size of the header: whole metres.
void TCoordUTMForm::PixSizeEditChange(TObject*) { PixelSize = TextToInt(PixSizeEdit->Text()); }

void TCoordUTMForm::XMinEditChange(TObject*) {
  XMin = TextToReal(XMinEdit->Text());
  RefreshAxisPixelSizes();
}

void TCoordUTMForm::YMinEditChange(TObject*) {
  YMin = TextToReal(YMinEdit->Text());
  RefreshAxisPixelSizes();
}

void TCoordUTMForm::XMaxEditChange(TObject*) {
  XMax = TextToReal(XMaxEdit->Text());
  RefreshAxisPixelSizes();
}

void TCoordUTMForm::YMaxEditChange(TObject*) {
  YMax = TextToReal(YMaxEdit->Text());
  RefreshAxisPixelSizes();
}

void TCoordUTMForm::RefreshAxisPixelSizes() {
  std::optional<AxisSizes> sizes;
  try {
    sizes = AxisPixelSizes(*this, MainForm->LineCount, MainForm->ColumnCount);
  } catch (const ZeroDivideError& error) {
    // The X size was computed before Y failed: show it, then report.
    if (error.XSize) XPixSizeEdit->SetText(FloatToStr(*error.XSize));
    throw;
  }
  if (!sizes) return;
  XPixSizeEdit->SetText(FloatToStr(sizes->X));
  YPixSizeEdit->SetText(FloatToStr(sizes->Y));
}

void TCoordUTMForm::BitBtn1Click(TObject*) { Close(); }

void TCoordUTMForm::RadioButton1Click(TObject*) {
  RadioButton1->SetChecked(true);
  RadioButton2->SetChecked(false);
  GroupBox5->SetVisible(false);
}

void TCoordUTMForm::RadioButton2Click(TObject*) {
  RadioButton1->SetChecked(false);
  RadioButton2->SetChecked(true);
  GroupBox5->SetVisible(true);
}

// Appears for good once the X size reads as a non-zero whole number.
void TCoordUTMForm::XPixSizeEditChange(TObject*) {
  if (TextToInt(XPixSizeEdit->Text()) != 0) GroupBox4->SetVisible(true);
}

void TCoordUTMForm::RadioButton3Click(TObject*) {
  RadioButton3->SetChecked(true);
  RadioButton4->SetChecked(false);
  ExtentFromLowerLeft(*this, MainForm->LineCount, MainForm->ColumnCount);
  // Each shown value is read back by its field's own handler.
  const double yMax = YMax;
  XMaxEdit->SetText(FloatToStr(XMax));
  YMaxEdit->SetText(FloatToStr(yMax));
  XPixSizeEdit->SetText(FloatToStr(PixelSize));
  YPixSizeEdit->SetText(FloatToStr(PixelSize));
}

void TCoordUTMForm::RadioButton4Click(TObject*) {
  RadioButton3->SetChecked(false);
  RadioButton4->SetChecked(true);
  RecentreExtent(*this, MainForm->LineCount, MainForm->ColumnCount);
  // All four are computed before the first is shown, so every nested refresh
  // sees the new extent.
  const double xMin = XMin, xMax = XMax, yMin = YMin, yMax = YMax;
  XMinEdit->SetText(FloatToStr(xMin));
  XMaxEdit->SetText(FloatToStr(xMax));
  YMinEdit->SetText(FloatToStr(yMin));
  YMaxEdit->SetText(FloatToStr(yMax));
  XPixSizeEdit->SetText(FloatToStr(PixelSize));
  YPixSizeEdit->SetText(FloatToStr(PixelSize));
}

void TCoordUTMForm::BitBtn2Click(TObject*) { Cancelled = true; }

}  // namespace tarnelo::ui
