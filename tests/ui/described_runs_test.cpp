// Raw DEMs that describe themselves, opened in the desktop program: the
// dialogs their description answers are not shown, and the grid written is
// the batch converter's, byte for byte.
#include <QMessageBox>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DynamicScale.h"
#include "command_line.h"
#include "support/sample_bytes.h"
#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

using tarnelo::testing::Exists;
using tarnelo::testing::Int16sBigEndian;
using tarnelo::testing::Int32s;
using tarnelo::testing::ReadBytes;
using tarnelo::testing::WriteBytes;

// Writes small rasters with their side files into a temporary folder, opens them through the main
// form's dialogs and checks what the user sees and what is written. A table of DescribedRun rows
// drives one parameterised test, which runs the desktop program first and the batch converter
// second on the same input and compares their files. Two further tests stand apart: one types the
// frame that a world file lacks, the other walks through inputs that must end in the error box. A
// row's bytes, header, range and status text depend on each other and have to change together.
template <typename Real>
std::string Reals(const std::vector<Real>& values, bool bigEndian) {
  std::string bytes;
  for (const Real v : values) {
    // The bytes come out in the host's own order, so the cases that pass false and declare a
    // little-endian file rely on a little-endian host.
    std::string sample(reinterpret_cast<const char*>(&v), sizeof v);
    // Reversing inside one sample keeps the samples in order; reversing the finished string would
    // also turn the grid back to front.
    if (bigEndian) std::reverse(sample.begin(), sample.end());
    bytes += sample;
  }
  return bytes;
}

// Terrain of `count` samples, a void (-32768) now and then.
std::vector<std::int16_t> Terrain(std::size_t count) {
  std::vector<std::int16_t> values;
  for (std::size_t k = 0; k < count; ++k) {
    // The voids sit at k = 5, 9978, 19951 and so on. In a tile of 1201 x 1201 = 1442401 samples
    // the last is k = 1436117, which makes the 145 voids of the SRTM status lines. The other
    // samples run from 0 - 400 = -400 to 4999 - 400 = 4599, because 37 shares no factor with 5000
    // and so reaches every remainder.
    values.push_back(k % 9973 == 5 ? -32768 : static_cast<std::int16_t>(k * 37 % 5000 - 400));
  }
  return values;
}

// Written beside dem.bil as its .prj, so that both programs have the same coordinate system to
// pass on.
const char kUtm33[] =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The unit is given twice, as a button and as a -u value, and the two must agree or the grids
// compared at the end differ in scale: RadioButton2 goes with dm, RadioButton3 with cm, and null
// with m.
struct DescribedRun {
  const char* name;
  const char* input;
  int filterIndex;
  // Writes the input and what lies beside it into the folder.
  std::function<void(const tarnelo::testing::TempDir&)> make;
  bool metresOffered;      // chosen as the dialog shows: the file's own unit
  // Null fits only a row whose metresOffered is true: OK with no unit checked brings up a message
  // box, for which the chain has no step.
  const char* unitButton;  // clicked in the dynamic scale dialog; null: the unit offered
  const char* unit;        // the batch converter's -u for the same grid
  // Compared whole, decimals included: "5 10" for whole samples, "0.100000 12.000000" for real
  // ones.
  const char* shownRange;  // "MIN MAX" in the dynamic scale dialog
  // A prefix is enough, so a row may stop early, as the ENVI rows do before the corner.
  const char* status;      // how the information line begins
  friend void PrintTo(const DescribedRun& c, std::ostream* out) { *out << c.name; }
};

class DescribedRuns : public UiTest, public ::testing::WithParamInterface<DescribedRun> {};

// The chain has steps for opening, unit and saving, and none for the frame-size or sample-width
// dialog, whose answers the description is to give. Holding the grid against a batch run spares
// each row an expected grid of its own.
TEST_P(DescribedRuns, AskOnlyWhatTheFileLeavesOpenAndWriteTheBatchConvertersGrid) {
  const DescribedRun& c = GetParam();
  c.make(dir);
  // Cuts at the last dot, so "N45E006 (1).hgt" gives "N45E006 (1).txt".
  const std::string frameSizeFile =
      Path(std::string(c.input).substr(0, std::string(c.input).rfind('.')) + ".txt");
  // Taken after make and before the run, because the site_m4.raw row brings its own site_m4.txt:
  // what is asked is that the run adds no such file, not that there is none.
  const bool hadFrameSizeFile = Exists(frameSizeFile);
  bool unitOffered = false;
  std::string shownRange;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path(c.input), c.filterIndex))
      .When("DynamicScaleForm",
            [&](QWidget* form) {
              // Both readings come before any click, since clicking a unit button would change the
              // very state that metresOffered describes.
              unitOffered = DynamicScaleForm->RadioButton1->Checked();
              shownRange = DynamicScaleForm->MinEdit->Text() + " " + DynamicScaleForm->MaxEdit->Text();
              if (c.unitButton) gui::Click(form, c.unitButton);
              gui::Click(form, "BitBtn1");
            })
      .When("SaveDialog", Choose(Path("result")));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_EQ(unitOffered, c.metresOffered);
  EXPECT_EQ(shownRange, c.shownRange);
  EXPECT_TRUE(MainForm->StatusBar1->SimpleText().starts_with(c.status))
      << MainForm->StatusBar1->SimpleText();
  // Looked at before the batch converter runs, so that a file found here can only come from the
  // desktop run.
  EXPECT_EQ(Exists(frameSizeFile), hadFrameSizeFile) << "a described frame writes no frame-size file";

  std::ostringstream out, err;
  const cli::Console console{out, err};
  // Both programs are given a name without extension, and the files read back carry .asc and .prj.
  // A failed batch run stops the test here, before its output is read.
  ASSERT_EQ(cli::RunCommandLine({"-q", "-u", c.unit, "-o", Path("batch"), Path(c.input)}, console),
            cli::kExitSuccess)
      << err.str();
  EXPECT_EQ(ReadBytes(Path("result.asc")), ReadBytes(Path("batch.asc")));
  // Presence is compared first: an input without a coordinate system passes when neither program
  // writes a .prj, and contents are read only where there is a file.
  EXPECT_EQ(Exists(Path("result.prj")), Exists(Path("batch.prj")));
  if (Exists(Path("batch.prj"))) {
    EXPECT_EQ(ReadBytes(Path("result.prj")), ReadBytes(Path("batch.prj")));
  }
}

// A world file needs the frame to place the grid: typed in the frame-size
// dialog, it places it all the same.
TEST_F(UiTest, AWorldFilePlacesTheGridOnceItsFrameIsTyped) {
  // Six 32-bit samples fill the 2 x 3 frame typed below. No site_m4.txt is written, so the frame
  // has to be asked for.
  WriteBytes(Path("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  // The last two lines are the centre of the upper-left cell. The corner follows as x = 500015 -
  // 30 / 2 = 500000 and y = 4100045 + 15 - 2 * 30 = 4100000; the y needs the line count, which the
  // world file does not hold.
  WriteBytes(Path("site_m4.wld"), "30\n0\n0\n-30\n500015\n4100045\n");
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("site_m4.raw"), 1))
      .When("ImageSizeForm", TypeFrame("2", "3"))
      .When("DynamicScaleForm", Unit("RadioButton1"))
      .When("SaveDialog", Choose(Path("result")));
  ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  EXPECT_TRUE(ReadBytes(Path("result.asc"))
                  .starts_with("ncols 3\r\nnrows 2\r\nxllcorner 500000.000000\r\n"
                               "yllcorner 4100000.000000\r\ncellsize 30.000000\r\n"))
      << ReadBytes(Path("result.asc"));
}

// What the core refuses of a described file reaches the error box, naming
// the file and the reason, and the run ends with nothing written.
TEST_F(UiTest, ARefusedDescribedFileIsShownInTheErrorBox) {
  // Each message is a fragment searched for in the box's text. Several begin with the bare file
  // name and its closing quote, which leaves out the folder in front of it.
  const struct {
    const char* input;
    std::function<void(const tarnelo::testing::TempDir&)> make;
    const char* message;
  } cases[] = {
      {"N45E006.hgt", [](const auto& d) { WriteBytes(d.File("N45E006.hgt"), std::string(10, '\0')); },
       "N45E006.hgt\" holds 10 bytes; a tile holds 1201 x 1201"},
      {"dem.bil",
       [](const auto& d) {
         WriteBytes(d.File("dem.bil"), std::string(12, '\0'));
         WriteBytes(d.File("dem.hdr"), "NROWS x\nNCOLS 3\n");
       },
       "dem.hdr\", line 1: NROWS \"x\" is not a whole number"},
      {"grid.flt",
       [](const auto& d) {
         WriteBytes(d.File("grid.flt"),
                    Reals<float>({1, 2, 3, 4, std::numeric_limits<float>::infinity(), 6}, false));
         WriteBytes(d.File("grid.hdr"),
                    "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nbyteorder LSBFIRST\n");
       },
       "grid.flt\" holds an infinite sample in line 2, column 2"},
      {"pairs.img",
       [](const auto& d) {
         // 16 bytes are two samples of two 32-bit floats, so the size agrees with the header and
         // only the data type is left to refuse.
         WriteBytes(d.File("pairs.img"), std::string(16, '\0'));
         WriteBytes(d.File("pairs.hdr"), "ENVI\nsamples = 2\nlines = 1\nbands = 1\ndata type = 6\n");
       },
       "data type 6 is complex (two 32-bit floats), which an ESRI ASCII grid cannot hold"},
      {"two.bil",
       [](const auto& d) {
         // 1 line x 2 columns x 2 bands at 8 bits make these 4 bytes, so the band count is the
         // sole reason for the refusal.
         WriteBytes(d.File("two.bil"), std::string(4, '\0'));
         WriteBytes(d.File("two.hdr"), "NROWS 1\nNCOLS 2\nNBANDS 2\nNBITS 8\n");
       },
       "two.bil\" holds 2 bands, and the desktop program reads files of one"},
      // A place no number can hold is refused before any grid is written.
      {"far.bil",
       [](const auto& d) {
         WriteBytes(d.File("far.bil"), std::string(4, '\0'));
         WriteBytes(d.File("far.hdr"), "NROWS 2\nNCOLS 2\nNBITS 8\nULXMAP 0\nULYMAP 0\nXDIM 1e308\nYDIM 1e308\n");
       },
       "far.hdr\": the grid's lower-left corner lies beyond the range of numbers"},
      // A side file that fails to read is named.
      {"mem.bil",
       [](const auto& d) {
         WriteBytes(d.File("mem.bil"), std::string(4, '\0'));
#ifndef _WIN32
         // On Linux this file opens but reading its start fails, as nothing is mapped at address
         // zero. The header is thus found and opened, and the error comes from the read.
         std::filesystem::create_symlink("/proc/self/mem", d.File("mem.hdr"));
#endif
       },
       "cannot read header file \""},
      // A download cut short, a header given for its raster: named, and no
      // frame asked for nor written beside them.
      {"N57E011.SRTMGL1.hgt.zip",
       [](const auto& d) { WriteBytes(d.File("N57E011.SRTMGL1.hgt.zip"), "PK\x03\x04 the rest"); },
       "cannot read archive \""},
      {"site.hdr",
       [](const auto& d) {
         // The raster is complete, 2 x 3 samples of 16 bits in 12 bytes; the refusal comes from
         // choosing the header in its place.
         WriteBytes(d.File("site.bil"), std::string(12, '\0'));
         WriteBytes(d.File("site.hdr"), "NROWS 2\nNCOLS 3\nNBITS 16\n");
       },
       "site.hdr\" is the header file of \""},
  };
  // The cases share one folder and leave their files in it, so each needs a base name of its own,
  // or it could meet another case's header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    c.make(dir);
    std::string shown;
    gui::ModalChain chain;
    chain.When("OpenDialog", Choose(Path(c.input), 3)).When("ExceptionBox", [&](QWidget* box) {
      // The text is copied before OK closes the box. The cast gives null for a widget that is not
      // a QMessageBox, so this step relies on ExceptionBox being one.
      shown = qobject_cast<QMessageBox*>(box)->text().toStdString();
      gui::PressOk(box);
    });
    ASSERT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    // The listing also holds what earlier cases left. That works because no case writes an .asc or
    // .txt itself; one that did would fail here and in the cases after it.
    EXPECT_EQ(dir.Listing().find(".asc"), std::string::npos);
    EXPECT_EQ(dir.Listing().find(".txt"), std::string::npos);
    EXPECT_FALSE(MainForm->Grid);
  }
}

// In the SRTM rows 1201 samples span one degree, so a cell is 1 / 1200 = 0.000833 degrees. The
// outer samples lie on the degree lines, which puts the corner half a cell outside: 6 - 1 / 2400 =
// 5.999583 and 45 - 1 / 2400 = 44.999583.
INSTANTIATE_TEST_SUITE_P(
    Workflow, DescribedRuns,
    ::testing::Values(
        DescribedRun{"SrtmTile", "N45E006.hgt", 4,
                     [](const auto& d) { WriteBytes(d.File("N45E006.hgt"), Int16sBigEndian(Terrain(1201 * 1201))); },
                     true, nullptr, "m", "-400 4599",
                     "N45E006.hgt: 1201 lines x 1201 columns, 16-bit signed samples, big-endian, SRTM tile, "
                     "from -400 to 4599 m, 145 voids; lower-left corner 5.999583333333334, "
                     "44.999583333333334, cell size 0.0008333333333333334 from the SRTM tile name and size"},
        // As a browser saves a tile twice: a tile all the same.
        DescribedRun{"SrtmTileSavedTwice", "N45E006 (1).hgt", 3,
                     [](const auto& d) { WriteBytes(d.File("N45E006 (1).hgt"), Int16sBigEndian(Terrain(1201 * 1201))); },
                     true, nullptr, "m", "-400 4599",
                     "N45E006 (1).hgt: 1201 lines x 1201 columns, 16-bit signed samples, big-endian, SRTM tile, "
                     "from -400 to 4599 m, 145 voids; lower-left corner 5.999583333333334, "
                     "44.999583333333334, cell size 0.0008333333333333334 from the SRTM tile name and size"},
        // Chosen under the generic filter: the header, not the filter, tells the type.
        DescribedRun{"EsriBilWithItsPrjUnderTheGenericFilter", "dem.bil", 3,
                     [](const auto& d) {
                       // -9999 is the header's NODATA value, so it makes the 1 void and the range
                       // starts at 5.
                       WriteBytes(d.File("dem.bil"), Int16sBigEndian({5, -9999, 7, 8, 9, 10}));
                       // ULXMAP and ULYMAP are the centre of the upper-left cell, hence the corner
                       // 500015 - 15 = 500000 and 4100045 + 15 - 60 = 4100000.
                       WriteBytes(d.File("dem.hdr"), "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
                                                     "BYTEORDER M\nNODATA -9999\nULXMAP 500015\n"
                                                     "ULYMAP 4100045\nXDIM 30\nYDIM 30\n");
                       WriteBytes(d.File("dem.prj"), kUtm33);
                     },
                     true, nullptr, "m", "5 10",
                     "dem.bil: 2 lines x 3 columns, 16-bit signed samples, big-endian, ESRI raster with "
                     "header file, from 5 to 10 m, 1 void; lower-left corner 500000.000000, "
                     "4100000.000000, cell size 30.000000 from the header file"},
        // Its coordinate system named by its map info alone.
        DescribedRun{"EnviImgInCentimetres", "dem.img", 6,
                     [](const auto& d) {
                       // The length is given because the literal holds zero bytes and would
                       // otherwise end after its first byte. Low byte first, it reads 1, 2, 3, 4.
                       WriteBytes(d.File("dem.img"), std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
                       WriteBytes(d.File("dem.hdr"),
                                  "ENVI\nsamples = 2\nlines = 2\nbands = 1\ndata type = 12\n"
                                  "interleave = bsq\nbyte order = 0\nmap info = {UTM, 1, 1, 500000, "
                                  "4100000, 10, 10, 33, North, WGS-84}\n");
                     },
                     true, "RadioButton3", "cm", "1 4",
                     "dem.img: 2 lines x 2 columns, 16-bit unsigned samples, little-endian, ENVI raster "
                     "with header file, from 1 to 4 m, 0 voids"},
        // The design's own file, placed by a world file: only the unit is asked.
        DescribedRun{"DesignsRawFilePlacedByAWorldFile", "site_m4.raw", 1,
                     [](const auto& d) {
                       WriteBytes(d.File("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
                       // Lines first, then columns. A raw file names no unit, so nothing is
                       // offered, the row has to click a button, and its status line shows the
                       // range without "m".
                       WriteBytes(d.File("site_m4.txt"), "2\r\n3\r\n");
                       WriteBytes(d.File("site_m4.wld"), "30\n0\n0\n-30\n500015\n4100045\n");
                     },
                     false, "RadioButton3", "cm", "-50 12345",
                     "site_m4.raw: 2 lines x 3 columns, 32-bit signed samples, little-endian, raw file "
                     "with world file, from -50 to 12345, 0 voids"},
        // Real values: shown as their cells print them, NaN and the declared
        // value as voids, written in metres as the batch converter writes them.
        DescribedRun{"GridFloat", "grid.flt", 5,
                     [](const auto& d) {
                       const float nan = std::numeric_limits<float>::quiet_NaN();
                       // One void is the declared -9999 and the other is NaN, which leaves 0.1 and
                       // 12 as the range.
                       WriteBytes(d.File("grid.flt"), Reals<float>({1.5f, -9999, 7.25f, 0.1f, nan, 12}, false));
                       // xllcorner and yllcorner give the corner itself, so they reach the status
                       // line without the half-cell shift that ULXMAP needs.
                       WriteBytes(d.File("grid.hdr"), "ncols 3\nnrows 2\nxllcorner 500000\nyllcorner 4100000\n"
                                                      "cellsize 30\nNODATA_value -9999\nbyteorder LSBFIRST\n");
                     },
                     true, nullptr, "m", "0.100000 12.000000",
                     "grid.flt: 2 lines x 3 columns, 32-bit float samples, little-endian, ESRI raster with "
                     "header file, from 0.100000 to 12.000000 m, 2 voids; lower-left corner 500000.000000, "
                     "4100000.000000, cell size 30.000000 from the header file"},
        DescribedRun{"EnviDoublesBigEndianInDecimetres", "dem.dat", 6,
                     [](const auto& d) {
                       // -32767 is the ignore value; if it were counted, the range would start
                       // there and not at -0.25. The reversed bytes answer to byte order = 1.
                       WriteBytes(d.File("dem.dat"), Reals<double>({-0.25, 3000.125, -32767, 4.5}, true));
                       WriteBytes(d.File("dem.hdr"),
                                  "ENVI\nsamples = 2\nlines = 2\nbands = 1\ndata type = 5\n"
                                  "interleave = bsq\nbyte order = 1\ndata ignore value = -32767\n"
                                  "map info = {UTM, 1, 1, 500000, 4100000, 10, 10, 33, North, WGS-84}\n");
                     },
                     true, "RadioButton2", "dm", "-0.250000 3000.125000",
                     "dem.dat: 2 lines x 2 columns, 64-bit float samples, big-endian, ENVI raster "
                     "with header file, from -0.250000 to 3000.125000 m, 1 void"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnelo::ui::testing
