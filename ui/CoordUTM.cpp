/*
 * Keeps a georeference record in step with what is typed and shows the cell size per axis that the
 * extent implies. The handler of each bound stores its number in the record, which the form itself
 * inherits, and calls RefreshAxisPixelSizes, whose text in XPixSizeEdit can in turn reveal the
 * Treatment box. From there the radio buttons lead to two calculations that send new bounds back
 * through the same handlers. The line and column counts come from MainForm, so they must be set
 * before any bound is edited; TMainForm::Run copies the record out afterwards.
 */
#include "CoordUTM.h"

#include "MainWindow.h"
#include "errors.h"

namespace tarnelo::ui {

// Must point at a form before TMainForm::Run reaches the coordinates step, which shows the dialog
// and reads the record through it.
TCoordUTMForm* CoordUTMForm = nullptr;

TCoordUTMForm::TCoordUTMForm(TApplication* owner) : TForm(owner) {
  SetName("CoordUTMForm");
  SetCaption(" UTM Coordinates");
  SetBounds(0, 0, 541, 393);

  const auto edit = [this](TParent parent, const char* name, int left, int top, int width,
                           void (TCoordUTMForm::*change)(TObject*)) {
    auto* field = Place<TEdit>(parent, name, left, top, width, 21);
    if (change) field->OnChange = Bind(this, change);
    return field;
  };
  const auto radio = [this](TParent parent, const char* name, int top, int width,
                            const char* caption, void (TCoordUTMForm::*click)(TObject*)) {
    auto* button = Place<TRadioButton>(parent, name, 16, top, width, 17, caption);
    button->OnClick = Bind(this, click);
    return button;
  };

  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 8, 8, 265, 57);
  Label1 = Place<TLabel>(GroupBox1, "Label1", 8, 24, 105, 13, "Pixel Size (in meters) ?");
  PixSizeEdit = edit(GroupBox1, "PixSizeEdit", 144, 16, 73, &TCoordUTMForm::PixSizeEditChange);

  GroupBox2 = Place<TGroupBox>(this, "GroupBox2", 8, 72, 265, 161, " Coordinates ");
  Label2 = Place<TLabel>(GroupBox2, "Label2", 16, 24, 30, 13, "X_Min");
  Label3 = Place<TLabel>(GroupBox2, "Label3", 16, 56, 30, 13, "Y_Min");
  Label4 = Place<TLabel>(GroupBox2, "Label4", 16, 88, 33, 13, "X_Max");
  Label5 = Place<TLabel>(GroupBox2, "Label5", 16, 120, 33, 13, "Y_Max");
  XMinEdit = edit(GroupBox2, "XMinEdit", 120, 24, 125, &TCoordUTMForm::XMinEditChange);
  YMinEdit = edit(GroupBox2, "YMinEdit", 120, 56, 125, &TCoordUTMForm::YMinEditChange);
  XMaxEdit = edit(GroupBox2, "XMaxEdit", 120, 88, 125, &TCoordUTMForm::XMaxEditChange);
  YMaxEdit = edit(GroupBox2, "YMaxEdit", 120, 120, 125, &TCoordUTMForm::YMaxEditChange);

  GroupBox3 = Place<TGroupBox>(this, "GroupBox3", 8, 240, 265, 105, " Corresponding Pixel Size ");
  Label6 = Place<TLabel>(GroupBox3, "Label6", 24, 24, 53, 13, "X (column) ");
  Label7 = Place<TLabel>(GroupBox3, "Label7", 24, 56, 32, 13, "Y (line)");
  XPixSizeEdit = edit(GroupBox3, "XPixSizeEdit", 120, 24, 75, &TCoordUTMForm::XPixSizeEditChange);
  // No handler: this field only shows a result, and text typed into it reaches neither the record
  // nor the other fields.
  YPixSizeEdit = edit(GroupBox3, "YPixSizeEdit", 120, 56, 75, nullptr);

  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 440, 320, Bind(this, &TCoordUTMForm::BitBtn1Click));

  GroupBox4 = Place<TGroupBox>(this, "GroupBox4", 280, 8, 241, 89, " Treatment ");
  GroupBox4->SetVisible(false);
  RadioButton1 = radio(GroupBox4, "RadioButton1", 24, 209, "taking into account the former values",
                       &TCoordUTMForm::RadioButton1Click);
  RadioButton2 = radio(GroupBox4, "RadioButton2", 56, 209,
                       "Automatic calculation of the coordinates",
                       &TCoordUTMForm::RadioButton2Click);

  GroupBox5 =
      Place<TGroupBox>(this, "GroupBox5", 280, 104, 241, 89, " Coordinates Calculation Using ");
  // Follows the Treatment choice: RadioButton2Click reveals this box and RadioButton1Click hides
  // it again.
  GroupBox5->SetVisible(false);
  RadioButton3 = radio(GroupBox5, "RadioButton3", 24, 169, "the Left Lower Corner ",
                       &TCoordUTMForm::RadioButton3Click);
  RadioButton4 =
      radio(GroupBox5, "RadioButton4", 56, 113, "the Center", &TCoordUTMForm::RadioButton4Click);

  BitBtn2 =
      PlaceButton(this, "BitBtn2", bkCancel, 288, 320, Bind(this, &TCoordUTMForm::BitBtn2Click));

  GroupBox6 = Place<TGroupBox>(this, "GroupBox6", 280, 248, 241, 65);
  Label8 = Place<TLabel>(GroupBox6, "Label8", 16, 16, 191, 13,
                         "Nota : in all cases, the point of reference");
  Label9 =
      Place<TLabel>(GroupBox6, "Label9", 48, 32, 166, 13, "corresponds to the lower left corner");

  SetTabOrder({PixSizeEdit, XMinEdit, YMinEdit, XMaxEdit, YMaxEdit, XPixSizeEdit, YPixSizeEdit,
               BitBtn1, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn2});
  // Only the flag is reset; the fields, the record and the boxes revealed earlier carry over to
  // the next showing.
  OnShow = [this](TObject*) { Cancelled = false; };
}

// Only the cell size of the header: whole metres.
void TCoordUTMForm::PixSizeEditChange(TObject*) { PixelSize = TextToInt(PixSizeEdit->Text()); }

void TCoordUTMForm::XMinEditChange(TObject*) {
  // Runs at every change of the text: typing 500 key by key stores 5, then 50, then 500, each
  // followed by a refresh, so the refresh has to cope with a half-typed extent.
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
  // There are no sizes for this extent, so both fields keep their earlier text.
  if (!sizes) return;
  // Setting this text runs XPixSizeEditChange, which can reveal GroupBox4 but stores nothing, so
  // the refresh does not start itself again.
  XPixSizeEdit->SetText(FloatToStr(sizes->X));
  YPixSizeEdit->SetText(FloatToStr(sizes->Y));
}

void TCoordUTMForm::BitBtn1Click(TObject*) { Close(); }

void TCoordUTMForm::RadioButton1Click(TObject*) {
  RadioButton1->SetChecked(true);
  RadioButton2->SetChecked(false);
  // Hides the calculations but undoes none: bounds already computed stay in the record.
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
  // Works on the record in place; the two maximums are then copied to their fields, while the
  // fields of the minimums keep their text.
  ExtentFromLowerLeft(*this, MainForm->LineCount, MainForm->ColumnCount);
  // Each shown value is read back by its field's own handler.
  const double yMax = YMax;
  XMaxEdit->SetText(FloatToStr(XMax));
  YMaxEdit->SetText(FloatToStr(yMax));
  // Must come after the bounds: their handlers fill both axis fields with computed sizes, and
  // these two lines replace those with the cell size entered. Neither starts another refresh.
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

// Entries are stored as they are typed, so this does not take them back; the flag makes
// TMainForm::Run return before the Save dialog.
void TCoordUTMForm::BitBtn2Click(TObject*) { Cancelled = true; }

}  // namespace tarnelo::ui
