// The harness itself: a wrong script must fail, not hang.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

// The first step opens TestDialog over OuterDialog and nothing answers the second, so the chain
// gives up once 200 ms have passed since the first. Its message must name both the step waited for
// and the window then on top. Both modal loops have to be closed, or Run would not return.
TEST_F(FormTest, AStepThatNeverComesFailsTheChainAndClosesTheModalWindows) {
  TTestDialog* outer = nullptr;
  Application->CreateForm(outer);
  outer->SetName("OuterDialog");
  outer->OkButton->OnClick = [this](TObject*) { dialog_->ShowModal(); };
  const ::testing::AssertionResult result =
      gui::ModalChain()
          .When("OuterDialog", [](QWidget* form) { gui::Click(form, "OkButton"); })
          .When("NoSuchWindow", [](QWidget*) {})
          .Run([&] { outer->ShowModal(); }, 200);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("NoSuchWindow"), std::string::npos) << result.message();
  EXPECT_NE(std::string(result.message()).find("TestDialog"), std::string::npos) << result.message();
  EXPECT_FALSE(outer->isVisible());
  EXPECT_FALSE(dialog_->isVisible());
}

// The trigger returns at once without running an event loop, so the chain's timer never fires and
// its step is left over.
TEST_F(FormTest, StepsLeftOverWhenTheTriggerReturnsFailTheChain) {
  const ::testing::AssertionResult result =
      gui::ModalChain().When("TestDialog", [](QWidget*) {}).Run([] {});
  EXPECT_FALSE(result);
}

TEST_F(FormTest, AShowingIsNotAnsweredTwiceWhileItCloses) {
  // Two steps for two showings: the second must wait for the second showing.
  int showings = 0;
  dialog_->OnShow = [&](TObject*) { ++showings; };
  std::vector<int> answered;
  EXPECT_TRUE(gui::ModalChain()
                  .When("TestDialog", [&](QWidget* form) {
                    answered.push_back(showings);
                    gui::Click(form, "OkButton");
                  })
                  .When("TestDialog", [&](QWidget* form) {
                    answered.push_back(showings);
                    gui::Click(form, "OkButton");
                  })
                  .Run([&] {
                    dialog_->ShowModal();
                    dialog_->ShowModal();
                  }));
  // Both showings use the same widget. Had the second step taken the first showing while it was
  // closing, this would read 1, 1.
  EXPECT_EQ(answered, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tarnelo::platform::testing
