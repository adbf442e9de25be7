// The georeferencing dialog: typed values, the per-axis display, the
// Treatment group and the two calculations.
#include <QMessageBox>

#include <ostream>
#include <string>

#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

// These tests drive the UTM coordinates dialog through its fields and radio buttons, then compare
// the texts it shows with the numbers stored in its record. The frame's line and column counts
// come from MainForm, the bounds and pixel size from the dialog, and a size along an axis is the
// extent divided by the count. The helpers keep one order: frame, values, then the choice of a
// calculation. Cases that differ only in numbers run from tables. Tests about errors, cancelling
// and reopening show the dialog modally and act on it through a chain of steps.
class Georeferencing : public UiTest {
 protected:
  // The displayed sizes are worked out when a field changes, not when the counts do, so the frame
  // goes in before the extent. ZeroCounts uses this the other way round: it changes the frame
  // after the extent and the old sizes stay on show.
  void Frame(std::int32_t lines, std::int32_t columns) {
    MainForm->LineCount = lines;
    MainForm->ColumnCount = columns;
  }
  // Typing adds to the text already in the field and the dialog reacts to each character: "0"
  // typed after "203000" makes 2030000. Clear the field first when the typed text must stand
  // alone.
  void Type(const char* field, const char* text) { gui::TypeInto(CoordUTMForm, field, text); }
  // Replaces the whole text in one step. The change handlers run for this as well, so the record
  // follows without a keystroke.
  void Set(TEdit* edit, const char* text) { edit->SetText(text); }
  // Joins the X and Y sizes so that one comparison covers both; " | " alone means that both fields
  // are empty.
  std::string Shown() const {
    return CoordUTMForm->XPixSizeEdit->Text() + " | " + CoordUTMForm->YPixSizeEdit->Text();
  }
  bool TreatmentShown() const { return CoordUTMForm->GroupBox4->Visible(); }
  // The upper Y bound goes in last. Starting from empty fields, the Y extent is not positive until
  // then, so the sizes are first shown with all four bounds in place and no half-entered extent
  // can bring up Treatment.
  void Extent(const char* xMin, const char* yMin, const char* xMax, const char* yMax) {
    Set(CoordUTMForm->XMinEdit, xMin);
    Set(CoordUTMForm->YMinEdit, yMin);
    Set(CoordUTMForm->XMaxEdit, xMax);
    Set(CoordUTMForm->YMaxEdit, yMax);
  }
  void Choose(TRadioButton* button) { gui::Click(button); }
  // A 40 km x 30 km extent, its X bounds typed in either order, then the
  // centre chosen: for a frame of 800 lines x 1000 columns of 30 m.
  void Centre(const char* xMin, const char* xMax) {
    Frame(800, 1000);
    Set(CoordUTMForm->PixSizeEdit, "30");
    Extent(xMin, "2000000", xMax, "2030000");
    // RadioButton2 opens the calculation group, and RadioButton4 inside it then does the centring.
    Choose(CoordUTMForm->RadioButton2);
    Choose(CoordUTMForm->RadioButton4);
  }
};

// The record holds an integer here: 30.5 is cut to 30, an empty text gives 0 and a negative number
// is stored as typed. None of these changes touches the displayed sizes.
TEST_F(Georeferencing, ThePixelSizeIsReadInWholeMetres) {
  Type("PixSizeEdit", "30.5");
  EXPECT_EQ(CoordUTMForm->PixelSize, 30);
  Set(CoordUTMForm->PixSizeEdit, "");
  EXPECT_EQ(CoordUTMForm->PixelSize, 0);
  Set(CoordUTMForm->PixSizeEdit, "-7");
  EXPECT_EQ(CoordUTMForm->PixelSize, -7);
  EXPECT_EQ(Shown(), " | ") << "no display is refreshed";
}

// X alone is not enough. With 530000 typed its extent is already 30000, but 203000 - 2000000 is
// negative, so both sizes stay empty. The last zero makes the Y extent 30000, and 30000 / 1000
// gives 30 on each axis.
TEST_F(Georeferencing, TheDisplayAppearsOnceBothExtentsArePositive) {
  Frame(1000, 1000);
  Type("XMinEdit", "500000");
  Type("YMinEdit", "2000000");
  Type("XMaxEdit", "530000");
  Type("YMaxEdit", "203000");
  EXPECT_EQ(Shown(), " | ");
  EXPECT_FALSE(TreatmentShown());
  Type("YMaxEdit", "0");  // 2030000
  EXPECT_EQ(Shown(), "30 | 30");
  EXPECT_TRUE(TreatmentShown());
  EXPECT_EQ(CoordUTMForm->XMin, 500000);
  EXPECT_EQ(CoordUTMForm->YMax, 2030000);
}

// There is no waiting for a finished number: "5" gives (530000 - 5) / 1000 = 529.995 and "50"
// gives 529.95. Exactly two entries also show that a keystroke changes the X size text once.
TEST_F(Georeferencing, EveryIntermediateTextIsRead) {
  Frame(1000, 1000);
  Extent("", "2000000", "530000", "2030000");
  Set(CoordUTMForm->XMinEdit, "");
  std::vector<std::string> seen;
  // The recorder takes the place of the dialog's own handler, so it must call XPixSizeEditChange
  // itself, and do so first: that handler decides whether Treatment shows, which the next line
  // reads. It is installed after Extent so that setting up leaves no entries.
  CoordUTMForm->XPixSizeEdit->OnChange = [&](TObject* sender) {
    CoordUTMForm->XPixSizeEditChange(sender);
    seen.push_back(CoordUTMForm->XPixSizeEdit->Text() + (TreatmentShown() ? " Treatment" : ""));
  };
  Type("XMinEdit", "50");
  EXPECT_EQ(seen, (std::vector<std::string>{"529.995 Treatment", "529.95 Treatment"}));
  EXPECT_EQ(Shown(), "529.95 | 30");
}

// The sizes are shown with fifteen digits, and Treatment appears when the X
// size's text reads as a whole number other than 0.
struct XSizeCase {
  const char* name;
  std::int32_t lines;
  std::int32_t columns;
  const char* extent[4];  // XMin, YMin, XMax, YMax
  const char* shown;  // X | Y
  bool treatment;
  const char* why;
  // GoogleTest calls this to print a parameter; the short name keeps failure messages readable.
  friend void PrintTo(const XSizeCase& c, std::ostream* out) { *out << c.name; }
};

class XSizes : public Georeferencing, public ::testing::WithParamInterface<XSizeCase> {};

// Only the X size decides on Treatment, and by its text rather than its value: reading stops at
// the first character that cannot belong to a whole number. So 0.5 counts as 0, while the far
// smaller 5E-5 counts as 5.
TEST_P(XSizes, AreShownAndDecideOnTreatment) {
  const XSizeCase& c = GetParam();
  Frame(c.lines, c.columns);
  Extent(c.extent[0], c.extent[1], c.extent[2], c.extent[3]);
  EXPECT_EQ(Shown(), c.shown);
  EXPECT_EQ(TreatmentShown(), c.treatment) << c.why;
}

// The X sizes come from 30000 / 7, 500 / 1000 and 0.05 / 1000. The case names become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Georeferencing, XSizes,
    ::testing::Values(
        XSizeCase{"FifteenDigits", 1000, 7, {"500000", "2000000", "530000", "2030000"},
                  "4285.71428571429 | 30", true, "4285.71428571429 reads as 4285"},
        XSizeCase{"AHalfReadsAsZero", 1000, 1000, {"500000", "2000000", "500500", "2030000"},
                  "0.5 | 30", false, "0.5 reads as 0"},
        XSizeCase{"AVerySmallSizeInScientificNotation", 1000, 1000, {"0", "0", "0.05", "1"},
                  "5E-5 | 0.001", true, "5E-5 reads as 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Georeferencing, TreatmentAppearsOnATypedWholeNonZeroXSizeAndStays) {
  Frame(1000, 1000);
  Extent("500000", "2000000", "500500", "2030000");
  ASSERT_FALSE(TreatmentShown()) << "0.5 reads as 0";
  // Without clearing, the typed 5 would join the 0.5 already there.
  Set(CoordUTMForm->XPixSizeEdit, "");
  Type("XPixSizeEdit", "5");
  EXPECT_TRUE(TreatmentShown());
  Set(CoordUTMForm->XPixSizeEdit, "0");
  EXPECT_TRUE(TreatmentShown()) << "nothing hides it again";
}

TEST_F(Georeferencing, TheCalculationGroupFollowsItsPair) {
  Frame(1000, 1000);
  Extent("500000", "2000000", "530000", "2030000");
  // Copies the record's values out of the dialog, to show below that switching between the two
  // buttons changes visibility and leaves the X bounds alone.
  const GeoreferenceRecord before = *CoordUTMForm;
  Choose(CoordUTMForm->RadioButton2);
  EXPECT_TRUE(CoordUTMForm->GroupBox5->Visible());
  Choose(CoordUTMForm->RadioButton1);
  EXPECT_FALSE(CoordUTMForm->GroupBox5->Visible());
  Choose(CoordUTMForm->RadioButton2);
  EXPECT_TRUE(CoordUTMForm->GroupBox5->Visible());
  EXPECT_EQ(CoordUTMForm->XMin, before.XMin);
  EXPECT_EQ(CoordUTMForm->XMax, before.XMax);
}

// The upper bounds are the corner plus count times pixel size: 500000 + 1000 * 30 = 530000 and
// 2000000 + 800 * 30 = 2024000. The 1s typed as upper bounds are overwritten.
TEST_F(Georeferencing, TheLowerLeftCornerFillsInTheUpperRight) {
  Frame(800, 1000);
  Set(CoordUTMForm->PixSizeEdit, "30");
  Extent("500000", "2000000", "1", "1");
  // Upper bounds of 1 make both extents negative, so Treatment does not appear by itself.
  CoordUTMForm->GroupBox4->SetVisible(true);
  Choose(CoordUTMForm->RadioButton2);
  Choose(CoordUTMForm->RadioButton3);
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "530000");
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2024000");
  EXPECT_EQ(Shown(), "30 | 30");
  EXPECT_EQ(CoordUTMForm->XMin, 500000) << "the header's corner stays";
  EXPECT_EQ(CoordUTMForm->YMin, 2000000);
}

// The centre rebuilds the extent whichever way round its X bounds were typed.
struct CentreCase {
  const char* name;
  const char* xMin;
  const char* xMax;
  friend void PrintTo(const CentreCase& c, std::ostream* out) { *out << c.name; }
};

class Centres : public Georeferencing, public ::testing::WithParamInterface<CentreCase> {};

// The middle of the typed extent is 520000, 2015000. Half the frame is 1000 * 30 / 2 = 15000
// across and 800 * 30 / 2 = 12000 up, which gives 505000 to 535000 and 2003000 to 2027000. The
// middle is the same for swapped X bounds.
TEST_P(Centres, RebuildTheExtentAndMoveTheCorner) {
  Centre(GetParam().xMin, GetParam().xMax);
  EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), "505000");
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "535000");
  EXPECT_EQ(CoordUTMForm->YMinEdit->Text(), "2003000");
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2027000");
  EXPECT_EQ(CoordUTMForm->XMin, 505000);
  EXPECT_EQ(CoordUTMForm->YMin, 2003000);
  EXPECT_EQ(Shown(), "30 | 30");
}

INSTANTIATE_TEST_SUITE_P(Georeferencing, Centres,
                         ::testing::Values(CentreCase{"Ordered", "500000", "540000"},
                                           CentreCase{"Reversed", "540000", "500000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Georeferencing, TheCentreChosenAgainOrFollowedByTypingDoesNotReCentre) {
  Centre("500000", "540000");
  Choose(CoordUTMForm->RadioButton4);
  Set(CoordUTMForm->XMinEdit, "500000");
  EXPECT_EQ(CoordUTMForm->XMin, 500000);
  // Centring again on 500000 to 535000 would have put the upper bound at 517500 + 15000 = 532500.
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "535000");
  // A new pixel size changes the record only.
  Set(CoordUTMForm->PixSizeEdit, "10");
  EXPECT_EQ(CoordUTMForm->PixelSize, 10);
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2027000");
}

TEST_F(Georeferencing, TheCentreOfPixelSizeZeroIsAPoint) {
  Centre("540000", "500000");
  // Moves the choice away so that choosing the centre below is a change and calculates again. With
  // 30 m pixels the corner calculation arrives at the same extent, 535000 and 2027000, so the
  // centre does not move.
  Choose(CoordUTMForm->RadioButton3);
  Set(CoordUTMForm->PixSizeEdit, "0");
  Choose(CoordUTMForm->RadioButton4);
  EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), CoordUTMForm->XMaxEdit->Text());
  EXPECT_EQ(CoordUTMForm->YMinEdit->Text(), CoordUTMForm->YMaxEdit->Text());
  EXPECT_EQ(Shown(), "0 | 0");
}

// A frame with a count of zero: the size along that axis is a division by
// zero, reported while the dialog stays open; a Y failure keeps the X size.
struct ZeroCountCase {
  const char* name;
  std::int32_t lines;
  std::int32_t columns;
  const char* shownAfter;
  friend void PrintTo(const ZeroCountCase& c, std::ostream* out) { *out << c.name; }
};

class ZeroCounts : public Georeferencing, public ::testing::WithParamInterface<ZeroCountCase> {};

TEST_P(ZeroCounts, AreReportedAndTheDialogStaysOpen) {
  const ZeroCountCase& c = GetParam();
  Frame(1000, 1000);
  Extent("500000", "2000000", "507000", "2007000");  // shows 7 | 7
  // From here the dialog still shows 7 | 7, and the next change of a bound divides by the new
  // counts.
  Frame(c.lines, c.columns);
  int errors = 0;
  bool stillShown = false;
  // The dialog has two steps, one on each side of the error box: the first causes the error, the
  // second finds the dialog still open and closes it.
  EXPECT_TRUE(gui::ModalChain()
                  .When("CoordUTMForm",
                        [](QWidget* form) { gui::Retype(form, "XMaxEdit", "530000"); })
                  .When("ExceptionBox",
                        [&](QWidget* box) {
                          ++errors;
                          EXPECT_NE(qobject_cast<QMessageBox*>(box)->text().indexOf("division by zero"), -1);
                          gui::PressOk(box);
                        })
                  .When("CoordUTMForm",
                        [&](QWidget* form) {
                          stillShown = form->isVisible();
                          gui::Click(form, "BitBtn1");
                        })
                  .Run([] { CoordUTMForm->ShowModal(); }));
  // One report is right even if the new bound arrives digit by digit: each shorter beginning of
  // 530000 lies below the lower bound 500000, so no size is calculated until the last digit.
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(CoordUTMForm->XMax, 530000) << "the typed value was stored first";
  // X is worked out and shown before Y. Without columns the X division fails and both sizes stay
  // at 7; without lines X has already become 30000 / 1000 = 30.
  EXPECT_EQ(Shown(), c.shownAfter);
}

INSTANTIATE_TEST_SUITE_P(Georeferencing, ZeroCounts,
                         ::testing::Values(ZeroCountCase{"NoColumns", 1000, 0, "7 | 7"},
                                           ZeroCountCase{"NoLines", 0, 1000, "30 | 7"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Values go into the record as they are typed, so cancelling has nothing to put back. Callers must
// look at Cancelled rather than expect the old numbers. Unlike the pixel size, a bound keeps its
// fraction.
TEST_F(Georeferencing, CancelKeepsTheTypedValuesForTheNextShowing) {
  EXPECT_TRUE(gui::ModalChain()
                  .When("CoordUTMForm",
                        [](QWidget* form) {
                          gui::Retype(form, "PixSizeEdit", "25");
                          gui::Retype(form, "XMinEdit", "4.5");
                          gui::PressEscape(gui::Find(form, "XMinEdit"));
                        })
                  .Run([] { CoordUTMForm->ShowModal(); }));
  EXPECT_TRUE(CoordUTMForm->Cancelled);
  EXPECT_EQ(CoordUTMForm->PixelSize, 25);
  EXPECT_EQ(CoordUTMForm->XMin, 4.5);
  EXPECT_TRUE(gui::ModalChain()
                  .When("CoordUTMForm",
                        [](QWidget* form) {
                          // The flag from the first showing is cleared by the time the dialog is
                          // up again.
                          EXPECT_FALSE(CoordUTMForm->Cancelled);
                          EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), "4.5");
                          gui::PressCloseBox(form);
                        })
                  .Run([] { CoordUTMForm->ShowModal(); }));
  // Leaving by the close box does not set the flag, whereas Escape did.
  EXPECT_FALSE(CoordUTMForm->Cancelled);
}

}  // namespace
}  // namespace tarnelo::ui::testing
