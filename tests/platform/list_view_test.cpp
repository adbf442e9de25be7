// The list view: its lines and columns, the line chosen, and the keys and
// clicks that move the choice or end a dialog's showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;

using Lines = std::vector<std::vector<std::string>>;

const Lines kLines = {{"L32/N46E006.hgt", "SRTM tile"},
                      {"L32/dem.bil", "raster with header file"},
                      {"L32/N47E007.hgt", "SRTM tile"}};

// The test dialog with a list of three lines above its buttons, which note
// the line chosen when they run.
class ListViewTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    dialog_->GroupBox1->SetVisible(false);
    list_ = new TListView(dialog_);
    list_->SetName("ListView1");
    list_->SetBounds(8, 8, 241, 105);
    list_->SetColumns({{"DEM", 120}, {"What it is", 0}});
    list_->SetItems(kLines);
    dialog_->SetTabOrder({list_, dialog_->OkButton, dialog_->CancelButton});
    dialog_->OkButton->OnClick = [this](TObject*) {
      pressed_ = "OK " + std::to_string(list_->ItemIndex());
    };
    dialog_->CancelButton->OnClick = [this](TObject*) { pressed_ = "Cancel"; };
  }

  // Shows the dialog and lets `action` work it; the showing's result.
  TModalResult ShowAnswering(const gui::ModalChain::Action& action) {
    TModalResult result = mrNone;
    EXPECT_TRUE(gui::ModalChain().When("TestDialog", action).Run([&] {
      result = dialog_->ShowModal();
    }));
    return result;
  }

  QPoint LineCentre(int line) const {
    return list_->visualItemRect(list_->topLevelItem(line)).center();
  }

  TListView* list_ = nullptr;
  std::string pressed_;
};

TEST_F(ListViewTest, GivesBackItsLinesAndChoosesTheFirst) {
  ASSERT_EQ(list_->ItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list_->Item(i), kLines[static_cast<std::size_t>(i)]) << i;
  EXPECT_TRUE(list_->Item(3).empty());
  EXPECT_EQ(list_->ItemIndex(), 0);
  EXPECT_EQ(list_->headerItem()->text(0), QStringLiteral("DEM"));
  EXPECT_EQ(list_->headerItem()->text(1), QStringLiteral("What it is"));
  EXPECT_EQ(list_->columnWidth(0), 120);
  list_->SetItemIndex(2);
  EXPECT_EQ(list_->ItemIndex(), 2);
  EXPECT_TRUE(list_->topLevelItem(2)->isSelected());
  list_->SetItems({{"one", "alone"}});
  EXPECT_EQ(list_->ItemCount(), 1);
  EXPECT_EQ(list_->ItemIndex(), 0) << "new lines choose their first again";
  list_->SetItems({});
  EXPECT_EQ(list_->ItemIndex(), -1);
}

// Keys sent to the widget that has the focus, as a user types them.
struct ListKeyCase {
  const char* name;
  std::vector<Qt::Key> keys;
  const char* pressed;  // which button ran, with the line chosen then
  friend void PrintTo(const ListKeyCase& c, std::ostream* out) { *out << c.name; }
};

class ListViewKeyTest : public ListViewTest, public ::testing::WithParamInterface<ListKeyCase> {};

TEST_P(ListViewKeyTest, ArrowsMoveTheChoiceAndEnterOrEscEndTheShowing) {
  const ListKeyCase& c = GetParam();
  bool listFocused = false;
  ShowAnswering([&](QWidget*) {
    listFocused = QApplication::focusWidget() == list_;
    for (const Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
  });
  EXPECT_TRUE(listFocused) << "the list, first in the tab order, has the focus";
  EXPECT_EQ(pressed_, c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListViewKeyTest,
    ::testing::Values(
        ListKeyCase{"Enter", {Qt::Key_Return}, "OK 0"},
        ListKeyCase{"DownEnter", {Qt::Key_Down, Qt::Key_Return}, "OK 1"},
        ListKeyCase{"DownDownDownStopsAtTheLast",
                    {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "OK 2"},
        ListKeyCase{"UpStopsAtTheFirst", {Qt::Key_Up, Qt::Key_Enter}, "OK 0"},
        ListKeyCase{"EndHome", {Qt::Key_End, Qt::Key_Home, Qt::Key_Down, Qt::Key_Return}, "OK 1"},
        ListKeyCase{"EndEnter", {Qt::Key_End, Qt::Key_Return}, "OK 2"},
        ListKeyCase{"TabToCancelAndEnter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "Cancel"},
        ListKeyCase{"Esc", {Qt::Key_Down, Qt::Key_Escape}, "Cancel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, ADoubleClickChoosesItsLineAndRunsTheHandler) {
  std::vector<int> chosen;
  list_->OnDblClick = [&](TObject* sender) {
    EXPECT_EQ(sender, list_);
    chosen.push_back(list_->ItemIndex());
    dialog_->SetModalResult(mrOk);
  };
  EXPECT_EQ(ShowAnswering([&](QWidget*) { gui::DoubleClick(list_->viewport(), LineCentre(2)); }),
            mrOk);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(pressed_, "") << "no button ran";
}

// Below the last line a double click chooses nothing and runs nothing.
TEST_F(ListViewTest, ADoubleClickBelowTheLinesRunsNothing) {
  bool ran = false;
  list_->OnDblClick = [&](TObject*) { ran = true; };
  ShowAnswering([&](QWidget* form) {
    gui::DoubleClick(list_->viewport(), QPoint(10, list_->viewport()->height() - 3));
    gui::Click(form, "CancelButton");
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(list_->ItemIndex(), 0);
  EXPECT_TRUE(list_->topLevelItem(0)->isSelected()) << "the choice stays marked";
}

// A click with Ctrl on the chosen line leaves it chosen: there is always a
// line for OK to take.
TEST_F(ListViewTest, ACtrlClickDoesNotClearTheChoice) {
  ShowAnswering([&](QWidget* form) {
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, LineCentre(1));
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, Qt::ControlModifier, LineCentre(1));
    gui::Click(form, "OkButton");
  });
  EXPECT_EQ(pressed_, "OK 1");
  EXPECT_TRUE(list_->topLevelItem(1)->isSelected());
}

}  // namespace
}  // namespace tarnelo::platform::testing
