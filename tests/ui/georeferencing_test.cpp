// The georeferencing dialog: typed values, the per-axis display, the
// Treatment group and the two calculations.
#include <QMessageBox>

#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

class Georeferencing : public UiTest {
 protected:
  void Frame(std::int32_t lines, std::int32_t columns) {
    MainForm->LineCount = lines;
    MainForm->ColumnCount = columns;
  }
  void Type(const char* field, const char* text) { gui::TypeInto(CoordUTMForm, field, text); }
  void Set(TEdit* edit, const char* text) { edit->SetText(text); }
  std::string Shown() const {
    return CoordUTMForm->XPixSizeEdit->Text() + " | " + CoordUTMForm->YPixSizeEdit->Text();
  }
  bool TreatmentShown() const { return CoordUTMForm->GroupBox4->Visible(); }
  void Extent(const char* xMin, const char* yMin, const char* xMax, const char* yMax) {
    Set(CoordUTMForm->XMinEdit, xMin);
    Set(CoordUTMForm->YMinEdit, yMin);
    Set(CoordUTMForm->XMaxEdit, xMax);
    Set(CoordUTMForm->YMaxEdit, yMax);
  }
  void Choose(TRadioButton* button) { gui::Click(button); }
};

TEST_F(Georeferencing, ThePixelSizeIsReadInWholeMetres) {
  Type("PixSizeEdit", "30.5");
  EXPECT_EQ(CoordUTMForm->PixelSize, 30);
  Set(CoordUTMForm->PixSizeEdit, "");
  EXPECT_EQ(CoordUTMForm->PixelSize, 0);
  Set(CoordUTMForm->PixSizeEdit, "-7");
  EXPECT_EQ(CoordUTMForm->PixelSize, -7);
  EXPECT_EQ(Shown(), " | ") << "no display is refreshed";
}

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

TEST_F(Georeferencing, EveryIntermediateTextIsRead) {
  Frame(1000, 1000);
  Extent("", "2000000", "530000", "2030000");
  Set(CoordUTMForm->XMinEdit, "");
  std::vector<std::string> seen;
  CoordUTMForm->XPixSizeEdit->OnChange = [&](TObject* sender) {
    CoordUTMForm->XPixSizeEditChange(sender);
    seen.push_back(CoordUTMForm->XPixSizeEdit->Text() + (TreatmentShown() ? " Treatment" : ""));
  };
  Type("XMinEdit", "50");
  EXPECT_EQ(seen, (std::vector<std::string>{"529.995 Treatment", "529.95 Treatment"}));
  EXPECT_EQ(Shown(), "529.95 | 30");
}

TEST_F(Georeferencing, SizesAreShownWithFifteenDigits) {
  Frame(1000, 7);
  Extent("500000", "2000000", "530000", "2030000");
  EXPECT_EQ(Shown(), "4285.71428571429 | 30");
  EXPECT_TRUE(TreatmentShown()) << "4285.71428571429 reads as 4285";
}

TEST_F(Georeferencing, TreatmentAppearsOnAWholeNonZeroXSizeAndStays) {
  Frame(1000, 1000);
  Extent("500000", "2000000", "500500", "2030000");
  EXPECT_EQ(CoordUTMForm->XPixSizeEdit->Text(), "0.5");
  EXPECT_FALSE(TreatmentShown()) << "0.5 reads as 0";
  Set(CoordUTMForm->XPixSizeEdit, "");
  Type("XPixSizeEdit", "5");
  EXPECT_TRUE(TreatmentShown());
  Set(CoordUTMForm->XPixSizeEdit, "0");
  EXPECT_TRUE(TreatmentShown()) << "nothing hides it again";
}

TEST_F(Georeferencing, AVerySmallSizeInScientificNotationShowsTreatment) {
  Frame(1000, 1000);
  Extent("0", "0", "0.05", "1");
  EXPECT_EQ(CoordUTMForm->XPixSizeEdit->Text(), "5E-5");
  EXPECT_TRUE(TreatmentShown()) << "5E-5 reads as 5";
}

TEST_F(Georeferencing, TheCalculationGroupFollowsItsPair) {
  Frame(1000, 1000);
  Extent("500000", "2000000", "530000", "2030000");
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

TEST_F(Georeferencing, TheLowerLeftCornerFillsInTheUpperRight) {
  Frame(800, 1000);
  Set(CoordUTMForm->PixSizeEdit, "30");
  Extent("500000", "2000000", "1", "1");
  CoordUTMForm->GroupBox4->SetVisible(true);
  Choose(CoordUTMForm->RadioButton2);
  Choose(CoordUTMForm->RadioButton3);
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "530000");
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2024000");
  EXPECT_EQ(Shown(), "30 | 30");
  EXPECT_EQ(CoordUTMForm->XMin, 500000) << "the header's corner stays";
  EXPECT_EQ(CoordUTMForm->YMin, 2000000);
}

TEST_F(Georeferencing, TheCentreRebuildsTheExtentAndMovesTheCorner) {
  Frame(800, 1000);
  Set(CoordUTMForm->PixSizeEdit, "30");
  Extent("500000", "2000000", "540000", "2030000");
  Choose(CoordUTMForm->RadioButton2);
  Choose(CoordUTMForm->RadioButton4);
  EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), "505000");
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "535000");
  EXPECT_EQ(CoordUTMForm->YMinEdit->Text(), "2003000");
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2027000");
  EXPECT_EQ(CoordUTMForm->XMin, 505000);
  EXPECT_EQ(CoordUTMForm->YMin, 2003000);
  EXPECT_EQ(Shown(), "30 | 30");

  // Choosing it again does nothing; typing afterwards does not re-centre.
  Choose(CoordUTMForm->RadioButton4);
  Set(CoordUTMForm->XMinEdit, "500000");
  EXPECT_EQ(CoordUTMForm->XMin, 500000);
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "535000");
  // A new pixel size changes the record only.
  Set(CoordUTMForm->PixSizeEdit, "10");
  EXPECT_EQ(CoordUTMForm->PixelSize, 10);
  EXPECT_EQ(CoordUTMForm->YMaxEdit->Text(), "2027000");
}

TEST_F(Georeferencing, TheCentreOfAReversedExtentAndOfPixelSizeZero) {
  Frame(800, 1000);
  Set(CoordUTMForm->PixSizeEdit, "30");
  Extent("540000", "2000000", "500000", "2030000");
  Choose(CoordUTMForm->RadioButton2);
  Choose(CoordUTMForm->RadioButton4);
  EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), "505000");
  EXPECT_EQ(CoordUTMForm->XMaxEdit->Text(), "535000");

  Choose(CoordUTMForm->RadioButton3);
  Set(CoordUTMForm->PixSizeEdit, "0");
  Choose(CoordUTMForm->RadioButton4);
  EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), CoordUTMForm->XMaxEdit->Text());
  EXPECT_EQ(CoordUTMForm->YMinEdit->Text(), CoordUTMForm->YMaxEdit->Text());
  EXPECT_EQ(Shown(), "0 | 0");
}

TEST_F(Georeferencing, AZeroCountIsReportedAndTheDialogStaysOpen) {
  struct Case {
    std::int32_t lines, columns;
    const char* shownAfter;
  };
  for (const Case c : {Case{1000, 0, "7 | 7"}, Case{0, 1000, "30 | 7"}}) {
    Frame(1000, 1000);
    Extent("500000", "2000000", "507000", "2007000");  // shows 7 | 7
    Frame(c.lines, c.columns);
    int errors = 0;
    bool stillShown = false;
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
                    .Run([] { CoordUTMForm->ShowModal(); }))
        << c.lines << " x " << c.columns;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(CoordUTMForm->XMax, 530000) << "the typed value was stored first";
    EXPECT_EQ(Shown(), c.shownAfter);
  }
}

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
                          EXPECT_FALSE(CoordUTMForm->Cancelled);
                          EXPECT_EQ(CoordUTMForm->XMinEdit->Text(), "4.5");
                          gui::PressCloseBox(form);
                        })
                  .Run([] { CoordUTMForm->ShowModal(); }));
  EXPECT_FALSE(CoordUTMForm->Cancelled);
}

}  // namespace
}  // namespace tarnelo::ui::testing
