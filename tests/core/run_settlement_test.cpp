// A run settled from what the file says and what the user says, pinned by
// the grid it writes: its corner and cell size lines and its cells' text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ascii_grid_writer.h"
#include "raw_description.h"
#include "run_settlement.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::TempDir;

// What a file says of itself, as the readers of its formats describe it.
enum class FileSays {
  Nothing,          // a bare raw file of i16
  TileInMetres,     // an SRTM tile: its unit and lower-left corner
  WorldFile,        // the upper-left cell's centre, cells 2 wide
  FloatsInMetres,   // a GridFloat header: f32, its unit and lower-left corner
  OblongCells,      // a world file whose cells are 2 by 2.5
};

constexpr FrameSize kFrame{2, 3};

RawDescription Described(FileSays file, const std::string& path) {
  RawDescription d;
  d.Path = path;
  d.Frame = Fact<FrameSize>{kFrame, FactSource::FrameSizeFile};
  d.Type = Fact<SampleType>{SampleType::Int16, FactSource::FileName};
  const auto place = [&](GridPlacement placement, FactSource source) {
    d.Placement = Fact<GridPlacement>{placement, source};
  };
  switch (file) {
    case FileSays::Nothing:
      break;
    case FileSays::TileInMetres:
      d.Unit = Fact<LengthUnit>{LengthUnit::Metre, FactSource::SrtmTile};
      d.NoData = Fact<double>{-32768, FactSource::SrtmTile};
      place(GridPlacement::LowerLeft(6 - 0.5 / 1200, 45 - 0.5 / 1200, 1.0 / 1200),
            FactSource::SrtmTile);
      break;
    case FileSays::WorldFile:
      place(GridPlacement::UpperLeft(EdgeBelow(101, 2), EdgeAbove(199, 2), 2, 2),
            FactSource::WorldFile);
      break;
    case FileSays::FloatsInMetres:
      d.Type = Fact<SampleType>{SampleType::Float32, FactSource::HeaderFile};
      d.Unit = Fact<LengthUnit>{LengthUnit::Metre, FactSource::HeaderFile, true};
      d.NoData = Fact<double>{-32768, FactSource::HeaderFile};
      place(GridPlacement::LowerLeft(10, 20, 0.5), FactSource::HeaderFile);
      break;
    case FileSays::OblongCells:
      place(GridPlacement::UpperLeft(10, 51.25, 2, 2.5), FactSource::WorldFile);
      d.PlacementCells = "world file \"w.wld\" gives cells of 2 by 2.5 (lines 1 and 4)";
      break;
  }
  return d;
}

struct SettlementCase {
  const char* name;
  FileSays file;
  RunRequest user;
  const char* corner;  // the header's xllcorner, yllcorner and cellsize lines
  const char* firstLine;  // the first line of cells, spaced

  FactSource unit, decimals, cellSize, corners;
  const char* warning = "";  // the start of the one warning, if any
  // The header's no-data value, and the cell of the sample -32768.
  const char* noData = "-9999.9999";
  const char* lowestCell = "-32768.000000";
};

RunRequest Says(std::optional<LengthUnit> unit = std::nullopt,
                std::optional<int> decimals = std::nullopt) {
  RunRequest r;
  r.Unit = unit;
  r.Decimals = decimals;
  return r;
}
RunRequest Placed(std::optional<double> cell, std::optional<double> xll, std::optional<double> yll,
                  bool centres = false) {
  RunRequest r = Says(LengthUnit::Metre);
  r.Raw.CellSize = cell;
  (centres ? r.XllCenter : r.XllCorner) = xll;
  (centres ? r.YllCenter : r.YllCorner) = yll;
  return r;
}
RunRequest Centred(double cell, double xMin, double xMax, double yMin, double yMax) {
  RunRequest r = Placed(cell, std::nullopt, std::nullopt);
  GeoreferenceRecord extent;
  extent.XMin = xMin;
  extent.XMax = xMax;
  extent.YMin = yMin;
  extent.YMax = yMax;
  r.Extent = extent;
  return r;
}

void PrintTo(const SettlementCase& c, std::ostream* out) { *out << c.name; }

constexpr FactSource kDefault = FactSource::Default;
constexpr FactSource kOption = FactSource::Option;

class Settling : public ::testing::TestWithParam<SettlementCase> {};

TEST_P(Settling, WritesTheHeaderAndCellsBothSay) {
  const SettlementCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.File("dem.raw");
  // Little-endian samples: 12 -340 5 / 7 0 -32768, or the floats 12.5 -340
  // 5 / 7 0 -32768.
  std::string bytes;
  if (c.file == FileSays::FloatsInMetres) {
    for (const float v : {12.5f, -340.f, 5.f, 7.f, 0.f, -32768.f}) {
      char b[4];
      std::memcpy(b, &v, 4);
      bytes.append(b, 4);
    }
  } else {
    for (const std::int16_t v : {12, -340, 5, 7, 0, -32768}) {
      bytes += static_cast<char>(v & 0xff);
      bytes += static_cast<char>((v >> 8) & 0xff);
    }
  }
  testing::WriteBytes(input, bytes);
  const RawDescription d = Described(c.file, input);
  ConversionParameters p;
  p.InputPath = input;
  p.OutputPath = dir.File("dem.asc");
  p.SyncToDisk = false;
  const SettledFacts settled = SettleRun(d, c.user, p);
  ConvertRawFile(p);
  const std::string grid = testing::ReadBytes(p.OutputPath);
  // Lines 3 to 6 are the corner, cell size and no-data value; lines 7 and 8
  // the cells.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < grid.size();) {
    const std::size_t end = grid.find("\r\n", at);
    lines.push_back(grid.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_GE(lines.size(), 8u) << grid;
  EXPECT_EQ(lines[2] + "|" + lines[3] + "|" + lines[4], c.corner);
  // Cells are written each followed by a tab.
  std::string cells = c.firstLine;
  for (char& ch : cells) ch = ch == ' ' ? '\t' : ch;
  EXPECT_EQ(lines[6], cells + "\t");
  EXPECT_EQ(lines[5], std::string("nodata_value ") + c.noData);
  const std::string last = lines[7].substr(0, lines[7].size() - 1);
  EXPECT_EQ(last.substr(last.rfind('\t') + 1), c.lowestCell);
  EXPECT_EQ(settled.Unit, c.unit);
  EXPECT_EQ(settled.Decimals, c.decimals);
  EXPECT_EQ(settled.CellSize, c.cellSize);
  EXPECT_EQ(settled.Corner, c.corners);
  if (*c.warning) {
    ASSERT_EQ(settled.Warnings.size(), 1u);
    EXPECT_EQ(settled.Warnings[0].rfind(c.warning, 0), 0u) << settled.Warnings[0];
  } else {
    EXPECT_TRUE(settled.Warnings.empty()) << settled.Warnings[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileTimesUser, Settling,
    ::testing::Values(
        // Nothing said: metres at six decimals, the corner at 0.
        SettlementCase{"BareFileNothingSaid", FileSays::Nothing, Says(),
                       "xllcorner 0.000000|yllcorner 0.000000|cellsize 0.000000",
                       "12.000000 -340.000000 5.000000", kDefault, kDefault, kDefault, kDefault},
        SettlementCase{"BareFileInDecimetres", FileSays::Nothing, Says(LengthUnit::Decimetre),
                       "xllcorner 0.000000|yllcorner 0.000000|cellsize 0.000000",
                       "1.200000 -34.000000 0.500000", kOption, kDefault, kDefault, kDefault, "", "-9999.9999", "-3276.800000"},
        SettlementCase{"BareFileTwoDecimals", FileSays::Nothing, Says(LengthUnit::Centimetre, 2),
                       "xllcorner 0.000000|yllcorner 0.000000|cellsize 0.000000",
                       "0.12 -3.40 0.05", kOption, kOption, kDefault, kDefault, "", "-9999.9999", "-327.68"},
        SettlementCase{"BareFilePlacedByCorner", FileSays::Nothing, Placed(30, 500000.5, -20),
                       "xllcorner 500000.500000|yllcorner -20.000000|cellsize 30.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault, kOption, kOption},
        SettlementCase{"BareFilePlacedByCentre", FileSays::Nothing, Placed(2, 1, 2, true),
                       "xllcorner 0.000000|yllcorner 1.000000|cellsize 2.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault, kOption, kOption},
        // Centred in 0..10 x 0..10: 3 columns and 2 lines of 2 about (5, 5).
        SettlementCase{"BareFileCentredInAnExtent", FileSays::Nothing, Centred(2, 0, 10, 0, 10),
                       "xllcorner 2.000000|yllcorner 3.000000|cellsize 2.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault, kOption, kOption},
        // Whole metres of a tile have no decimals; its corner is exact.
        SettlementCase{"TileNothingSaid", FileSays::TileInMetres, Says(),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "12 -340 5", FactSource::SrtmTile, FactSource::SrtmTile,
                       FactSource::SrtmTile, FactSource::SrtmTile, "", "-32768", "-32768"},
        SettlementCase{"TileInItsOwnUnit", FileSays::TileInMetres, Says(LengthUnit::Metre),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "12 -340 5", kOption, FactSource::SrtmTile, FactSource::SrtmTile,
                       FactSource::SrtmTile, "", "-32768", "-32768"},
        // Another unit than the tile's: its values are no longer whole.
        SettlementCase{"TileInAnotherUnit", FileSays::TileInMetres, Says(LengthUnit::Decimetre),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "1.200000 -34.000000 0.500000", kOption, kDefault, FactSource::SrtmTile,
                       FactSource::SrtmTile, "", "-3276.800000", "-3276.800000"},
        // Too few decimals for the unit: samples near the void would print
        // as it, so the void keeps a text of its own.
        SettlementCase{"TileInCentimetresAtOneDecimal", FileSays::TileInMetres,
                       Says(LengthUnit::Centimetre, 1),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "0.1 -3.4 0.1", kOption, kOption, FactSource::SrtmTile,
                       FactSource::SrtmTile, "", "-9999.9999", "-9999.9999"},
        SettlementCase{"TileWithDecimalsGiven", FileSays::TileInMetres, Says(std::nullopt, 1),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "12.0 -340.0 5.0", FactSource::SrtmTile, kOption, FactSource::SrtmTile,
                       FactSource::SrtmTile, "", "-32768.0", "-32768.0"},
        // One axis moved: the other keeps the tile's.
        SettlementCase{"TileWithItsWestEdgeMoved", FileSays::TileInMetres,
                       Placed(std::nullopt, 7, std::nullopt),
                       "xllcorner 7.000000|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "12 -340 5", kOption, FactSource::SrtmTile, FactSource::SrtmTile, kOption, "", "-32768", "-32768"},
        // The user's no-data text wins over the tile's.
        SettlementCase{"TileWithItsVoidsDeclaredOtherwise", FileSays::TileInMetres,
                       [] {
                         RunRequest r;
                         r.NoDataText = "-9999";
                         return r;
                       }(),
                       "xllcorner 5.999583333333334|yllcorner 44.999583333333334|"
                       "cellsize 0.0008333333333333334",
                       "12 -340 5", FactSource::SrtmTile, FactSource::SrtmTile,
                       FactSource::SrtmTile, FactSource::SrtmTile, "", "-9999", "-9999"},
        // A world file's north edge over the frame's two lines.
        SettlementCase{"WorldFileNothingSaid", FileSays::WorldFile, Says(LengthUnit::Metre),
                       "xllcorner 100.000000|yllcorner 196.000000|cellsize 2.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault,
                       FactSource::WorldFile, FactSource::WorldFile},
        // Cells resized by the user keep the south edge the file's give.
        SettlementCase{"WorldFileResized", FileSays::WorldFile, Placed(5, std::nullopt, std::nullopt),
                       "xllcorner 100.000000|yllcorner 196.000000|cellsize 5.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault, kOption,
                       FactSource::WorldFile},
        SettlementCase{"WorldFileCentresGiven", FileSays::WorldFile, Placed(std::nullopt, 1, 2, true),
                       "xllcorner 0.000000|yllcorner 1.000000|cellsize 2.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault,
                       FactSource::WorldFile, kOption},
        // Floats keep their decimals in their own unit, and their voids the
        // text no sample near them prints as.
        SettlementCase{"FloatsNothingSaid", FileSays::FloatsInMetres, Says(),
                       "xllcorner 10.000000|yllcorner 20.000000|cellsize 0.500000",
                       "12.500000 -340.000000 5.000000", FactSource::HeaderFile, kDefault,
                       FactSource::HeaderFile, FactSource::HeaderFile, "", "-9999.9999",
                       "-9999.999900"},
        SettlementCase{"FloatsInCentimetres", FileSays::FloatsInMetres,
                       Says(LengthUnit::Centimetre, 3),
                       "xllcorner 10.000000|yllcorner 20.000000|cellsize 0.500000",
                       "0.125 -3.400 0.050", kOption, kOption, FactSource::HeaderFile,
                       FactSource::HeaderFile, "", "-9999.9999", "-9999.9999"},
        // Cells of 2 by 2.5 made square by the user's size: the north edge
        // moves, with a warning.
        SettlementCase{"OblongCellsSizedByTheUser", FileSays::OblongCells,
                       Placed(2, std::nullopt, std::nullopt),
                       "xllcorner 10.000000|yllcorner 46.250000|cellsize 2.000000",
                       "12.000000 -340.000000 5.000000", kOption, kDefault, kOption,
                       FactSource::WorldFile,
                       "warning: world file \"w.wld\" gives cells of 2 by 2.5 (lines 1 and 4); "
                       "with the cell size 2 given, the grid's east edge moves by 0 and its "
                       "north edge by -1"}),
    [](const ::testing::TestParamInfo<SettlementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tarnelo
