// Archives opened in the desktop program: the DEM in one goes through the
// same dialogs and gives the same grid as the file lying loose, its grid
// offered beside the archive under the member's name; one of several DEMs is
// picked in a dialog worked by keys or mouse; an archive that holds no DEM
// or does not read ends the run in the error box.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ArchiveMember.h"
#include "archive_contents.h"
#include "errors.h"
#include "raw_file_names.h"
#include "support/archive_maker.h"
#include "support/sample_bytes.h"
#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

using tarnelo::testing::ArchiveForm;
using tarnelo::testing::ArchiveItem;
using tarnelo::testing::Exists;
using tarnelo::testing::Int16sBigEndian;
using tarnelo::testing::MakeFolder;
using tarnelo::testing::ReadBytes;
using tarnelo::testing::WriteArchive;
using tarnelo::testing::WriteBytes;

constexpr int kArchiveFilter = 8;  // the Open dialog's entry after All files

// An SRTM tile of 1201 x 1201 samples whose terrain differs with `seed`,
// with a void now and then.
std::string Tile(int seed) {
  constexpr std::size_t kSamples = 1201 * 1201;
  std::vector<std::int16_t> values;
  values.reserve(kSamples);
  const auto step = static_cast<std::size_t>(31 + seed);
  for (std::size_t k = 0; k < kSamples; ++k) {
    const auto height = static_cast<std::int32_t>(k * step % 4000) - 300;
    const bool isVoid = k % 7919 == static_cast<std::size_t>(seed);
    values.push_back(static_cast<std::int16_t>(isVoid ? -32768 : height));
  }
  return Int16sBigEndian(values);
}

// The names in `folder`, sorted, as TempDir::Listing gives them.
std::string Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// The grid file a run wrote, and the coordinate system file beside it.
struct Written {
  std::string grid;
  std::optional<std::string> projection;
};

Written WrittenAt(const std::string& gridPath) {
  const std::string prj = gridPath.substr(0, gridPath.size() - 4) + ".prj";
  return {ReadBytes(gridPath),
          Exists(prj) ? std::optional<std::string>(ReadBytes(prj)) : std::nullopt};
}

// The Save dialog: notes the name it offers and takes it as offered.
gui::ModalChain::Action TakeOfferedName(std::string& offered) {
  return [&offered](QWidget* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
      ADD_FAILURE() << "the Save dialog has no name field";
      gui::CancelFileDialog(d);
      return;
    }
    offered = edit->text().toStdString();
    qobject_cast<QDialog*>(d)->accept();  // QFileDialog's own accept is protected
  };
}

// The dynamic scale dialog: the unit it offers, then OK.
gui::ModalChain::Action TakeOfferedUnit() { return Press("BitBtn1"); }

// The dynamic scale dialog: notes the file being read and the information
// line, then cancels.
gui::ModalChain::Action NoteInputAndCancel(std::string& input, std::string& status) {
  return [&input, &status](QWidget* form) {
    input = MainForm->InputPath;
    status = MainForm->StatusBar1->SimpleText();
    gui::Click(form, "BitBtn2");
  };
}

// A file dropped on the main window, as the window system delivers it.
void Drop(const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(MainForm, &enter);
  QDropEvent drop(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(MainForm, &drop);
}

class ArchiveRuns : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Archives lie apart from the current folder, so that "beside the
    // archive" is told from "where the program runs".
    ASSERT_TRUE(MakeFolder(Path("downloads")));
    ASSERT_TRUE(MakeFolder(Path("loose")));
  }

  // Converts `files`, written loose into "loose/", opening `dem` as a
  // dropped file of its name would be, with the unit offered; the grid is
  // saved as "loose/<name>.asc".
  Written ConvertLoose(const std::vector<ArchiveItem>& files, const std::string& dem,
                       const std::string& name) {
    for (const ArchiveItem& file : files) {
      const std::string path = Path("loose/" + file.Name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      WriteBytes(path, file.Bytes);
    }
    gui::ModalChain chain;
    chain.When("OpenDialog", Choose(Path("loose/" + dem), FilterIndexForName(dem)))
        .When("DynamicScaleForm", TakeOfferedUnit())
        .When("SaveDialog", Choose(Path("loose/" + name)));
    EXPECT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
    return WrittenAt(Path("loose/" + name + ".asc"));
  }

  void ExpectRunEnded() {
    EXPECT_FALSE(MainForm->Grid) << "the run's grid is released";
    EXPECT_EQ(Screen->Cursor(), crArrow);
  }
};

// An archive of one DEM converts it straight away, and its grid is offered
// beside the archive under the member's name.
struct OneDemCase {
  const char* name;
  const char* archive;  // written into "downloads/"
  std::function<void(const std::string& path, const std::string& tile)> write;
  // What the same DEM is loose: its files, and the one opened.
  std::function<std::vector<ArchiveItem>(const std::string& tile)> loose;
  const char* dem;
  const char* offered;  // the name the Save dialog offers
  const char* status;   // how the information line begins
  friend void PrintTo(const OneDemCase& c, std::ostream* out) { *out << c.name; }
};

const char kTileStatus[] =
    "N46E006.hgt: 1201 lines x 1201 columns, 16-bit signed samples, big-endian, SRTM tile";
const char kBilHeader[] = "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\n"
                          "ULXMAP 500015\nULYMAP 4100045\nXDIM 30\nYDIM 30\n";

class OneDemArchives : public ArchiveRuns, public ::testing::WithParamInterface<OneDemCase> {};

TEST_P(OneDemArchives, ConvertTheirDemAsTheLooseFileAndOfferItsNameBesideTheArchive) {
  const OneDemCase& c = GetParam();
  const std::string tile = Tile(5);
  const std::string archive = Path(std::string("downloads/") + c.archive);
  c.write(archive, tile);

  std::string offered, status;
  bool chooserShown = false;
  ArchiveMemberForm->OnShow = [&](TObject*) { chooserShown = true; };
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(archive, kArchiveFilter))
      .When("DynamicScaleForm",
            [&](QWidget* form) {
              status = MainForm->StatusBar1->SimpleText();
              TakeOfferedUnit()(form);
            })
      .When("SaveDialog", TakeOfferedName(offered));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_FALSE(chooserShown) << "one DEM needs no choice";
  EXPECT_EQ(offered, c.offered);
  const std::string grid = Path(std::string("downloads/") + c.offered + ".asc");
  EXPECT_EQ(MainForm->OutputPath, grid);
  EXPECT_TRUE(status.starts_with(c.status)) << status;
  ExpectRunEnded();
  const Written fromArchive = WrittenAt(grid);

  const Written loose = ConvertLoose(c.loose(tile), c.dem, "loose");
  ASSERT_FALSE(loose.grid.empty());
  EXPECT_TRUE(fromArchive.grid == loose.grid) << "the grids differ";
  EXPECT_EQ(fromArchive.projection, loose.projection);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, OneDemArchives,
    ::testing::Values(
        // A folder and a file that is no DEM beside the tile.
        OneDemCase{"ZipWithAFolder", "L32.zip",
                   [](const std::string& path, const std::string& tile) {
                     WriteArchive(path, ArchiveForm::Zip,
                                  {{"L32/", ""},
                                   {"L32/N46E006.hgt", tile},
                                   {"L32/readme.txt", "Tiles of sheet L32.\n"}});
                   },
                   [](const std::string& tile) {
                     return std::vector<ArchiveItem>{{"N46E006.hgt", tile}};
                   },
                   "N46E006.hgt", "N46E006", kTileStatus},
        OneDemCase{"TarGz", "tiles.tar.gz",
                   [](const std::string& path, const std::string& tile) {
                     WriteArchive(path, ArchiveForm::TarGz, {{"N46E006.hgt", tile}});
                   },
                   [](const std::string& tile) {
                     return std::vector<ArchiveItem>{{"N46E006.hgt", tile}};
                   },
                   "N46E006.hgt", "N46E006", kTileStatus},
        // A compressed single file holds the file named like it.
        OneDemCase{"CompressedTile", "N46E006.hgt.gz",
                   [](const std::string& path, const std::string& tile) {
                     WriteArchive(path, ArchiveForm::Gzip, {{"N46E006.hgt", tile}});
                   },
                   [](const std::string& tile) {
                     return std::vector<ArchiveItem>{{"N46E006.hgt", tile}};
                   },
                   "N46E006.hgt", "N46E006", kTileStatus},
        // A raster placed by its header, read from the same archive.
        OneDemCase{"RasterWithItsHeaderInATar", "site.tar",
                   [](const std::string& path, const std::string&) {
                     WriteArchive(path, ArchiveForm::Tar,
                                  {{"site/dem.bil", Int16sBigEndian({5, -9, 7, 8, 9, 10})},
                                   {"site/dem.hdr", kBilHeader}});
                   },
                   [](const std::string&) {
                     return std::vector<ArchiveItem>{
                         {"dem.bil", Int16sBigEndian({5, -9, 7, 8, 9, 10})},
                         {"dem.hdr", kBilHeader}};
                   },
                   "dem.bil", "dem",
                   "dem.bil: 2 lines x 3 columns, 16-bit signed samples, big-endian, ESRI raster with "
                   "header file, from -9 to 10 m"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two tiles in a zip, with a file that is no DEM between them.
class TwoTileZip : public ArchiveRuns {
 protected:
  void SetUp() override {
    ArchiveRuns::SetUp();
    WriteArchive(zip_, ArchiveForm::Zip,
                 {{"L32/N46E006.hgt", Tile(5)},
                  {"L32/readme.txt", "Tiles of sheet L32.\n"},
                  {"L32/N47E007.hgt", Tile(9)}});
  }

  const std::string zip_ = Path("downloads/L32.zip");
  const std::string second_ = zip_ + "/L32/N47E007.hgt";
};

// Choosing the second tile converts it: its grid is that of the tile loose,
// offered under its own name.
TEST_F(TwoTileZip, TheTileChosenIsConverted) {
  std::vector<std::vector<std::string>> listed;
  std::string offered;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(zip_, kArchiveFilter))
      .When("ArchiveMemberForm",
            [&](QWidget* form) {
              for (int i = 0; i < ArchiveMemberForm->ListView1->ItemCount(); ++i)
                listed.push_back(ArchiveMemberForm->ListView1->Item(i));
              ArchiveMemberForm->ListView1->SetItemIndex(1);
              gui::Click(form, "BitBtn1");
            })
      .When("DynamicScaleForm", TakeOfferedUnit())
      .When("SaveDialog", TakeOfferedName(offered));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"L32/N46E006.hgt", "SRTM tile"},
                                                           {"L32/N47E007.hgt", "SRTM tile"}}));
  EXPECT_EQ(MainForm->InputPath, second_);
  EXPECT_EQ(offered, "N47E007");
  const Written fromArchive = WrittenAt(Path("downloads/N47E007.asc"));
  EXPECT_FALSE(Exists(Path("downloads/N46E006.asc")));
  ExpectRunEnded();

  const Written loose = ConvertLoose({{"N47E007.hgt", Tile(9)}}, "N47E007.hgt", "N47E007");
  ASSERT_FALSE(loose.grid.empty());
  EXPECT_TRUE(fromArchive.grid == loose.grid) << "the grids differ";
  EXPECT_EQ(fromArchive.projection, loose.projection);
}

// The chooser worked as a user does: from the keyboard (the list has the
// focus from the start), by a double click, by its buttons or its close
// box. A cancel ends the run with nothing written.
struct ChoiceCase {
  const char* name;
  std::function<void(QWidget* form)> answer;
  const char* member;  // the member converted; null: the run ends
  friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }
};

void Keys(std::initializer_list<Qt::Key> keys) {
  for (const Qt::Key key : keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
  }
}

void DoubleClickLine(int line) {
  TListView* list = ArchiveMemberForm->ListView1;
  const QRect rect = list->visualItemRect(list->topLevelItem(line));
  gui::DoubleClick(list->viewport(), rect.center());
}

class Choices : public TwoTileZip, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, TakeTheLineChosenOrEndTheRun) {
  const ChoiceCase& c = GetParam();
  WriteBytes(Path("downloads/N46E006.asc"), "an earlier result");
  bool listFocused = false;
  std::string input, status;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(zip_, kArchiveFilter))
      .When("ArchiveMemberForm", [&](QWidget* form) {
        listFocused = QApplication::focusWidget() == ArchiveMemberForm->ListView1;
        c.answer(form);
      });
  if (c.member) chain.When("DynamicScaleForm", NoteInputAndCancel(input, status));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_TRUE(listFocused) << "the list takes the keys from the first showing";
  if (c.member) {
    EXPECT_EQ(input, zip_ + "/" + c.member);
    const std::string name = std::filesystem::path(c.member).filename().string();
    EXPECT_TRUE(status.starts_with(name + ": 1201 lines")) << status;
  }
  EXPECT_EQ(dir.Listing(), "downloads loose") << "nothing written beside the run";
  EXPECT_EQ(Names(Path("downloads")), "L32.zip N46E006.asc");
  EXPECT_EQ(ReadBytes(Path("downloads/N46E006.asc")), "an earlier result");
  ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Archives, Choices,
    ::testing::Values(
        ChoiceCase{"EnterTakesTheFirst", [](QWidget*) { Keys({Qt::Key_Return}); },
                   "L32/N46E006.hgt"},
        ChoiceCase{"DownAndEnterTakeTheSecond",
                   [](QWidget*) { Keys({Qt::Key_Down, Qt::Key_Return}); }, "L32/N47E007.hgt"},
        ChoiceCase{"DownUpAndKeypadEnterTakeTheFirst",
                   [](QWidget*) { Keys({Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}); },
                   "L32/N46E006.hgt"},
        ChoiceCase{"EndAndEnterTakeTheLast", [](QWidget*) { Keys({Qt::Key_End, Qt::Key_Return}); },
                   "L32/N47E007.hgt"},
        ChoiceCase{"TabToOkAndEnter",
                   [](QWidget*) { Keys({Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return}); },
                   "L32/N47E007.hgt"},
        ChoiceCase{"DoubleClickTakesItsLine", [](QWidget*) { DoubleClickLine(1); },
                   "L32/N47E007.hgt"},
        ChoiceCase{"OkTakesTheLineClicked",
                   [](QWidget* form) {
                     TListView* list = ArchiveMemberForm->ListView1;
                     const QRect line = list->visualItemRect(list->topLevelItem(1));
                     gui::Click(list->viewport(), line.center());
                     gui::Click(form, "BitBtn1");
                   },
                   "L32/N47E007.hgt"},
        ChoiceCase{"EscapeEndsTheRun", [](QWidget*) { Keys({Qt::Key_Down, Qt::Key_Escape}); },
                   nullptr},
        ChoiceCase{"CancelEndsTheRun", [](QWidget* form) { gui::Click(form, "BitBtn2"); }, nullptr},
        ChoiceCase{"CloseBoxEndsTheRun", [](QWidget* form) { gui::PressCloseBox(form); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A dropped archive goes the way of one chosen in the Open dialog.
TEST_F(TwoTileZip, ADroppedArchiveOffersItsDems) {
  std::string input, status;
  gui::ModalChain chain;
  chain.When("ArchiveMemberForm", [](QWidget*) { Keys({Qt::Key_Down, Qt::Key_Return}); })
      .When("DynamicScaleForm", NoteInputAndCancel(input, status));
  ASSERT_TRUE(chain.Run([&] {
    Drop(zip_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !input.empty(); }, 10000));
  }));
  EXPECT_EQ(input, second_);
  ExpectRunEnded();
}

// A raw file whose frame lies nowhere has it asked for, as loose; the frame
// typed is not written into the archive, and the grid is the loose file's.
TEST_F(ArchiveRuns, ARawFileInAnArchiveHasItsFrameAskedAndNothingWrittenIntoIt) {
  const std::string samples = tarnelo::testing::Int32s({12345, -50, 0, 1, 2, 3});
  const std::string zip = Path("downloads/site.zip");
  WriteArchive(zip, ArchiveForm::Zip, {{"site_m4.raw", samples}});
  const std::string zipBytes = ReadBytes(zip);
  const auto georeference = [](QWidget* form) {
    gui::Retype(form, "PixSizeEdit", "30");
    gui::Retype(form, "XMinEdit", "500");
    gui::Retype(form, "YMinEdit", "200");
    gui::Click(form, "BitBtn1");
  };
  std::string offered;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(zip, kArchiveFilter))
      .When("ImageSizeForm", TypeFrame("2", "3"))
      .When("DynamicScaleForm", Unit("RadioButton3"))
      .When("CoordUTMForm", georeference)
      .When("SaveDialog", TakeOfferedName(offered));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_EQ(offered, "site_m4");
  EXPECT_EQ(Names(Path("downloads")), "site.zip site_m4.asc");
  EXPECT_EQ(ReadBytes(zip), zipBytes);
  ExpectRunEnded();

  WriteBytes(Path("loose/site_m4.raw"), samples);
  WriteBytes(Path("loose/site_m4.txt"), "2\r\n3\r\n");
  gui::ModalChain loose;
  loose.When("OpenDialog", Choose(Path("loose/site_m4.raw"), 1))
      .When("DynamicScaleForm", Unit("RadioButton3"))
      .When("CoordUTMForm", georeference)
      .When("SaveDialog", Choose(Path("loose/site_m4")));
  ASSERT_TRUE(loose.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  const std::string grid = ReadBytes(Path("downloads/site_m4.asc"));
  EXPECT_TRUE(grid.starts_with("ncols 3\r\nnrows 2\r\nxllcorner 500.000000\r\n")) << grid;
  EXPECT_EQ(grid, ReadBytes(Path("loose/site_m4.asc")));
}

// What the archive holds and does not read is warned of on the information
// line, as a surplus in a file is.
TEST_F(ArchiveRuns, WhatTheArchivePassesOverIsWarnedOf) {
  const std::string zip = Path("downloads/L32.zip");
  const std::string inner = Path("inner.zip");
  WriteArchive(inner, ArchiveForm::Zip, {{"N47E007.hgt", Tile(9)}});
  WriteArchive(zip, ArchiveForm::Zip,
               {{"N46E006.hgt", Tile(5)}, {"old/tiles.zip", ReadBytes(inner)}});
  const std::vector<std::string> warnings = DescribeArchive(zip).Warnings;
  ASSERT_EQ(warnings.size(), 1u);
  ASSERT_NE(warnings.front().find("old/tiles.zip"), std::string::npos) << warnings.front();

  std::string input, status;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(zip, kArchiveFilter))
      .When("DynamicScaleForm", NoteInputAndCancel(input, status));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_EQ(input, zip + "/N46E006.hgt");
  EXPECT_TRUE(status.starts_with("N46E006.hgt: 1201 lines")) << status;
  EXPECT_TRUE(status.ends_with("; " + warnings.front())) << status;
}

// An archive the run cannot use ends it in the error box with the core's
// words, before any dialog of the run and with nothing written.
struct RefusedCase {
  const char* name;
  std::function<void(const std::string& path)> write;
  const char* gist;  // part of the core's message
  friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class RefusedArchives : public ArchiveRuns, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedArchives, AreShownInTheErrorBox) {
  const RefusedCase& c = GetParam();
  const std::string path = Path("downloads/L32.zip");
  c.write(path);
  std::string expected;
  try {
    DescribeArchive(path);
    FAIL() << "the core reads the archive";
  } catch (const ConversionError& error) {
    expected = error.what();
  }
  ASSERT_NE(expected.find(c.gist), std::string::npos) << expected;

  std::string shown;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(path, kArchiveFilter)).When("ExceptionBox", [&](QWidget* box) {
    shown = qobject_cast<QMessageBox*>(box)->text().toStdString();
    gui::PressOk(box);
  });
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_TRUE(shown.starts_with(expected)) << shown;
  EXPECT_EQ(Names(Path("downloads")), "L32.zip");
  EXPECT_EQ(dir.Listing(), "downloads loose");
  ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedArchives,
    ::testing::Values(
        RefusedCase{"NoDem",
                    [](const std::string& path) {
                      WriteArchive(path, ArchiveForm::Zip,
                                   {{"readme.txt", "Nothing here.\n"},
                                    {"N46E006.jpg", "\xff\xd8\xff"}});
                    },
                    "holds no DEM"},
        RefusedCase{"OnlyAnArchiveInside",
                    [](const std::string& path) {
                      WriteArchive(path, ArchiveForm::Zip,
                                   {{"tiles.tar", std::string(1024, '\0')}});
                    },
                    "archives inside archives are not read"},
        RefusedCase{"Damaged",
                    [](const std::string& path) { WriteBytes(path, "PK\x03\x04 the rest"); },
                    "cannot read archive"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnelo::ui::testing
