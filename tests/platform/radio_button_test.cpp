/*
 * Checks the exclusive choice among radio buttons and when their click handlers run. SetUp shows
 * the dialog without a modal loop, so the tests act on the buttons directly and need no chain. The
 * handlers it installs log the button's name with the marks as they stand at that moment, so one
 * entry proves both that the handler ran and that the siblings had already changed.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

using tarnelo::testing::gui::Click;

// Two exclusive buttons in one group box and a third alone in another, each
// handler logging its name and the check marks it finds.
class RadioButtonTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    auto* units = new TGroupBox(dialog_);
    units->SetBounds(8, 8, 241, 105);
    two_ = MakeButton(units, "RadioButton1", 24);
    four_ = MakeButton(units, "RadioButton2", 56);
    auto* other = new TGroupBox(dialog_);
    other->SetBounds(8, 120, 241, 40);
    alone_ = MakeButton(other, "RadioButton3", 16);
    dialog_->show();
  }

  TRadioButton* MakeButton(TGroupBox* parent, const std::string& name, int top) {
    auto* button = new TRadioButton(parent);
    button->SetName(name);
    button->SetCaption("2 bytes");
    button->SetBounds(24, top, 113, 17);
    button->OnClick = [this, button](TObject* sender) {
      EXPECT_EQ(sender, button);
      log_.push_back(button->Name() + Marks());
    };
    return button;
  }

  // One character per button in the order two_, four_, alone_, after a space that parts it from
  // the name: " -x-" means that only four_ is checked.
  std::string Marks() const {
    return std::string(" ") + (two_->Checked() ? "x" : "-") + (four_->Checked() ? "x" : "-") +
           (alone_->Checked() ? "x" : "-");
  }

  TRadioButton* two_ = nullptr;
  TRadioButton* four_ = nullptr;
  TRadioButton* alone_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(RadioButtonTest, AClickChecksUnchecksTheSiblingsThenRunsTheHandler) {
  Click(two_);
  Click(four_);
  EXPECT_EQ(log_, (std::vector<std::string>{"RadioButton1 x--", "RadioButton2 -x-"}));
}

TEST_F(RadioButtonTest, AClickOnTheCheckedButtonRunsNothing) {
  Click(two_);
  Click(two_);
  EXPECT_EQ(log_, (std::vector<std::string>{"RadioButton1 x--"}));
  EXPECT_TRUE(two_->Checked());
}

// The click lands at 113 - 2 = 111 across and 17 / 2 = 8 down, in the control's own coordinates.
TEST_F(RadioButtonTest, TheWholeRectangleTakesTheClick) {
  // Far right of the control, well past its caption.
  Click(two_, QPoint(two_->Width() - 2, two_->Height() / 2));
  EXPECT_TRUE(two_->Checked());
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(RadioButtonTest, GroupBoxesDoNotAffectEachOther) {
  Click(two_);
  Click(alone_);
  EXPECT_EQ(log_, (std::vector<std::string>{"RadioButton1 x--", "RadioButton3 x-x"}));
}

// Three calls give two entries: the repeated check is silent, and so is four_ when it loses its
// mark to two_.
TEST_F(RadioButtonTest, CheckingFromCodeRunsTheHandlerOnlyWhenTheStateChanges) {
  four_->SetChecked(true);
  four_->SetChecked(true);
  two_->SetChecked(true);
  EXPECT_EQ(log_, (std::vector<std::string>{"RadioButton2 -x-", "RadioButton1 x--"}));
}

// Qt ignores setChecked(false) on the checked button of an exclusive group, so SetChecked has to
// do more than pass the call on. The log is cleared first because checking two_ from code adds an
// entry.
TEST_F(RadioButtonTest, TheLastCheckedButtonCanBeUncheckedFromCodeSilently) {
  two_->SetChecked(true);
  log_.clear();
  two_->SetChecked(false);
  four_->SetChecked(false);
  EXPECT_EQ(Marks(), " ---");
  EXPECT_TRUE(log_.empty());
  // The group is still exclusive afterwards.
  Click(four_);
  Click(two_);
  EXPECT_EQ(Marks(), " x--");
}

// These handlers replace the logging ones. The clicked button is already checked when its handler
// runs, so checking it again changes nothing and must not start the handler anew.
TEST_F(RadioButtonTest, HandlersThatSetTheMarksAgainDoNotRunThemselves) {
  // As the dialogs' handlers do: check the own button, uncheck the other.
  two_->OnClick = [&](TObject*) {
    log_.push_back("two");
    two_->SetChecked(true);
    four_->SetChecked(false);
  };
  four_->OnClick = [&](TObject*) {
    log_.push_back("four");
    two_->SetChecked(false);
    four_->SetChecked(true);
  };
  Click(two_);
  Click(four_);
  EXPECT_EQ(log_, (std::vector<std::string>{"two", "four"}));
  EXPECT_EQ(Marks(), " -x-");
}

TEST_F(RadioButtonTest, ArrowKeysChooseTheNextButtonLikeAClick) {
  Click(two_);
  // Arrow keys move within the group from the application's focus widget.
  dialog_->activateWindow();
  // Runs the event loop until the activation arrives; only in an active window does setFocus make
  // two_ the application's focus widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
  two_->setFocus();
  QTest::keyClick(two_, Qt::Key_Down);
  EXPECT_EQ(log_, (std::vector<std::string>{"RadioButton1 x--", "RadioButton2 -x-"}));
}

}  // namespace
}  // namespace tarnelo::platform::testing
