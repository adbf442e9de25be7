/*
 * Checks MessageBox as one blocking call: the chain's step finds the box by its class, copies what
 * it shows and presses OK, which lets the call return. The copies are compared after the chain.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

TEST_F(FormTest, TheWarningBoxIsModalAndReturnsWhenDismissed) {
  // An hourglass set beforehand gives the cursor checks their meaning: the box must lift it while
  // it is up and bring it back afterwards.
  Screen->SetCursor(crHourGlass);
  QMessageBox* seen = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QString caption;
  bool defaultCursor = false;
  int result = 0;
  EXPECT_TRUE(gui::ModalChain()
                  .When("QMessageBox",
                        [&](QWidget* widget) {
                          seen = qobject_cast<QMessageBox*>(widget);
                          icon = seen->icon();
                          text = seen->text();
                          caption = seen->windowTitle();
                          defaultCursor = QGuiApplication::overrideCursor() == nullptr;
                          EXPECT_EQ(seen->windowModality(), Qt::ApplicationModal);
                          EXPECT_EQ(seen->standardButtons(), QMessageBox::Ok);
                          gui::PressOk(seen);
                        })
                  .Run([&] { result = MessageBox(nullptr, "No Dynamic Scale", "ERROR", MB_ICONWARNING | MB_OK); }));
  // Once the box is dismissed the pointer is only tested against null, not followed.
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(text, QStringLiteral("No Dynamic Scale"));
  EXPECT_EQ(caption, QStringLiteral("ERROR"));
  EXPECT_TRUE(defaultCursor);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
}

}  // namespace
}  // namespace tarnelo::platform::testing
