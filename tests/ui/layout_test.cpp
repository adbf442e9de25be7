// Captions, sizes and places of every window and control, read from the live
// widgets.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

// A table of expected captions, places and sizes is compared with the live windows and the
// controls in them. Each row names a form and, unless the row is for the window itself, a control;
// the form is looked up by name, the control is found inside it, and its caption is read according
// to the kind of widget. A second test covers what the table leaves out on the main window: menu
// captions, button hints and icons, and the settings of the file dialogs. Nothing is clicked or
// shown, so the values are those the windows have after being set up.
struct Placement {
  const char* form;
  const char* control;  // empty: the window itself (outer size)
  const char* caption;
  int left, top, width, height;  // width -1: a label sized to its text
};

// Qt has no common caption for widgets, so each kind is asked in its own way; for an edit field
// the caption is its current text. Other kinds give an empty string, so an empty caption in such a
// row says nothing about what the control contains.
std::string CaptionOf(QWidget* widget) {
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  return {};
}

// Places are relative to the parent widget. That is why RadioButton1 and RadioButton3 of
// CoordUTMForm can both stand at 16, 24: each is measured from its own group box. Spaces at either
// end of a caption belong to the expected text. A left of -1 in a window's row leaves its position
// unchecked, as for the dialogs here. In a label's row with width -1 the height is not compared
// either.
const Placement kPlacements[] = {
    {"MainForm", "", " TARNELO", 424, 171, 599, 527},
    {"MainForm", "OpenSpeedButton", "", 0, 2, 32, 32},
    {"MainForm", "ToolButton1", "", 32, 2, 8, 32},
    {"MainForm", "ExitSpeedButton", "", 40, 2, 32, 32},

    {"ImageSizeForm", "", " Frame Size", -1, -1, 268, 193},
    {"ImageSizeForm", "GroupBox1", " Values ", 8, 8, 241, 105},
    {"ImageSizeForm", "Label1", "Line :", 24, 24, -1, 13},
    {"ImageSizeForm", "Label2", "Column :", 24, 56, -1, 13},
    {"ImageSizeForm", "LineEdit", "", 72, 16, 57, 21},
    {"ImageSizeForm", "ColEdit", "", 72, 56, 57, 21},
    {"ImageSizeForm", "BitBtn1", "OK", 168, 120, 75, 25},
    {"ImageSizeForm", "BitBtn2", "Cancel", 8, 120, 75, 25},

    {"NumBytesForm", "", " Number of Bytes", -1, -1, 280, 201},
    {"NumBytesForm", "GroupBox1", "", 16, 8, 241, 105},
    {"NumBytesForm", "RadioButton1", "2 bytes", 24, 24, 113, 17},
    {"NumBytesForm", "RadioButton2", "4 bytes", 24, 56, 113, 17},
    {"NumBytesForm", "BitBtn1", "OK", 176, 128, 75, 25},
    {"NumBytesForm", "BitBtn2", "Cancel", 8, 128, 75, 25},

    {"DynamicScaleForm", "", " Dynamic Scale", -1, -1, 289, 363},
    {"DynamicScaleForm", "GroupBox1", " Integer Dynamic Scale ", 8, 8, 257, 105},
    {"DynamicScaleForm", "Label1", "Minimum", 16, 40, -1, 13},
    {"DynamicScaleForm", "Label2", "Maximum", 16, 80, -1, 13},
    {"DynamicScaleForm", "MinEdit", "", 112, 32, 121, 21},
    {"DynamicScaleForm", "MaxEdit", "", 112, 72, 121, 21},
    {"DynamicScaleForm", "GroupBox2", " Measurement Units ", 8, 120, 257, 161},
    {"DynamicScaleForm", "RadioButton1", "meters", 16, 32, 113, 17},
    {"DynamicScaleForm", "RadioButton2", "decimeters", 16, 64, 113, 17},
    {"DynamicScaleForm", "RadioButton3", "centimeters", 16, 96, 113, 17},
    {"DynamicScaleForm", "RadioButton4", "millimeters", 16, 128, 113, 17},
    {"DynamicScaleForm", "BitBtn1", "OK", 184, 288, 75, 25},
    {"DynamicScaleForm", "BitBtn2", "Cancel", 8, 288, 75, 25},

    {"CoordUTMForm", "", " UTM Coordinates", -1, -1, 541, 393},
    {"CoordUTMForm", "GroupBox1", "", 8, 8, 265, 57},
    {"CoordUTMForm", "Label1", "Pixel Size (in meters) ?", 8, 24, -1, 13},
    {"CoordUTMForm", "PixSizeEdit", "", 144, 16, 73, 21},
    {"CoordUTMForm", "GroupBox2", " Coordinates ", 8, 72, 265, 161},
    {"CoordUTMForm", "Label2", "X_Min", 16, 24, -1, 13},
    {"CoordUTMForm", "Label3", "Y_Min", 16, 56, -1, 13},
    {"CoordUTMForm", "Label4", "X_Max", 16, 88, -1, 13},
    {"CoordUTMForm", "Label5", "Y_Max", 16, 120, -1, 13},
    {"CoordUTMForm", "XMinEdit", "", 120, 24, 125, 21},
    {"CoordUTMForm", "YMinEdit", "", 120, 56, 125, 21},
    {"CoordUTMForm", "XMaxEdit", "", 120, 88, 125, 21},
    {"CoordUTMForm", "YMaxEdit", "", 120, 120, 125, 21},
    {"CoordUTMForm", "GroupBox3", " Corresponding Pixel Size ", 8, 240, 265, 105},
    {"CoordUTMForm", "Label6", "X (column) ", 24, 24, -1, 13},
    {"CoordUTMForm", "Label7", "Y (line)", 24, 56, -1, 13},
    {"CoordUTMForm", "XPixSizeEdit", "", 120, 24, 75, 21},
    {"CoordUTMForm", "YPixSizeEdit", "", 120, 56, 75, 21},
    {"CoordUTMForm", "BitBtn1", "OK", 440, 320, 75, 25},
    {"CoordUTMForm", "GroupBox4", " Treatment ", 280, 8, 241, 89},
    {"CoordUTMForm", "RadioButton1", "taking into account the former values", 16, 24, 209, 17},
    {"CoordUTMForm", "RadioButton2", "Automatic calculation of the coordinates", 16, 56, 209, 17},
    {"CoordUTMForm", "GroupBox5", " Coordinates Calculation Using ", 280, 104, 241, 89},
    {"CoordUTMForm", "RadioButton3", "the Left Lower Corner ", 16, 24, 169, 17},
    {"CoordUTMForm", "RadioButton4", "the Center", 16, 56, 113, 17},
    {"CoordUTMForm", "BitBtn2", "Cancel", 288, 320, 75, 25},
    {"CoordUTMForm", "GroupBox6", "", 280, 248, 241, 65},
    {"CoordUTMForm", "Label8", "Nota : in all cases, the point of reference", 16, 16, -1, 13},
    {"CoordUTMForm", "Label9", "corresponds to the lower left corner", 48, 32, -1, 13},

    {"ArchiveMemberForm", "", " DEM in Archive", -1, -1, 420, 265},
    {"ArchiveMemberForm", "Label1", "The archive holds several DEMs. Convert :", 8, 8, -1, 13},
    {"ArchiveMemberForm", "ListView1", "", 8, 28, 388, 153},
    {"ArchiveMemberForm", "BitBtn1", "OK", 320, 192, 75, 25},
    {"ArchiveMemberForm", "BitBtn2", "Cancel", 8, 192, 75, 25},

    {"EnglishInfoForm", "", " Info", -1, -1, 255, 229},
    {"EnglishInfoForm", "Memo1", "", 8, 8, 225, 145},
    {"EnglishInfoForm", "BitBtn1", "OK", 160, 160, 75, 25},
    {"SpanishInfoForm", "", " Info", -1, -1, 258, 258},
    {"SpanishInfoForm", "Memo1", "", 8, 8, 225, 161},
    {"SpanishInfoForm", "BitBtn1", "OK", 160, 184, 75, 25},
    {"FrenchInfoForm", "", " Info", -1, -1, 239, 269},
    {"FrenchInfoForm", "Memo1", "", 8, 8, 209, 185},
    {"FrenchInfoForm", "BitBtn1", "OK", 144, 200, 75, 25},
    {"AuthorForm", "", " Author", -1, -1, 275, 255},
    {"AuthorForm", "GroupBox1", "", 8, 8, 241, 169},
    {"AuthorForm", "BitBtn1", "OK", 176, 184, 75, 25},
    {"CopyrigthForm", "", " Copyrigth", -1, -1, 292, 188},
    {"CopyrigthForm", "GroupBox1", "", 8, 8, 265, 105},
    {"CopyrigthForm", "BitBtn1", "OK", 200, 120, 75, 25},
};

// The explicit element type turns the different form classes into one pointer type. A form that
// gets rows in the table must be listed here too; otherwise its name gives nullptr and the test
// stops at its first row.
TForm* FormNamed(const std::string& name) {
  for (TForm* form : std::initializer_list<TForm*>{
           MainForm, ImageSizeForm, NumBytesForm, DynamicScaleForm, CoordUTMForm, ArchiveMemberForm,
           FrenchInfoForm, AuthorForm, SpanishInfoForm, EnglishInfoForm, CopyrigthForm}) {
    if (form->Name() == name) return form;
  }
  return nullptr;
}

// A wrong caption or number is reported and the loop goes on, so one run lists the differences in
// all rows. A name that leads to no form or control ends the test at that row, since the checks
// after it would use a null pointer.
TEST_F(UiTest, EveryWindowAndControlStandsWhereItIsDrawn) {
  for (const Placement& p : kPlacements) {
    // Put on each check, because the failing line is the same for every row. A window's own row
    // reads as the form's name with a dot after it.
    const std::string where = std::string(p.form) + "." + p.control;
    TForm* form = FormNamed(p.form);
    ASSERT_NE(form, nullptr) << where;
    // An empty control name selects the window. Its row is finished here, since there is no
    // control to look for.
    if (*p.control == '\0') {
      EXPECT_EQ(form->Caption(), p.caption) << where;
      EXPECT_EQ(form->Width(), p.width) << where;
      EXPECT_EQ(form->Height(), p.height) << where;
      // The main window has a fixed place, 424, 171. Rows with -1 skip this check.
      if (p.left >= 0) {
        EXPECT_EQ(form->Left(), p.left) << where;
        EXPECT_EQ(form->Top(), p.top) << where;
      }
      continue;
    }
    QWidget* control = gui::Find(form, p.control);
    ASSERT_NE(control, nullptr) << where;
    EXPECT_EQ(CaptionOf(control), p.caption) << where;
    EXPECT_EQ(control->x(), p.left) << where;
    EXPECT_EQ(control->y(), p.top) << where;
    // Most controls have a designed size. A label's width depends on the font, so labels are held
    // to the size Qt recommends for their text; this still catches one that is cut off or
    // stretched.
    if (p.width >= 0) {
      EXPECT_EQ(control->width(), p.width) << where;
      EXPECT_EQ(control->height(), p.height) << where;
    } else {
      EXPECT_EQ(control->size(), control->sizeHint()) << where;
    }
  }
}

// Captions are compared without the & that marks an access letter; the shown text does carry it,
// as in "&Files".
TEST_F(UiTest, MenuAndToolBarOfTheMainWindow) {
  const std::pair<TMenuItem*, const char*> items[] = {
      {MainForm->Files, "Files"},       {MainForm->Open, "DEM Open "},
      {MainForm->Exit, "Exit"},         {MainForm->About1, "About"},
      {MainForm->Author1, "Author"},    {MainForm->Copyrigth1, "Copyrigth"},
      {MainForm->Info1, "Info"},        {MainForm->English1, "English"},
      {MainForm->Spanish1, "Spanish"},  {MainForm->French1, "French"},
  };
  for (const auto& [item, caption] : items) EXPECT_EQ(item->Caption(), caption);
  EXPECT_EQ(MainForm->OpenSpeedButton->Hint(), "Open DEM");
  EXPECT_EQ(MainForm->ExitSpeedButton->Hint(), "Exit");
  // The hint must also reach Qt's own tool tip, as that is what appears under the mouse.
  EXPECT_EQ(MainForm->OpenSpeedButton->toolTip(), "Open DEM");
  EXPECT_FALSE(MainForm->OpenSpeedButton->icon().isNull()) << "the glyph is a resource of the program";
  EXPECT_FALSE(MainForm->ExitSpeedButton->icon().isNull());
  // The filter is one string of descriptions and patterns in turn, separated by |, with semicolons
  // between the patterns of one entry. The literals join without anything between them, so a | at
  // the end of a line is needed to keep two parts separate. Order counts as well as wording: a
  // filter is chosen by its number, so an entry put in earlier shifts the numbers of those after
  // it.
  EXPECT_EQ(MainForm->OpenDialog->Filter(),
            "DEM_m4 [Name_m4]|*_m4.raw|DEM_m2 [Name_m2]|*_m2.raw|All DEMs in raw format|*.raw|"
            "SRTM tiles (*.hgt)|*.hgt|ESRI raster with header (*.bil *.bip *.bsq *.flt *.dem)|"
            "*.bil;*.bip;*.bsq;*.flt;*.dem|ENVI raster (*.img *.dat *.bin *.raw)|*.img;*.dat;*.bin;*.raw|"
            "All files (*)|*|Archives (*.zip *.gz *.tgz *.tar *.bz2 *.xz *.7z *.zst)|"
            "*.zip;*.gz;*.tgz;*.tar;*.bz2;*.xz;*.7z;*.zst");
  // The number belongs to the list above and has to be looked at again when its order changes.
  EXPECT_EQ(MainForm->OpenDialog->FilterIndex(), 1);
  EXPECT_EQ(MainForm->SaveDialog->Title(), "SAVE RESULT");
}

}  // namespace
}  // namespace tarnelo::ui::testing
