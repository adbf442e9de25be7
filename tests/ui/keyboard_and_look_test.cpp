// What a user sees and reaches with the keyboard: access letters, the menu
// from Alt and F10, dialogs that come back as they were closed, numbers from
// their first character, frames around their controls, one font size, the
// warning over its dialog, the focus mark, and the picture of the DEM.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdlib>

#include "support/sample_bytes.h"
#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

std::vector<TForm*> Dialogs() {
  return {ImageSizeForm, NumBytesForm,    DynamicScaleForm, CoordUTMForm,  ArchiveMemberForm,
          FrenchInfoForm, AuthorForm,     SpanishInfoForm,  EnglishInfoForm, CopyrigthForm};
}

TEST_F(UiTest, EveryMenuGivesItsItemsDifferentAccessLettersAndKeepsItsCaptions) {
  const std::pair<TMenuItem*, const char*> items[] = {
      {MainForm->Files, "&Files"},          {MainForm->About1, "&About"},
      {MainForm->Open, "&DEM Open "},       {MainForm->Exit, "&Exit"},
      {MainForm->Author1, "&Author"},       {MainForm->Copyrigth1, "&Copyrigth"},
      {MainForm->Info1, "&Info"},           {MainForm->English1, "&English"},
      {MainForm->Spanish1, "&Spanish"},     {MainForm->French1, "&French"},
  };
  for (const auto& [item, shown] : items) EXPECT_EQ(item->text(), QString::fromLatin1(shown));
  EXPECT_EQ(MainForm->Open->Caption(), "DEM Open ");
}

// Alt+F, D opens the Open dialog; F10 and a lone Alt open the first menu,
// from which the arrows and access letters go on.
TEST_F(UiTest, TheMenuIsReachedFromTheKeyboard) {
  QWidget* popupAfterAltF = nullptr;
  QAction* afterF10 = nullptr;
  QAction* afterAlt = nullptr;
  const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget() ? QApplication::focusWidget() : MainForm;
    QTest::keyClick(to, static_cast<Qt::Key>(k), m);
  };
  EXPECT_TRUE(gui::ModalChain()
                  .WhenNoModal([&] {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
                    key(Qt::Key_F, Qt::AltModifier);
                    popupAfterAltF = QApplication::activePopupWidget();
                    key(Qt::Key_D);
                  })
                  .When("OpenDialog", Cancel())
                  .WhenNoModal([&] {
                    MainForm->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
                    key(Qt::Key_F10);
                    afterF10 = MainForm->MainMenu->activeAction();
                    key(Qt::Key_Escape);
                    MainForm->activateWindow();  // offscreen does not give it back by itself
                    EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
                    QTest::keyPress(MainForm, Qt::Key_Alt, Qt::AltModifier);
                    QTest::keyRelease(MainForm, Qt::Key_Alt, Qt::NoModifier);
                    afterAlt = QApplication::activePopupWidget() ? MainForm->MainMenu->activeAction() : nullptr;
                    key(Qt::Key_Right);  // About
                    key(Qt::Key_A);      // Author
                  })
                  .When("AuthorForm", Press("BitBtn1"))
                  .WhenNoModal([] { MainForm->Close(); })
                  .Run([] { Application->Run(); }));
  EXPECT_EQ(popupAfterAltF, MainForm->Files->menu());
  EXPECT_EQ(afterF10, MainForm->Files);
  EXPECT_EQ(afterAlt, MainForm->Files);
}

struct Placement {
  int left, top, width, height;
  bool operator==(const Placement&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

// Designed sizes are outer ones; each dialog comes back exactly where and as
// large as it was closed, showing after showing.
TEST_F(UiTest, DialogsComeBackWhereAndAsLargeAsTheyWereClosed) {
  for (TForm* dialog : Dialogs()) {
    const Placement designed{0, 0, dialog->Width(), dialog->Height()};
    std::vector<Placement> seen;
    QSize inside;
    for (int showing = 0; showing < 4; ++showing) {
      EXPECT_TRUE(gui::ModalChain()
                      .When(QString::fromStdString(dialog->Name()),
                            [&](QWidget*) {
                              seen.push_back({dialog->Left(), dialog->Top(), dialog->Width(),
                                              dialog->Height()});
                              const QMargins frame = dialog->windowHandle()->frameMargins();
                              inside = dialog->size().grownBy(frame);
                              // The user moves it after the second showing.
                              if (showing == 1) dialog->move(dialog->pos() + QPoint(31, -17));
                              dialog->SetModalResult(mrOk);
                            })
                      .Run([&] { dialog->ShowModal(); }))
          << dialog->Name();
    }
    ASSERT_EQ(seen.size(), 4u) << dialog->Name();
    EXPECT_EQ(inside, QSize(designed.width, designed.height)) << dialog->Name() << ": outer size";
    EXPECT_EQ(seen[0].width, designed.width) << dialog->Name();
    EXPECT_EQ(seen[1], seen[0]) << dialog->Name();
    EXPECT_EQ(seen[2], (Placement{seen[0].left + 31, seen[0].top - 17, seen[0].width, seen[0].height}))
        << dialog->Name();
    EXPECT_EQ(seen[3], seen[2]) << dialog->Name();
  }
}

// "31.5894736842105" must not show as its last digits.
TEST_F(UiTest, NumbersSetFromCodeShowFromTheirFirstCharacter) {
  MainForm->LineCount = 95;
  MainForm->ColumnCount = 95;
  CoordUTMForm->XMinEdit->SetText("0");
  CoordUTMForm->YMinEdit->SetText("0");
  CoordUTMForm->XMaxEdit->SetText("3001");
  CoordUTMForm->YMaxEdit->SetText("3001");
  TEdit* shown = CoordUTMForm->XPixSizeEdit;
  ASSERT_EQ(shown->Text(), "31.5894736842105");
  EXPECT_TRUE(gui::ModalChain()
                  .When("CoordUTMForm",
                        [&](QWidget* form) {
                          ASSERT_GT(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width())
                              << "the text is longer than the field";
                          EXPECT_EQ(shown->cursorPosition(), 0) << "the view starts at the first digit";
                          gui::Click(form, "BitBtn1");
                        })
                  .Run([] { CoordUTMForm->ShowModal(); }));
}

// Every control inside a group box stands inside its frame: below the line,
// which runs through the caption's middle, and clear of the other sides.
TEST_F(UiTest, NoControlCrossesItsGroupFrame) {
  for (TForm* form : Dialogs()) {
    for (TGroupBox* box : form->findChildren<TGroupBox*>()) {
      const QRect frame = box->FrameRect();
      for (QWidget* control : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(frame.adjusted(2, 2, -2, -2).contains(control->geometry()))
            << form->Name() << "." << box->Name() << "." << control->objectName().toStdString();
      }
    }
  }
  // The frame line sits at half the caption's height, as drawn.
  EXPECT_LT(ImageSizeForm->GroupBox1->FrameRect().top(), ImageSizeForm->LineEdit->y());
}

TEST_F(UiTest, MenusDialogsMessageBoxesAndFileDialogsShareOneFontSize) {
  const int size = QFontInfo(ImageSizeForm->font()).pixelSize();
  QMessageBox box;
  QFileDialog files;
  for (QWidget* widget : std::initializer_list<QWidget*>{
           MainForm->MainMenu, MainForm->Files->menu(), MainForm->Info1->menu(), DynamicScaleForm,
           CoordUTMForm->XMinEdit, ArchiveMemberForm->ListView1, ArchiveMemberForm->ListView1->header(),
           &box, &files}) {
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), size) << widget->metaObject()->className();
  }
}

// The warning stands over the dialog above the unit buttons, and the dialog
// still takes clicks while it is up.
TEST_F(UiTest, TheNoUnitWarningStandsOverItsDialogAndLeavesItUsable) {
  QRect box, dialog, units;
  EXPECT_TRUE(gui::ModalChain()
                  .When("DynamicScaleForm", Press("BitBtn1"))
                  .When("MessageBox",
                        [&](QWidget* warning) {
                          box = warning->frameGeometry();
                          dialog = DynamicScaleForm->frameGeometry();
                          units = QRect(DynamicScaleForm->GroupBox2->mapToGlobal(QPoint(0, 0)),
                                        DynamicScaleForm->GroupBox2->size());
                          gui::ClickThroughWindow(DynamicScaleForm->RadioButton1);
                          gui::PressOk(warning);
                        })
                  .Run([] { DynamicScaleForm->ShowModal(); }));
  EXPECT_FALSE(box.intersects(units)) << "the units stay in sight";
  EXPECT_TRUE(box.intersects(dialog));
  EXPECT_GE(box.center().x(), dialog.left());
  EXPECT_LE(box.center().x(), dialog.right());
  EXPECT_EQ(DynamicScaleForm->UnitChosen, 1) << "the click while the warning was up counted";
  EXPECT_EQ(MainForm->ScaleDivisor, LengthUnit::Metre);
}

TEST_F(UiTest, TheFocusMarkShowsFromTheFirstShowing) {
  bool marked = false;
  EXPECT_TRUE(gui::ModalChain()
                  .When("NumBytesForm",
                        [&](QWidget* form) {
                          QStyleOptionButton option;
                          option.initFrom(NumBytesForm->RadioButton1);
                          // The style draws the mark only for a keyboard focus change.
                          marked = (option.state & QStyle::State_KeyboardFocusChange) != 0;
                          gui::Click(form, "BitBtn2");
                        })
                  .Run([] { NumBytesForm->ShowModal(); }));
  EXPECT_TRUE(marked);
}

// The picture of the DEM.

// Mean brightness difference of vertically adjacent pixels.
double RowToRowVariation(const QImage& image) {
  double sum = 0;
  for (int y = 0; y + 1 < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x, y + 1)));
  return sum / std::max(1, image.width() * (image.height() - 1));
}

class Picture : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Ridges running north to south: 40 lines of 60 columns.
    std::vector<std::int32_t> samples;
    for (int l = 0; l < 40; ++l)
      for (int k = 0; k < 60; ++k) samples.push_back(static_cast<std::int32_t>(1000 + 400 * std::sin(k / 2.5) + l));
    tarnelo::testing::WriteBytes(Path("dem_m4.raw"), tarnelo::testing::Int32s(samples));
  }

  // Opens dem_m4.raw with the frame `lines` x `columns`; notes the picture
  // and the status line while the dynamic scale dialog is up, then cancels.
  QImage PictureWhileAskingTheUnit(const char* frame, std::string* status = nullptr) {
    tarnelo::testing::WriteBytes(Path("dem_m4.txt"), frame);
    QImage seen;
    EXPECT_TRUE(gui::ModalChain()
                    .When("OpenDialog", Choose(Path("dem_m4.raw"), 1))
                    .When("DynamicScaleForm",
                          [&](QWidget* form) {
                            EXPECT_TRUE(MainForm->Image1->isVisible());
                            seen = MainForm->Image1->Picture();
                            if (status) *status = MainForm->StatusBar1->SimpleText();
                            gui::Click(form, "BitBtn2");
                          })
                    .Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
    return seen;
  }
};

TEST_F(Picture, TheClientAreaIsEmptyAtStartUp) {
  MainForm->show();
  EXPECT_FALSE(MainForm->Image1->isVisible());
  EXPECT_FALSE(MainForm->StatusBar1->isVisible());
  MainForm->hide();
}

TEST_F(Picture, ShowsTheLoadedGridWhileTheUnitIsAskedAndOutlivesTheGrid) {
  MainForm->show();
  std::string status;
  const QImage right = PictureWhileAskingTheUnit("40\r\n60\r\n", &status);
  ASSERT_EQ(right.size(), QSize(60, 40));
  EXPECT_EQ(status, "dem_m4.raw: 40 lines x 60 columns, 4-byte signed samples, from 600 to 1438");
  EXPECT_FALSE(MainForm->Grid) << "the run released its grid";
  EXPECT_EQ(MainForm->Image1->Picture(), right) << "the picture stays";
  // Fitted to the window, centred, and larger with a larger window.
  const QRect fitted = MainForm->Image1->PictureRect();
  EXPECT_TRUE(MainForm->Image1->rect().contains(fitted));
  EXPECT_TRUE(fitted.width() == MainForm->Image1->width() || fitted.height() == MainForm->Image1->height());
  MainForm->resize(MainForm->width() + 300, MainForm->height() + 200);
  EXPECT_GT(MainForm->Image1->PictureRect().width(), fitted.width());
  EXPECT_GT(MainForm->Image1->y(), MainForm->ToolBar1->y()) << "under the tool bar";
  EXPECT_LE(MainForm->Image1->geometry().bottom(), MainForm->StatusBar1->y()) << "above the status line";

  // A sheared frame gives a visibly different picture.
  const QImage sheared = PictureWhileAskingTheUnit("41\r\n58\r\n");
  ASSERT_EQ(sheared.size(), QSize(58, 41));
  EXPECT_GT(RowToRowVariation(sheared), 5 * RowToRowVariation(right) + 10)
      << RowToRowVariation(right) << " vs " << RowToRowVariation(sheared);
  MainForm->hide();
}

TEST_F(Picture, AfterWritingTheLineNamesTheOutputItsSizeAndTheTime) {
  tarnelo::testing::WriteBytes(Path("dem_m4.txt"), "40\r\n60\r\n");
  EXPECT_TRUE(gui::ModalChain()
                  .When("OpenDialog", Choose(Path("dem_m4.raw"), 1))
                  .When("DynamicScaleForm", Unit("RadioButton1"))
                  .When("CoordUTMForm", Press("BitBtn1"))
                  .When("SaveDialog", Choose(Path("out")))
                  .Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  const std::string status = MainForm->StatusBar1->SimpleText();
  const std::string prefix =
      "dem_m4.raw: 40 lines x 60 columns, 4-byte signed samples, from 600 to 1438; written to "
      "out.asc, ";
  EXPECT_EQ(status.substr(0, prefix.size()), prefix);
  EXPECT_NE(status.find(" KiB, in "), std::string::npos) << status;
  EXPECT_EQ(status.substr(status.size() - 2), " s") << status;
}

}  // namespace
}  // namespace tarnelo::ui::testing
