// The parameter dialogs' handlers, driven as a user drives them.
#include <QMessageBox>

#include <functional>
#include <ostream>
#include <string>

#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

// Drives the frame-size, sample-width and dynamic scale dialogs by keys and clicks and checks what
// they leave behind. The change and click handlers write into MainForm at once, so a value is
// there before the dialog closes, and cancelling does not take it back. How a dialog was closed
// shows in Cancelled and in which buttons stay checked. The forms keep state from one showing to
// the next, and the later tests build each step on what the step before left, so their steps
// cannot be reordered.
class FrameSizeDialog : public UiTest {};

TEST_F(FrameSizeDialog, EveryChangeOfAFieldSetsItsCount) {
  std::vector<std::int32_t> seen;
  // The replacement has to call the form's own handler first, because that is what sets LineCount;
  // only then is there a new count to record.
  ImageSizeForm->LineEdit->OnChange = [&](TObject* sender) {
    ImageSizeForm->LineEditChange(sender);
    seen.push_back(MainForm->LineCount);
  };
  gui::TypeInto(ImageSizeForm, "LineEdit", "120");
  // One entry for each key: the count follows the unfinished text and does not wait for the field
  // to be left.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 12, 120}));
  ImageSizeForm->LineEdit->SetText("");
  EXPECT_EQ(MainForm->LineCount, 0);

  // The number is read from the front: blanks and a sign are accepted, reading stops at the first
  // other character, and no digits give 0. A negative count is kept as it is, and a number too
  // large for 32 bits ends at 2147483647.
  const std::pair<const char*, std::int32_t> texts[] = {
      {"12abc", 12}, {"abc", 0}, {" -5", -5}, {"+7", 7}, {"99999999999", 2147483647}};
  for (const auto& [text, count] : texts) {
    ImageSizeForm->ColEdit->SetText(text);
    EXPECT_EQ(MainForm->ColumnCount, count) << text;
  }
}

// Each way the frame-size dialog can be closed: whether it counts as
// cancelled, and the typed value kept either way.
struct EndingCase {
  const char* name;
  // Has to close the dialog by itself, as the step does nothing after it.
  std::function<void(QWidget*)> end;
  bool cancelled;
  friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }
};

class FrameSizeDialogEndings : public FrameSizeDialog,
                               public ::testing::WithParamInterface<EndingCase> {};

TEST_P(FrameSizeDialogEndings, SayWhetherItWasCancelledAndKeepTheTypedValue) {
  const EndingCase& ending = GetParam();
  ImageSizeForm->Cancelled = true;  // as an earlier showing cancelled leaves it
  EXPECT_TRUE(gui::ModalChain()
                  .When("ImageSizeForm",
                        [&](QWidget* form) {
                          // Checked inside the showing, before the ending under test can set the
                          // flag again.
                          EXPECT_FALSE(ImageSizeForm->Cancelled) << "cleared at each showing";
                          gui::Retype(form, "LineEdit", "480");
                          ending.end(form);
                        })
                  .Run([] { ImageSizeForm->ShowModal(); }));
  EXPECT_EQ(ImageSizeForm->Cancelled, ending.cancelled);
  EXPECT_EQ(MainForm->LineCount, 480) << "the typed value stays";
  EXPECT_EQ(ImageSizeForm->LineEdit->Text(), "480");
}

// Esc counts as Cancel and Enter in a field as OK. The close box leaves Cancelled false, so code
// that asks only this flag cannot tell it from OK.
INSTANTIATE_TEST_SUITE_P(
    FrameSizeDialog, FrameSizeDialogEndings,
    ::testing::Values(
        EndingCase{"Ok", [](QWidget* f) { gui::Click(f, "BitBtn1"); }, false},
        EndingCase{"Cancel", [](QWidget* f) { gui::Click(f, "BitBtn2"); }, true},
        EndingCase{"EnterInAField",
                   [](QWidget* f) {
                     QWidget* field = gui::Find(f, "ColEdit");
                     field->setFocus();  // as a click into the field would
                     gui::PressEnter(field);
                   },
                   false},
        EndingCase{"Esc", [](QWidget* f) { gui::PressEscape(gui::Find(f, "LineEdit")); }, true},
        EndingCase{"CloseBox", [](QWidget* f) { gui::PressCloseBox(f); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameSizeDialog, OkWithoutEditingKeepsCountsReadMeanwhile) {
  ImageSizeForm->LineEdit->SetText("10");
  // The field still says 10 while the count is 480. If OK read the fields again, it would bring
  // the 10 back.
  MainForm->LineCount = 480;  // as a frame-size file would set it
  EXPECT_TRUE(gui::ModalChain().When("ImageSizeForm", Press("BitBtn1")).Run([] {
    ImageSizeForm->ShowModal();
  }));
  EXPECT_EQ(MainForm->LineCount, 480);
}

TEST_F(UiTest, SampleWidthDialog) {
  // OK with no button checked leaves the width as it was: none after start-up.
  EXPECT_TRUE(gui::ModalChain().When("NumBytesForm", Press("BitBtn1")).Run([] {
    NumBytesForm->ShowModal();
  }));
  // An empty optional, not a default width, stands for no choice made so far.
  EXPECT_EQ(MainForm->SampleBytes, std::nullopt);

  // OK after a choice: the width stays, the buttons are shown unchecked next time.
  EXPECT_TRUE(gui::ModalChain()
                  .When("NumBytesForm",
                        [](QWidget* form) {
                          gui::Click(form, "RadioButton2");
                          gui::Click(form, "RadioButton1");
                          gui::Click(form, "RadioButton1");  // already checked: nothing
                          gui::Click(form, "BitBtn1");
                        })
                  .Run([] { NumBytesForm->ShowModal(); }));
  // The last button clicked decides: RadioButton2 alone would have left Int32.
  EXPECT_EQ(MainForm->SampleBytes, SampleType::UInt16);
  EXPECT_FALSE(NumBytesForm->RadioButton1->Checked());
  EXPECT_FALSE(NumBytesForm->RadioButton2->Checked());

  // Cancel keeps the check mark for the next showing.
  EXPECT_TRUE(gui::ModalChain()
                  .When("NumBytesForm",
                        [](QWidget* form) {
                          gui::Click(form, "RadioButton2");
                          gui::PressEscape(gui::Find(form, "RadioButton2"));
                        })
                  .Run([] { NumBytesForm->ShowModal(); }));
  EXPECT_TRUE(NumBytesForm->Cancelled);
  // The click had already set the width when Esc came, so after a cancelled showing SampleBytes
  // may hold a new value and only Cancelled tells that it was not confirmed.
  EXPECT_EQ(MainForm->SampleBytes, SampleType::Int32);
  bool shownChecked = false;
  EXPECT_TRUE(gui::ModalChain()
                  .When("NumBytesForm",
                        [&](QWidget* form) {
                          // Read while the dialog is up, to show that opening it does not clear
                          // the check mark; in the step before, OK had cleared it.
                          shownChecked = NumBytesForm->RadioButton2->Checked();
                          EXPECT_FALSE(NumBytesForm->Cancelled);
                          gui::PressCloseBox(form);
                        })
                  .Run([] { NumBytesForm->ShowModal(); }));
  EXPECT_TRUE(shownChecked);
  EXPECT_FALSE(NumBytesForm->Cancelled) << "the close box is no Cancel";
}

TEST_F(UiTest, DynamicScaleUnits) {
  // The last unit clicked wins; OK unchecks them all.
  EXPECT_TRUE(gui::ModalChain()
                  .When("DynamicScaleForm",
                        [](QWidget* form) {
                          gui::Click(form, "RadioButton1");
                          gui::Click(form, "RadioButton4");
                          // The buttons exclude each other, so checking the fourth unchecks the
                          // first.
                          EXPECT_FALSE(DynamicScaleForm->RadioButton1->Checked());
                          gui::PressEnter(gui::Find(form, "MinEdit"));
                        })
                  .Run([] { DynamicScaleForm->ShowModal(); }));
  EXPECT_EQ(MainForm->ScaleDivisor, LengthUnit::Millimetre);
  // A flag and not a count: two units were clicked and it is still 1. It outlasts OK and goes back
  // to 0 at the next showing.
  EXPECT_EQ(DynamicScaleForm->UnitChosen, 1);
  EXPECT_FALSE(DynamicScaleForm->Cancelled);

  // The close box after a click keeps the unit checked; the next showing
  // starts from nothing again and warns on OK.
  EXPECT_TRUE(gui::ModalChain()
                  .When("DynamicScaleForm",
                        [](QWidget* form) {
                          gui::Click(form, "RadioButton2");
                          gui::PressCloseBox(form);
                        })
                  .Run([] { DynamicScaleForm->ShowModal(); }));
  EXPECT_EQ(MainForm->ScaleDivisor, LengthUnit::Decimetre);
  EXPECT_TRUE(gui::ModalChain()
                  .When("DynamicScaleForm",
                        [](QWidget* form) {
                          // Here a showing clears the check mark left by the close box, unlike the
                          // sample-width dialog, which keeps one left by Cancel.
                          EXPECT_FALSE(DynamicScaleForm->RadioButton2->Checked());
                          EXPECT_EQ(DynamicScaleForm->UnitChosen, 0);
                          // With UnitChosen at 0, OK leads to the message box, although
                          // ScaleDivisor still holds the decimetres clicked in the showing before.
                          gui::Click(form, "BitBtn1");
                        })
                  .When("MessageBox", gui::PressOk)
                  .Run([] { DynamicScaleForm->ShowModal(); }));
  EXPECT_EQ(DynamicScaleForm->UnitChosen, 0);

  // Esc cancels; a unit clicked before stays the divisor.
  EXPECT_TRUE(gui::ModalChain()
                  .When("DynamicScaleForm",
                        [](QWidget* form) {
                          gui::Click(form, "RadioButton3");
                          gui::PressEscape(gui::Find(form, "MaxEdit"));
                        })
                  .Run([] { DynamicScaleForm->ShowModal(); }));
  EXPECT_TRUE(DynamicScaleForm->Cancelled);
  // Cancelling resets neither the flag nor the divisor, so UnitChosen at 1 does not mean that the
  // unit was confirmed.
  EXPECT_EQ(DynamicScaleForm->UnitChosen, 1);
  EXPECT_EQ(MainForm->ScaleDivisor, LengthUnit::Centimetre);
}

}  // namespace
}  // namespace tarnelo::ui::testing
