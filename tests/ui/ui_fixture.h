// The desktop program as start-up builds it, in a fresh temporary folder that
// is also the current one, with helpers that answer its dialogs like a user.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

#include <string>

#include "ArchiveMember.h"
#include "Author.h"
#include "CoordUTM.h"
#include "Copyrigth.h"
#include "DynamicScale.h"
#include "EnglishInfo.h"
#include "FrenchInfo.h"
#include "ImageSize.h"
#include "MainWindow.h"
#include "NumBytes.h"
#include "SpanishInfo.h"
#include "Startup.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace tarnelo::ui::testing {

namespace gui = tarnelo::testing::gui;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.Path()));
    Application->SetTitle("Tarnelo");
    CreateForms();
  }
  void TearDown() override {
    Application->DestroyComponents();
    Screen->SetCursor(crDefault);
    QDir::setCurrent(savedFolder_);
  }

  std::string Path(const std::string& name) const { return dir.File(name); }

  tarnelo::testing::TempDir dir;

 private:
  QString savedFolder_;
};

// Answers for the dialogs of a run, as chain steps.
inline gui::ModalChain::Action Choose(const std::string& path, int filterIndex = 0) {
  return [path, filterIndex](QWidget* d) {
    gui::ChooseFile(d, QString::fromStdString(path), filterIndex);
  };
}

inline gui::ModalChain::Action Cancel() { return [](QWidget* d) { gui::CancelFileDialog(d); }; }

inline gui::ModalChain::Action Press(const char* button) {
  return [button](QWidget* form) { gui::Click(form, button); };
}

inline gui::ModalChain::Action TypeFrame(const char* lines, const char* columns) {
  return [lines, columns](QWidget* form) {
    gui::Retype(form, "LineEdit", lines);
    gui::Retype(form, "ColEdit", columns);
    gui::Click(form, "BitBtn1");
  };
}

// A unit button of the dynamic scale dialog, then OK.
inline gui::ModalChain::Action Unit(const char* radioButton) {
  return [radioButton](QWidget* form) {
    gui::Click(form, radioButton);
    gui::Click(form, "BitBtn1");
  };
}

}  // namespace tarnelo::ui::testing
