// The main window's commands.
#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

TEST_F(UiTest, ExitFromTheMenuTheToolBarAndTheCloseBoxEndsTheApplication) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"menu", [] { MainForm->Exit->trigger(); }},
      {"tool button", [] { gui::Click(MainForm, "ExitSpeedButton"); }},
      {"close box", [] { gui::PressCloseBox(MainForm); }},
  };
  // The three ways share the forms that SetUp built once, so the second and third also need
  // Application->Run() to work again after an earlier exit.
  for (const auto& [name, exit] : ways) {
    EXPECT_TRUE(gui::ModalChain().WhenNoModal(exit).Run([] { Application->Run(); })) << name;
    EXPECT_FALSE(MainForm->isVisible()) << name;
  }
}

TEST_F(UiTest, TheOpenMenuItemAndToolButtonStartTheSameRun) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"menu", [] { MainForm->Open->trigger(); }},
      {"tool button", [] { gui::Click(MainForm, "OpenSpeedButton"); }},
  };
  for (const auto& [name, open] : ways) {
    // Declared inside the loop, so a way that opens no dialog leaves the title empty and fails the
    // comparison below instead of passing on the previous way's title.
    QString title;
    EXPECT_TRUE(gui::ModalChain()
                    .When("OpenDialog",
                          [&](QWidget* dialog) {
                            // The title is read before the cancel, while the dialog is certainly
                            // still there.
                            title = dialog->windowTitle();
                            gui::CancelFileDialog(dialog);
                          })
                    .Run(open))
        << name;
    EXPECT_EQ(title, "Open DEM") << name;
  }
}

}  // namespace
}  // namespace tarnelo::ui::testing
