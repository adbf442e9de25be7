// Shared set-up for the platform tests: a main form where the application's
// main window stands, and a small dialog with the usual controls.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

#include "platform.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tarnelo::platform::testing {

// 268 x 193, like the frame-size dialog: two edits in a group box, OK and
// Cancel.
class TTestDialog : public TForm {
 public:
  explicit TTestDialog(TApplication* owner) : TForm(owner) {
    SetName("TestDialog");
    SetCaption(" Test");
    SetBounds(0, 0, 268, 193);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetCaption(" Values ");
    GroupBox1->SetBounds(8, 8, 241, 105);
    FirstEdit = new TEdit(GroupBox1);
    FirstEdit->SetName("FirstEdit");
    FirstEdit->SetBounds(72, 16, 57, 21);
    SecondEdit = new TEdit(GroupBox1);
    SecondEdit->SetName("SecondEdit");
    SecondEdit->SetBounds(72, 56, 57, 21);
    OkButton = new TBitBtn(this);
    OkButton->SetName("OkButton");
    OkButton->SetKind(bkOK);
    OkButton->SetBounds(168, 120, 75, 25);
    CancelButton = new TBitBtn(this);
    CancelButton->SetName("CancelButton");
    CancelButton->SetKind(bkCancel);
    CancelButton->SetBounds(8, 120, 75, 25);
  }

  TGroupBox* GroupBox1;
  TEdit* FirstEdit;
  TEdit* SecondEdit;
  TBitBtn* OkButton;
  TBitBtn* CancelButton;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(main_);
    main_->SetName("MainForm");
    main_->SetBounds(424, 171, 599, 527);
    Application->CreateForm(dialog_);
  }
  void TearDown() override {
    Application->DestroyComponents();
    Screen->SetCursor(crDefault);
  }

  TForm* main_ = nullptr;
  TTestDialog* dialog_ = nullptr;
};

}  // namespace tarnelo::platform::testing
