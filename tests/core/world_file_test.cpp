// World files: the names tried beside a raster, the six numbers, and the
// placements a grid cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "file_identity.h"
#include "raw_description.h"
#include "run_settlement.h"
#include "support/temp_dir.h"
#include "neighbour_files.h"
#include "world_file.h"

namespace tarnelo {
namespace {

// In GDAL's order: the extension's own names first, ".wld" last.
TEST(WorldFiles, NamesTriedInTurn) {
  const struct {
    const char* raster;
    std::vector<std::string> names;
  } cases[] = {
      {"d/dem.bil", {"d/dem.blw", "d/dem.bilw", "d/dem.wld"}},
      {"dem.raw", {"dem.rww", "dem.raww", "dem.wld"}},
      {"dem.f", {"dem.fw", "dem.wld"}},
      {"a.b/dem", {"a.b/dem.wld"}},
      {"dem.wld", {"dem.wdw", "dem.wldw"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WorldFileNames(c.raster), c.names) << c.raster;
}

TEST(WorldFiles, SixNumbersBlankLinesPassedOver) {
  const WorldFile w = ParseWorldFile(
      "\xEF\xBB\xBF  0.000833333333333333\r\n0.0\r\n\r\n0\r\n-0.000833333333333333 \r\n"
      "-71.99958333333333\r\n-32.00041666666667\r\nanything after\r\n",
      "dem.blw");
  EXPECT_EQ(w.Path, "dem.blw");
  EXPECT_EQ(w.CellSize, 0.000833333333333333);
  EXPECT_EQ(w.CellHeight, 0.000833333333333333);
  EXPECT_EQ(w.UpperLeftX, -71.99958333333333);
  EXPECT_EQ(w.UpperLeftY, -32.00041666666667);
}

// Lines ended by a lone CR, as old Mac programs wrote them, as GDAL reads them.
TEST(WorldFiles, LoneCarriageReturnsEndLines) {
  const WorldFile w = ParseWorldFile("2\r0\r0\r-2.5\r101\r199\r", "dem.blw");
  EXPECT_EQ(w.CellSize, 2);
  EXPECT_EQ(w.CellHeight, 2.5);
  EXPECT_EQ(w.UpperLeftY, 199);
  try {
    ParseWorldFile("2\r0\r0\rx\r101\r199\r", "dem.blw");
    ADD_FAILURE();
  } catch (const ConversionError& error) {
    EXPECT_NE(std::string(error.what()).find("line 4: \"x\" is not a number"), std::string::npos)
        << error.what();
  }
}

TEST(WorldFiles, WhatCannotPlaceAGridIsRefused) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"30\n0\n0\n-30\n500000\n", "world file \"dem.wld\" holds 5 of the six numbers it needs"},
      {"30\n0\n0\n-30x\n5\n6\n", "world file \"dem.wld\", line 4: \"-30x\" is not a number"},
      {"30\n0\n\n0\n-30\n1e999\n6\n", "line 6: \"1e999\" is not a number"},
      {"30\n0.5\n0\n-30\n5\n6\n", "gives rotation terms 0.5 and 0 (lines 2 and 3); a rotated grid"},
      {"30\n0\n0\n30\n5\n6\n", "line 4: the step between lines 30 is not below 0"},
      {"0\n0\n0\n-0\n5\n6\n", "line 1: the cell width 0 is not above 0"},
  };
  for (const auto& c : cases) {
    try {
      ParseWorldFile(c.text, "dem.wld");
      ADD_FAILURE() << c.text << " read";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// A bare raw file with its frame-size file and a world file: placed once
// the frame is known, the ".prj" beside taken; a header's own placement
// wins over a world file.
// A world file places the grid before its frame is known; its lower-left
// corner follows from the frame.
TEST(WorldFileDescriptions, PlaceTheGridWithoutItsFrame) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("dem_m2.raw"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem_m2.txt"), "3\r\n4\r\n");
  testing::WriteBytes(dir.File("dem_m2.rww"), "2\n0\n0\n-2\n101\n199\n");
  testing::WriteBytes(dir.File("dem_m2.prj"), "PROJCS[\"x\"]");
  RawFileRequest firstLook;
  firstLook.FrameFromFile = false;
  RawDescription d = DescribeRawFile(dir.File("dem_m2.raw"), firstLook, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_FALSE(d.Frame);
  ASSERT_TRUE(d.Placement);
  EXPECT_EQ(d.Placement->Value.West, 100);
  EXPECT_EQ(d.Placement->Value.South(3), 194);
  EXPECT_EQ(d.Placement->Value.South(10), 180);
  d = DescribeRawFile(dir.File("dem_m2.raw"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement && d.CoordinateSystem);
  EXPECT_EQ(d.Placement->Value.West, 100);
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 194);
  EXPECT_EQ(d.Placement->Value.CellWidth, 2);
  EXPECT_EQ(d.Placement->Source, FactSource::WorldFile);
  EXPECT_EQ(d.CoordinateSystem->Value, "PROJCS[\"x\"]");
  EXPECT_EQ(d.Type->Value, SampleType::UInt16);  // the name still tells it

  testing::WriteBytes(dir.File("dem.bil"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem.blw"), "2\n0\n0\n-2\n101\n199\n");
  testing::WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nNBITS 16\nULXMAP 0.5\nULYMAP 2.5\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  EXPECT_EQ(d.Placement->Source, FactSource::HeaderFile);
  EXPECT_EQ(d.Placement->Value.West, 0);
  EXPECT_EQ(d.PlacementPath, dir.File("dem.hdr"));
}

// Two world files: the extension's own is read, as GDAL reads it; side
// files in another letter case are found; cells not square are refused
// unless the user gives the cell size.
TEST(WorldFileDescriptions, ChosenAsGdalChoosesThem) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("DEM.BIL"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("DEM.HDR"), "NROWS 3\nNCOLS 4\nNBITS 16\n");
  testing::WriteBytes(dir.File("DEM.wld"), "9\n0\n0\n-9\n0\n0\n");
  testing::WriteBytes(dir.File("DEM.BLW"), "2\n0\n0\n-2\n101\n199\n");
  RawDescription d = DescribeRawFile(dir.File("DEM.BIL"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // Files, not names: Windows finds a name in any letter case itself.
  const auto same = [](const std::string& a, const std::string& b) {
    return IdentityOf(a) && IdentityOf(a) == IdentityOf(b);
  };
  EXPECT_TRUE(same(d.HeaderPath, dir.File("DEM.HDR"))) << d.HeaderPath;
  EXPECT_TRUE(same(d.PlacementPath, dir.File("DEM.BLW"))) << d.PlacementPath;
  EXPECT_EQ(d.Placement->Value.CellWidth, 2);
  ASSERT_EQ(d.ReadPaths.size(), 2u);
  EXPECT_TRUE(same(d.ReadPaths[0], dir.File("DEM.HDR")));
  EXPECT_TRUE(same(d.ReadPaths[1], dir.File("DEM.BLW")));

  testing::WriteBytes(dir.File("DEM.BLW"), "2\n0\n0\n-3\n101\n199\n");
  try {
    DescribeRawFile(dir.File("DEM.BIL"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
    ADD_FAILURE() << "cells of 2 by 3 read";
  } catch (const ConversionError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("gives cells of 2 by 3 (lines 1 and 4); an ESRI ASCII grid needs square "
                        "cells: give the cell size to use"),
              std::string::npos)
        << error.what();
  }
  RawFileRequest sized;
  sized.CellSize = 2;
  d = DescribeRawFile(dir.File("DEM.BIL"), sized, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // The south edge lies where the file's cells put it, whatever size the
  // user gives them.
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 199 + 1.5 - 3 * 3);
  RunRequest request;
  request.Raw = sized;
  ConversionParameters p;
  const SettledFacts settled = SettleRun(d, request, p);
  EXPECT_EQ(settled.Warnings.size(), 1u);
  EXPECT_EQ(p.YllCorner(), 199 + 1.5 - 3 * 3);
  EXPECT_EQ(p.CellSize(), 2);
}

}  // namespace
}  // namespace tarnelo
