/*
 * Pins down when an edit's OnChange runs: synchronously, inside the keystroke or SetText call that
 * changed the text, and after the new text is in place. Handlers that assign other edits therefore
 * nest like ordinary function calls, and an exception unwinds through all of them. The tests log
 * from within the handlers and compare the exact sequence.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

using tarnelo::testing::gui::TypeInto;

class EditTest : public FormTest {
 protected:
  // Filled by the handlers in the order they run.
  std::vector<std::string> log_;
};

TEST_F(EditTest, TypingRunsTheHandlerAfterEveryCharacter) {
  dialog_->FirstEdit->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, dialog_->FirstEdit);
    log_.push_back(dialog_->FirstEdit->Text());
  };
  TypeInto(dialog_->FirstEdit, "120");
  // Deleting a character counts as a change too, so "12" is logged a second time.
  QTest::keyClick(dialog_->FirstEdit, Qt::Key_Backspace);
  EXPECT_EQ(log_, (std::vector<std::string>{"1", "12", "120", "12"}));
}

TEST_F(EditTest, AssigningRunsTheHandlerOnlyWhenTheTextChanges) {
  // Set before the handler is attached, so this first assignment leaves no entry.
  dialog_->FirstEdit->SetText("7");
  dialog_->FirstEdit->OnChange = [&](TObject*) { log_.push_back(dialog_->FirstEdit->Text()); };
  dialog_->FirstEdit->SetText("7");
  EXPECT_TRUE(log_.empty());
  dialog_->FirstEdit->SetText("8");
  dialog_->FirstEdit->SetText("");
  // The edit is already empty, so only the first of the two clearing calls is logged.
  dialog_->FirstEdit->SetText("");
  EXPECT_EQ(log_, (std::vector<std::string>{"8", ""}));
}

TEST_F(EditTest, HandlersRunNestedInsideTheCodeThatAssignedTheText) {
  dialog_->FirstEdit->OnChange = [&](TObject*) {
    log_.push_back("first begins");
    // "second 50" lands between the two entries of the first handler, which shows that SetText
    // returns only after the second handler has finished.
    dialog_->SecondEdit->SetText(dialog_->FirstEdit->Text() + "0");
    log_.push_back("first ends, second shows " + dialog_->SecondEdit->Text());
  };
  dialog_->SecondEdit->OnChange = [&](TObject*) { log_.push_back("second " + dialog_->SecondEdit->Text()); };
  dialog_->FirstEdit->SetText("5");
  EXPECT_EQ(log_, (std::vector<std::string>{"first begins", "second 50", "first ends, second shows 50"}));
}

TEST_F(EditTest, AHandlerMayRewriteItsOwnText) {
  // The nested run sees the final text and assigns nothing more.
  dialog_->FirstEdit->OnChange = [&](TObject*) {
    log_.push_back(dialog_->FirstEdit->Text());
    if (dialog_->FirstEdit->Text() != "fixed") dialog_->FirstEdit->SetText("fixed");
  };
  TypeInto(dialog_->FirstEdit, "x");
  EXPECT_EQ(log_, (std::vector<std::string>{"x", "fixed"}));
  EXPECT_EQ(dialog_->FirstEdit->Text(), "fixed");
}

TEST_F(EditTest, AnErrorInANestedHandlerEndsEveryHandlerThatLedToIt) {
  dialog_->FirstEdit->OnChange = [&](TObject*) {
    log_.push_back("first begins");
    dialog_->SecondEdit->SetText("boom");
    log_.push_back("first goes on");
  };
  // The throw leaves the inner SetText, then the first handler before its last log line, then the
  // outer SetText. No modal showing is involved, so the caller catches it and no error box
  // appears.
  dialog_->SecondEdit->OnChange = [&](TObject*) { throw Exception("Division by zero"); };
  try {
    dialog_->FirstEdit->SetText("1");
    ADD_FAILURE() << "the error did not come out of SetText";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Division by zero");
  }
  EXPECT_EQ(log_, (std::vector<std::string>{"first begins"}));
  // The texts were assigned before the handlers ran.
  EXPECT_EQ(dialog_->FirstEdit->Text(), "1");
  // The error does not roll the texts back.
  EXPECT_EQ(dialog_->SecondEdit->Text(), "boom");
}

}  // namespace
}  // namespace tarnelo::platform::testing
