/*
 * Checks how buttons end a modal dialog: by click, by key, by the close box, or by a handler
 * calling Close. The fixture gives OK and Cancel handlers that log the form's modal result and
 * visibility at the moment they run, which is how the tests prove the order: result first, then
 * handler, then the end of the showing. ShowAnswering performs one action on the dialog and
 * returns what ShowModal returned.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

class BitButtonTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // What each handler finds: its name and the form's modal result.
    dialog_->OkButton->OnClick = [this](TObject*) { Log("OK"); };
    dialog_->CancelButton->OnClick = [this](TObject*) { Log("Cancel"); };
  }
  // An entry reads like "OK 1 shown": who ran, the form's result as a number (1 for mrOk, 2 for
  // mrCancel) and whether the dialog was still up.
  void Log(const std::string& who) {
    log_.push_back(who + " " + std::to_string(dialog_->ModalResult()) +
                   (dialog_->isVisible() ? " shown" : " hidden"));
  }
  // The action has to end the showing itself, as the chain holds no second step for the dialog.
  TModalResult ShowAnswering(const gui::ModalChain::Action& action) {
    TModalResult result = mrNone;
    EXPECT_TRUE(gui::ModalChain().When("TestDialog", action).Run([&] { result = dialog_->ShowModal(); }));
    return result;
  }

  std::vector<std::string> log_;
};

TEST_F(BitButtonTest, KindsGiveCaptionAndResult) {
  EXPECT_EQ(dialog_->OkButton->Caption(), "OK");
  EXPECT_EQ(dialog_->CancelButton->Caption(), "Cancel");
  EXPECT_EQ(dialog_->OkButton->ModalResult(), mrOk);
  EXPECT_EQ(dialog_->CancelButton->ModalResult(), mrCancel);
}

TEST_F(BitButtonTest, APressSetsTheResultBeforeTheHandlerAndEndsTheShowingAfterIt) {
  // The same dialog is shown twice. The second entry must read 2, so the result of the first
  // showing does not linger.
  EXPECT_EQ(ShowAnswering([](QWidget* form) { gui::Click(form, "OkButton"); }), mrOk);
  EXPECT_EQ(ShowAnswering([](QWidget* form) { gui::Click(form, "CancelButton"); }), mrCancel);
  EXPECT_EQ(log_, (std::vector<std::string>{"OK 1 shown", "Cancel 2 shown"}));
  EXPECT_FALSE(dialog_->isVisible());
}

struct KeyCase {
  const char* name;
  const char* focus;  // the control that has the focus and gets the key
  Qt::Key key;
  const char* handler;  // the button that runs, or "" for none
  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

// Inherits the logging handlers, so a key press is judged by the entry it leaves.
class BitButtonKeyTest : public BitButtonTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BitButtonKeyTest, EnterPressesOkOrTheFocusedButtonAndEscPressesCancel) {
  const KeyCase& c = GetParam();
  ShowAnswering([&](QWidget* form) {
    QWidget* focus = gui::Find(form, c.focus);
    // Focus is set first because Enter depends on it: on Cancel it presses Cancel, in an edit it
    // presses OK. Escape presses Cancel even when OK has the focus.
    focus->setFocus();
    QTest::keyClick(focus, c.key);
  });
  const std::string expected = std::string(c.handler) == "OK" ? "OK 1 shown" : "Cancel 2 shown";
  EXPECT_EQ(log_, std::vector<std::string>{expected});
}

// Key_Return is Enter on the main keyboard and Key_Enter the one on the keypad; both must work.
INSTANTIATE_TEST_SUITE_P(Keys, BitButtonKeyTest,
                         ::testing::Values(KeyCase{"EnterInEdit", "FirstEdit", Qt::Key_Return, "OK"},
                                           KeyCase{"KeypadEnterInEdit", "FirstEdit", Qt::Key_Enter, "OK"},
                                           KeyCase{"EnterOnOk", "OkButton", Qt::Key_Return, "OK"},
                                           KeyCase{"EnterOnCancel", "CancelButton", Qt::Key_Return, "Cancel"},
                                           KeyCase{"EscInEdit", "FirstEdit", Qt::Key_Escape, "Cancel"},
                                           KeyCase{"EscOnOk", "OkButton", Qt::Key_Escape, "Cancel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitButtonTest, EnterInAMemoStartsANewLineInstead) {
  auto* memo = new TMemo(dialog_);
  // The name is what gui::Find looks the control up by.
  memo->SetName("Memo1");
  memo->SetBounds(8, 150, 100, 30);
  TModalResult result = ShowAnswering([](QWidget* form) {
    QTest::keyClicks(gui::Find(form, "Memo1"), "a");
    // Had Enter pressed OK here, "b" would not have become a second line and the log would not
    // hold just the one entry from the click.
    QTest::keyClick(gui::Find(form, "Memo1"), Qt::Key_Return);
    QTest::keyClicks(gui::Find(form, "Memo1"), "b");
    gui::Click(form, "OkButton");
  });
  EXPECT_EQ(result, mrOk);
  // The memo can still be read because the end of a showing hides the dialog and does not destroy
  // it.
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(log_, std::vector<std::string>{"OK 1 shown"});
}

TEST_F(BitButtonTest, TheCloseBoxEndsTheShowingWithoutAnyHandler) {
  const TModalResult result = ShowAnswering([](QWidget* form) { gui::PressCloseBox(form); });
  // Either result is accepted; what matters is that no button handler ran and the dialog is gone.
  EXPECT_TRUE(result == mrCancel || result == mrNone);
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(BitButtonTest, CloseInAHandlerEndsTheShowing) {
  auto* apply = new TBitBtn(dialog_);  // no kind: no result of its own
  apply->SetName("Apply");
  apply->SetBounds(90, 120, 75, 25);
  // The button sets no result, so the mrCancel below comes from Close.
  apply->OnClick = [this](TObject*) { dialog_->Close(); };
  EXPECT_EQ(ShowAnswering([](QWidget* form) { gui::Click(form, "Apply"); }), mrCancel);
}

TEST_F(BitButtonTest, AModalBoxFromTheOkHandlerKeepsTheDialogUpUntilTheHandlerReturns) {
  // Replaces the handler from SetUp, so only the entry made after the box is logged. It reads
  // "after box 1 shown": the result was set before the box opened, and answering the box neither
  // changed it nor closed the dialog.
  dialog_->OkButton->OnClick = [this](TObject*) {
    MessageBox(nullptr, "No Dynamic Scale", "ERROR", MB_ICONWARNING | MB_OK);
    Log("after box");
  };
  bool shownUnderBox = false;
  TModalResult result = mrNone;
  EXPECT_TRUE(gui::ModalChain()
                  .When("TestDialog", [](QWidget* form) { gui::Click(form, "OkButton"); })
                  .When("MessageBox", [&](QWidget* box) {
                    shownUnderBox = dialog_->isVisible();
                    gui::PressOk(box);
                  })
                  .Run([&] { result = dialog_->ShowModal(); }));
  EXPECT_TRUE(shownUnderBox);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(log_, std::vector<std::string>{"after box 1 shown"});
}

}  // namespace
}  // namespace tarnelo::platform::testing
