/*
 * Checks what a form does across modal showings: where it stands, which widget has the focus,
 * which cursor holds, and how the main window runs. ShowModal blocks until the form closes, so the
 * checks run as ModalChain steps inside its event loop and can hand what they saw to locals that
 * are compared once the chain returns. ShowAndClose wraps this for tests of the dialog alone,
 * while MainWindowTest adds a menu item and a tool button and scripts a whole Application->Run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

// Compared and printed as one value, so a failed expectation shows all four numbers, such as
// 589,338 268x193.
struct Placement {
  int left, top, width, height;
  bool operator==(const Placement&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}
// Reads the form's outer size, frame included, where Qt's width() and height() leave the frame
// out; the two must not be mixed.
Placement PlacementOf(const TForm* form) {
  return {form->Left(), form->Top(), form->Width(), form->Height()};
}

// Shows the dialog modally, notes where it stands, runs `alsoDo`, and closes.
Placement ShowAndClose(TForm* dialog, const std::function<void(TForm*)>& alsoDo = nullptr) {
  // Stays all zero if the step never runs, which no placement expected in these tests equals.
  Placement seen{};
  EXPECT_TRUE(gui::ModalChain()
                  .When(QString::fromStdString(dialog->Name()),
                        [&](QWidget*) {
                          // Taken before alsoDo, so a form that alsoDo moves or resizes is still
                          // reported where it opened.
                          seen = PlacementOf(dialog);
                          if (alsoDo) alsoDo(dialog);
                          // Setting the result ends ShowModal; without it the chain would wait
                          // until its timeout.
                          dialog->SetModalResult(mrOk);
                        })
                  .Run([&] { dialog->ShowModal(); }));
  return seen;
}

struct CentreCase {
  const char* name;
  Placement main;
  Placement expected;  // for a 268 x 193 dialog
  friend void PrintTo(const CentreCase& c, std::ostream* out) { *out << c.name; }
};

class CentreTest : public FormTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreTest, TheFirstShowingCentresOnTheMainForm) {
  const Placement& m = GetParam().main;
  // The main form must be in place before the first ShowModal, since later showings do not centre
  // again.
  main_->SetBounds(m.left, m.top, m.width, m.height);
  EXPECT_EQ(ShowAndClose(dialog_), GetParam().expected);
}

// Worked for Designed: 424 + (599 - 268) / 2 = 424 + 165 = 589, and 171 + (527 - 193) / 2 = 338.
// For SmallMainForm the height difference is 100 - 193 = -93, halved to -46 and not -47, so the
// top is 100 - 46 = 54.
INSTANTIATE_TEST_SUITE_P(
    Places, CentreTest,
    ::testing::Values(CentreCase{"Designed", {424, 171, 599, 527}, {589, 338, 268, 193}},
                      // Odd differences are halved toward zero.
                      CentreCase{"OddDifference", {10, 20, 301, 200}, {26, 23, 268, 193}},
                      // Partly off the left and top: raised to 0.
                      CentreCase{"RaisedToZero", {0, 0, 100, 50}, {0, 0, 268, 193}},
                      // Negative odd differences are halved toward zero too.
                      CentreCase{"SmallMainForm", {100, 100, 100, 100}, {16, 54, 268, 193}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first result is dropped, because it is noted before the lambda moves the form. Growing the
// inner size grows the outer one by as much: 268 + 50 = 318 and 193 + 20 = 213. The third showing
// would reveal a form that drifts or grows by its frame each time.
TEST_F(FormTest, LaterShowingsComeBackWhereAndAsLargeAsTheFormWasClosed) {
  ShowAndClose(dialog_, [](TForm* form) {
    form->move(30, 40);
    form->resize(form->width() + 50, form->height() + 20);
  });
  main_->SetBounds(0, 0, 800, 600);  // no re-centring on the main form
  EXPECT_EQ(ShowAndClose(dialog_), (Placement{30, 40, 318, 213}));
  EXPECT_EQ(ShowAndClose(dialog_), (Placement{30, 40, 318, 213}));
}

TEST_F(FormTest, OnShowRunsAtEveryShowingBeforeTheFormIsVisible) {
  std::vector<bool> visibleInOnShow;
  dialog_->OnShow = [&](TObject* sender) {
    EXPECT_EQ(sender, dialog_);
    visibleInOnShow.push_back(dialog_->isVisible());
  };
  ShowAndClose(dialog_);
  ShowAndClose(dialog_);
  // One entry for each showing, so the length also proves that OnShow ran once per ShowModal.
  EXPECT_EQ(visibleInOnShow, (std::vector<bool>{false, false}));
}

TEST_F(FormTest, FocusStartsAtTheFirstTabStopAndComesBackWhereItWas) {
  // The label and group box take no focus; the tab order puts SecondEdit first.
  auto* label = new TLabel(dialog_);
  label->SetCaption("Line :");
  dialog_->SetTabOrder({dialog_->SecondEdit, dialog_->FirstEdit, dialog_->OkButton, dialog_->CancelButton});
  QWidget* first = nullptr;
  ShowAndClose(dialog_, [&](TForm* form) {
    first = form->focusWidget();
    // Moves the focus while the form is up; the second showing must start here and not at the
    // first tab stop.
    dialog_->CancelButton->setFocus();
  });
  EXPECT_EQ(first, dialog_->SecondEdit);
  QWidget* second = nullptr;
  ShowAndClose(dialog_, [&](TForm* form) { second = form->focusWidget(); });
  EXPECT_EQ(second, dialog_->CancelButton);
}

// The screen's cursor is held as Qt's override cursor, and crDefault means no override at all. A
// showing has to lift the override and put it back, so both Screen->Cursor() and overrideCursor()
// are checked.
TEST_F(FormTest, TheDefaultCursorHoldsDuringAShowingAndTheEarlierOneReturns) {
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  bool overridden = true;
  TCursor during = crHourGlass;
  ShowAndClose(dialog_, [&](TForm*) {
    overridden = QGuiApplication::overrideCursor() != nullptr;
    during = Screen->Cursor();
  });
  EXPECT_FALSE(overridden);
  EXPECT_EQ(during, crDefault);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // A new cursor must replace the override. Were it stacked on the old one, taking one off for
  // crDefault would uncover the wait cursor again.
  Screen->SetCursor(crArrow);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormTest, OuterSizeIncludesTheFrame) {
  // The margins are asked for during a showing, because the form has a window handle only once its
  // native window exists.
  ShowAndClose(dialog_, [](TForm* form) {
    const QMargins frame = form->windowHandle()->frameMargins();
    EXPECT_EQ(form->width() + frame.left() + frame.right(), 268);
    EXPECT_EQ(form->height() + frame.top() + frame.bottom(), 193);
  });
}

// The main window through Run: a menu item and a tool button open the dialog;
// while it is up the main window takes no input; closing the main window ends
// Run.
class MainWindowTest : public FormTest {
 protected:
  void SetUp() override {
    // Must come first: it creates main_, on which the menu and the bar are built, and the dialog_
    // that the handlers open.
    FormTest::SetUp();
    auto* menu = new TMainMenu(main_);
    auto* files = new TMenuItem(menu);
    files->SetCaption("Files");
    open_ = new TMenuItem(files);
    open_->SetName("Open");
    open_->SetCaption("DEM Open ");
    open_->OnClick = [this](TObject*) { dialog_->ShowModal(); };
    auto* bar = new TToolBar(main_);
    button_ = new TSpeedButton(bar);
    button_->SetName("OpenSpeedButton");
    button_->SetBounds(0, 2, 32, 32);
    button_->SetHint("Open DEM");
    button_->SetShowHint(true);
    button_->OnClick = [this](TObject*) {
      ++buttonClicks_;
      dialog_->ShowModal();
    };
  }

  TMenuItem* open_ = nullptr;
  TSpeedButton* button_ = nullptr;
  // Counts the tool button's clicks alone, not the menu item's, so a refused click shows as an
  // unchanged count.
  int buttonClicks_ = 0;
};

TEST_F(MainWindowTest, RunShowsTheMainFormAtItsPlaceUntilItIsClosed) {
  Placement seen{};
  bool dialogBlocksMain = false;
  EXPECT_TRUE(gui::ModalChain()
                  .WhenNoModal([&] {
                    seen = PlacementOf(main_);
                    gui::Click(button_);
                  })
                  .When("TestDialog",
                        [&](QWidget* form) {
                          // Goes in through the window because Qt applies modality there; a click
                          // sent straight to the widget would reach the button.
                          gui::ClickThroughWindow(button_);  // refused: the dialog is modal
                          dialogBlocksMain = buttonClicks_ == 1;
                          gui::Click(form, "OkButton");
                        })
                  .WhenNoModal([&] { open_->trigger(); })
                  .When("TestDialog", [](QWidget* form) { gui::Click(form, "CancelButton"); })
                  .WhenNoModal([&] { main_->Close(); })
                  .Run([] { Application->Run(); }));
  EXPECT_EQ(seen, (Placement{424, 171, 599, 527}));
  EXPECT_TRUE(dialogBlocksMain);
  EXPECT_EQ(buttonClicks_, 1);
  EXPECT_FALSE(main_->isVisible());
}

TEST_F(MainWindowTest, TheToolBarRunsAlongTheTopAndButtonsShowTheirHints) {
  main_->show();
  auto* bar = button_->parentWidget();
  // The button reaches from 2 to 2 + 32 = 34 within the bar's 36.
  EXPECT_EQ(bar->geometry(), QRect(0, 0, main_->ClientArea()->width(), 36));
  EXPECT_EQ(button_->toolTip(), QStringLiteral("Open DEM"));
  EXPECT_EQ(button_->iconSize(), QSize(32, 32));
  // The menu bar sits above the client area.
  EXPECT_GT(main_->ClientArea()->y(), 0);
  main_->hide();
}

}  // namespace
}  // namespace tarnelo::platform::testing
