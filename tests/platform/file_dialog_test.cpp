/*
 * Runs the open and save dialog components against a temporary folder of small files and checks
 * what they offer and what they remember. Each test goes through the fixture's Execute, which
 * notes the dialog's title, folder, name and filters before an answer chooses a file or cancels.
 * The checks then compare that offer with the component's FileName and FilterIndex. The process's
 * current folder is shared state: SetUp moves it into the temporary folder and TearDown puts it
 * back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace tarnelo::platform::testing {
namespace {

namespace gui = tarnelo::testing::gui;
using tarnelo::testing::TempDir;
using tarnelo::testing::WriteBytes;

// What a showing of the dialog offered.
struct Offer {
  std::string title;
  std::string folder;
  std::string name;
  std::vector<std::string> filters;  // as the user sees them
  // The combo box counts from 0, so OfferOf adds 1 to match FilterIndex.
  int filter = 0;  // from 1
};

Offer OfferOf(QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  // These are the object names Qt gives the controls of its own file dialog; a native system
  // dialog would not have them.
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  Offer offer{dialog->windowTitle().toStdString(), dialog->directory().absolutePath().toStdString(),
              dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString(),
              {}, types->currentIndex() + 1};
  for (int i = 0; i < types->count(); ++i) offer.filters.push_back(types->itemText(i).toStdString());
  return offer;
}

class FileDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (const char* name : {"a_m2.raw", "b_m4.raw", "c.raw", "old.asc"}) WriteBytes(dir_.File(name), "x");
    // Must be read before the next line changes it, or TearDown could not restore it.
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(Folder());
    open_ = new TOpenDialog(main_);
    open_->SetName("OpenDialog");
    open_->SetTitle("Open DEM");
    // A folder that does not exist on the test platform, so the dialog has to fall back to the
    // current one.
    open_->SetInitialDir("c:\\images");
    // Captions and patterns alternate, separated by bars. These are three filters, numbered 1 to
    // 3.
    open_->SetFilter("DEM_m4 [Name_m4]|*_m4.raw|DEM_m2 [Name_m2]|*_m2.raw|All DEMs in raw format|*.raw");
  }
  void TearDown() override {
    // Done while dir_ still exists, as members are destroyed only after TearDown.
    QDir::setCurrent(savedCurrent_);
    FormTest::TearDown();
  }
  // Symbolic links are resolved, so the path compares equal to the one the dialog reports even if
  // the temporary folder is reached through a link.
  QString Folder() const { return QDir(QString::fromStdString(dir_.Path())).canonicalPath(); }
  std::string PathOf(const char* name) const { return (Folder() + "/" + name).toStdString(); }

  // Runs Execute, answering the dialog with `answer` after noting its offer.
  bool Execute(TOpenDialog* component, const QString& name, Offer& offer,
               const std::function<void(QWidget*)>& answer) {
    // Two outcomes are kept apart: the chain's own success is checked here, while the return value
    // says whether the user confirmed.
    bool confirmed = false;
    EXPECT_TRUE(gui::ModalChain()
                    .When(name,
                          [&](QWidget* dialog) {
                            // Noted before the answer runs, since the answer may change the name
                            // and filter or close the dialog.
                            offer = OfferOf(dialog);
                            answer(dialog);
                          })
                    .Run([&] { confirmed = component->Execute(); }));
    return confirmed;
  }

  TempDir dir_;
  QString savedCurrent_;
  TOpenDialog* open_ = nullptr;
};

TEST_F(FileDialogTest, AMissingInitialFolderGivesWayToTheCurrentOne) {
  Offer offer;
  // The dialog opens on filter 1 and the answer switches to 2, so the FilterIndex check shows that
  // the choice was taken over.
  EXPECT_TRUE(Execute(open_, "OpenDialog", offer, [](QWidget* d) { gui::ChooseFile(d, "a_m2.raw", 2); }));
  EXPECT_EQ(offer.title, "Open DEM");
  EXPECT_EQ(offer.folder, Folder().toStdString());
  EXPECT_EQ(offer.filters, (std::vector<std::string>{"DEM_m4 [Name_m4] (*_m4.raw)", "DEM_m2 [Name_m2] (*_m2.raw)",
                                                     "All DEMs in raw format (*.raw)"}));
  EXPECT_EQ(offer.filter, 1);
  EXPECT_EQ(open_->FileName(), PathOf("a_m2.raw"));
  EXPECT_EQ(open_->FilterIndex(), 2);
}

TEST_F(FileDialogTest, TheNextShowingOffersTheChoiceAgainAndCancelChangesNothing) {
  Offer offer;
  ASSERT_TRUE(Execute(open_, "OpenDialog", offer, [](QWidget* d) { gui::ChooseFile(d, "c.raw", 3); }));
  QDir::setCurrent(QDir::tempPath());  // the last choice counts, not the current folder
  EXPECT_FALSE(Execute(open_, "OpenDialog", offer, [](QWidget* d) {
    // Filter and name are both changed before cancelling, so the checks below would notice if
    // either leaked into the component.
    qobject_cast<QFileDialog*>(d)->selectNameFilter(qobject_cast<QFileDialog*>(d)->nameFilters()[0]);
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("b_m4.raw");
    gui::CancelFileDialog(d);
  }));
  EXPECT_EQ(offer.folder, Folder().toStdString());
  EXPECT_EQ(offer.name, "c.raw");
  EXPECT_EQ(offer.filter, 3);
  EXPECT_EQ(open_->FileName(), PathOf("c.raw"));
  EXPECT_EQ(open_->FilterIndex(), 3);
}

TEST_F(FileDialogTest, CancelBeforeAnyChoiceLeavesNoNameAndTheFirstFilter) {
  Offer offer;
  EXPECT_FALSE(Execute(open_, "OpenDialog", offer, [](QWidget* d) { gui::CancelFileDialog(d); }));
  EXPECT_EQ(open_->FileName(), "");
  EXPECT_EQ(open_->FilterIndex(), 1);
}

TEST_F(FileDialogTest, TheSaveDialogNeverAsksToReplaceAFile) {
  auto* save = new TSaveDialog(main_);
  save->SetName("SaveDialog");
  save->SetTitle("SAVE RESULT");
  save->SetInitialDir(Folder().toStdString());
  save->SetFilter("Name without extension [*.asc]|*.asc;*.txt");
  // The current folder is moved away, so the offered folder can come only from the initial folder.
  QDir::setCurrent(QDir::tempPath());
  Offer offer;
  // A question box would be left unanswered and fail the chain.
  EXPECT_TRUE(Execute(save, "SaveDialog", offer, [](QWidget* d) { gui::ChooseFile(d, "old.asc"); }));
  EXPECT_EQ(offer.folder, Folder().toStdString());  // an existing initial folder is used
  // Semicolons between patterns are shown as blanks. The caption names only one of the two
  // patterns, so the list is added in full.
  EXPECT_EQ(offer.filters, std::vector<std::string>{"Name without extension [*.asc] (*.asc *.txt)"});
  EXPECT_EQ(save->FileName(), PathOf("old.asc"));
  EXPECT_EQ(save->FilterIndex(), 1);
}

// The type column names the program's own files; each pattern is shown once;
// no column is cut; the dialog comes back as large as it was closed.
TEST_F(FileDialogTest, TypesPatternsColumnsAndSize) {
  // The extension is given in capitals but must match the lower-case names on disk.
  open_->SetFileTypeName("RAW", "Raw DEM samples");
  // Filter 3 is the one that matches both files checked below; filter 1 would list only names
  // ending in _m4.raw.
  open_->SetFilterIndex(3);
  Offer offer;
  std::map<std::string, std::string> types;
  // Starts false, so the test fails if the answer never runs.
  bool columnsFit = false;
  QSize shownSize;
  EXPECT_FALSE(Execute(open_, "OpenDialog", offer, [&](QWidget* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    // The file information arrives from a thread of its own.
    for (int tries = 0; tries < 300 && types["c.raw"].empty(); ++tries) {
      // Waiting keeps the event loop going so that the file information can arrive. 300 tries of
      // 10 ms bound the wait at about 3 seconds.
      QTest::qWait(10);
      const QModelIndex folder = model->index(Folder());
      for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex name = model->index(row, 0, folder);
        // Column 2 of the file system model is the type.
        types[name.data().toString().toStdString()] = model->index(row, 2, folder).data().toString().toStdString();
      }
    }
    columnsFit = true;
    // Columns 1 to 3 are size, type and date; the name column is left out. The cast is needed
    // because sizeHintForColumn is public in QAbstractItemView but protected in QTreeView.
    for (int column = 1; column < 4; ++column)
      columnsFit = columnsFit && view->columnWidth(column) >= static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
    shownSize = dialog->size();
    // Resized before cancelling: unlike the name and the filter, the size is remembered from a
    // cancelled showing.
    dialog->resize(shownSize + QSize(40, 30));
    gui::CancelFileDialog(d);
  }));
  EXPECT_EQ(types["c.raw"], "Raw DEM samples");
  EXPECT_EQ(types["a_m2.raw"], "Raw DEM samples");
  EXPECT_TRUE(columnsFit);
  EXPECT_GE(shownSize.width(), 760);
  QSize again;
  auto* save = new TSaveDialog(main_);
  save->SetName("SaveDialog");
  save->SetFilter("Name without extension [*.asc]|*.asc");
  Execute(save, "SaveDialog", offer, [](QWidget* d) { gui::CancelFileDialog(d); });
  // The caption already contains the only pattern, so nothing is added to it.
  EXPECT_EQ(offer.filters, std::vector<std::string>{"Name without extension [*.asc]"});
  // The save dialog shown in between must not disturb the remembered size.
  Execute(open_, "OpenDialog", offer, [&](QWidget* d) {
    again = d->size();
    gui::CancelFileDialog(d);
  });
  EXPECT_EQ(again, shownSize + QSize(40, 30));
}

}  // namespace
}  // namespace tarnelo::platform::testing
