/*
 * Drives error boxes and form creation through the real Application object, with ModalChain
 * answering each modal window in the order listed. The parameterized test calls ShowException
 * directly and reads the box. The HandlerErrorTest cases make a control's handler throw while a
 * dialog is shown modally, so the error surfaces as an ExceptionBox on top of the dialog and the
 * chain then has to go on. The last test covers CreateForm, including a form whose constructor
 * throws, and what is left after DestroyComponents.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

// One message given to ShowException and the text the box must show for it. PrintTo makes a
// failing case print its name instead of the bytes of the struct.
struct BoxText {
  const char* name;
  const char* message;
  const char* shown;
  friend void PrintTo(const BoxText& c, std::ostream* out) { *out << c.name; }
};

class ExceptionBoxTest : public FormTest, public ::testing::WithParamInterface<BoxText> {};

TEST_P(ExceptionBoxTest, ShowsTheMessageWithAPeriodWhenItsLastCharacterSortsAfterOne) {
  // The box takes its caption from the application title, which is checked below.
  Application->SetTitle("Tarnelo");
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  EXPECT_TRUE(gui::ModalChain()
                  .When("ExceptionBox",
                        [&](QWidget* widget) {
                          // Everything is copied out while the box is open, so the checks after
                          // Run need no pointer to it.
                          auto* box = qobject_cast<QMessageBox*>(widget);
                          text = box->text();
                          caption = box->windowTitle();
                          icon = box->icon();
                          buttons = box->standardButtons();
                          gui::PressOk(box);
                        })
                  .Run([] { Application->ShowException(Exception(GetParam().message)); }));
  EXPECT_EQ(text.toStdString(), GetParam().shown);
  EXPECT_EQ(caption, QStringLiteral("Tarnelo"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

// The rule compares the last character with the period, 0x2E, and takes no account of punctuation.
// A slash (0x2F) and a question mark (0x3F) sort after it, so "a/" becomes "a/." and "Why?"
// becomes "Why?.". A hyphen (0x2D), an exclamation mark (0x21) and a blank (0x20) sort before it
// and stay as they are. An empty message has no last character and gets no period.
INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionBoxTest,
    ::testing::Values(BoxText{"Empty", "", ""}, BoxText{"Letter", "Disk full", "Disk full."},
                      BoxText{"Period", "Done.", "Done."}, BoxText{"Slash", "a/", "a/."},
                      BoxText{"Digit", "Error 5", "Error 5."}, BoxText{"Question", "Why?", "Why?."},
                      BoxText{"Exclamation", "Stop!", "Stop!"}, BoxText{"Hyphen", "x -", "x -"},
                      BoxText{"Blank", "trailing ", "trailing "},
                      // Bytes of UTF-8 sort after every ASCII character.
                      BoxText{"Accent", "donn\xc3\xa9", "donn\xc3\xa9."}),
    [](const auto& info) { return std::string(info.param.name); });

class HandlerErrorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Only the exact text "0" throws. Typing "7" after it gives "07", which passes, so a test can
    // carry on in the same edit.
    dialog_->FirstEdit->OnChange = [this](TObject*) {
      if (dialog_->FirstEdit->Text() == "0") throw Exception("Division by zero");
    };
  }
  // A box step that notes the text and what is still shown under it.
  gui::ModalChain::Action NoteBox(std::vector<std::string>& notes) {
    // The action keeps a reference to notes, so the vector must outlive the chain that runs it.
    // Visibility is read before OK is pressed, while the box is still up.
    return [this, &notes](QWidget* box) {
      notes.push_back(qobject_cast<QMessageBox*>(box)->text().toStdString() +
                      (dialog_->isVisible() ? " over dialog" : ""));
      gui::PressOk(box);
    };
  }
};

// TestDialog is listed twice because the dialog must take input again once the box is closed. The
// "0" stays in the edit despite the error, hence "07" at the end.
TEST_F(HandlerErrorTest, AnErrorFromAHandlerIsShownAndTheShowingGoesOn) {
  std::vector<std::string> notes;
  TModalResult result = mrNone;
  EXPECT_TRUE(gui::ModalChain()
                  .When("TestDialog", [](QWidget* form) { gui::TypeInto(form, "FirstEdit", "0"); })
                  .When("ExceptionBox", NoteBox(notes))
                  .When("TestDialog", [](QWidget* form) {
                    gui::TypeInto(form, "FirstEdit", "7");
                    gui::Click(form, "OkButton");
                  })
                  .Run([&] { result = dialog_->ShowModal(); }));
  EXPECT_EQ(notes, std::vector<std::string>{"Division by zero. over dialog"});
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dialog_->FirstEdit->Text(), "07");
}

TEST_F(HandlerErrorTest, AnErrorInANestedModalShowingIsShownThereAndBothShowingsGoOn) {
  TTestDialog* outer = nullptr;
  Application->CreateForm(outer);
  outer->SetName("OuterDialog");
  // The handler blocks in the inner showing. When that ends, the outer OK press completes and
  // closes the outer dialog, so the chain needs no further step for it.
  outer->OkButton->OnClick = [this](TObject*) { dialog_->ShowModal(); };
  bool outerShownUnderBox = false;
  std::vector<std::string> notes;
  EXPECT_TRUE(gui::ModalChain()
                  .When("OuterDialog", [](QWidget* form) { gui::Click(form, "OkButton"); })
                  .When("TestDialog", [](QWidget* form) { gui::TypeInto(form, "FirstEdit", "0"); })
                  .When("ExceptionBox",
                        [&](QWidget* box) {
                          // NoteBox looks at the inner dialog only, so the outer one is checked
                          // here.
                          outerShownUnderBox = outer->isVisible();
                          NoteBox(notes)(box);
                        })
                  .When("TestDialog", [](QWidget* form) { gui::Click(form, "CancelButton"); })
                  .Run([&] { outer->ShowModal(); }));
  EXPECT_EQ(notes, std::vector<std::string>{"Division by zero. over dialog"});
  EXPECT_TRUE(outerShownUnderBox);
  EXPECT_FALSE(outer->isVisible());
}

TEST_F(HandlerErrorTest, AnErrorOfAnotherTypeIsShownWithAnEmptyMessage) {
  // An int carries no message, so the box text is empty and the note is just the suffix. The OK
  // press still ends the showing after the box, without another step.
  dialog_->OkButton->OnClick = [](TObject*) { throw 42; };
  std::vector<std::string> notes;
  EXPECT_TRUE(gui::ModalChain()
                  .When("TestDialog", [](QWidget* form) { gui::Click(form, "OkButton"); })
                  .When("ExceptionBox", NoteBox(notes))
                  .Run([&] { dialog_->ShowModal(); }));
  EXPECT_EQ(notes, std::vector<std::string>{" over dialog"});
}

// The TForm base is complete when this throws, so C++ destroys it again during unwinding.
struct Failing : TForm {
  explicit Failing(TApplication* owner) : TForm(owner) { throw Exception("cannot create"); }
};

TEST_F(FormTest, CreateFormStoresEachFormAndTheFirstIsTheMainForm) {
  EXPECT_EQ(Application->MainForm(), main_);
  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(Application->MainForm(), main_);
  Failing* failing = nullptr;
  // The error reaches the caller and the pointer is left null, so a failed form is never handed
  // out.
  EXPECT_THROW(Application->CreateForm(failing), Exception);
  EXPECT_EQ(failing, nullptr);
  // This destroys the forms, so the pointers to them must not be used after it.
  Application->DestroyComponents();
  EXPECT_EQ(Application->MainForm(), nullptr);
  for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TForm*>(window), nullptr);
}

}  // namespace
}  // namespace tarnelo::platform::testing
