// World files: the names tried beside a raster, the six numbers, and the
// placements a grid cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "raw_description.h"
#include "support/temp_dir.h"
#include "world_file.h"

namespace tarnelo {
namespace {

TEST(WorldFiles, NamesTriedInTurn) {
  const struct {
    const char* raster;
    std::vector<std::string> names;
  } cases[] = {
      {"d/dem.bil", {"d/dem.wld", "d/dem.blw", "d/dem.bilw"}},
      {"dem.raw", {"dem.wld", "dem.rww", "dem.raww"}},
      {"dem.f", {"dem.wld", "dem.fw"}},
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
  EXPECT_EQ(w.UpperLeftX, -71.99958333333333);
  EXPECT_EQ(w.UpperLeftY, -32.00041666666667);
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
      {"30\n0\n0\n-20\n5\n6\n", "gives cells of 30 by 20 (lines 1 and 4); an ESRI ASCII grid needs square"},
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
TEST(WorldFileDescriptions, PlaceTheGridOnceTheFrameIsKnown) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("dem_m2.raw"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem_m2.txt"), "3\r\n4\r\n");
  testing::WriteBytes(dir.File("dem_m2.rww"), "2\n0\n0\n-2\n101\n199\n");
  testing::WriteBytes(dir.File("dem_m2.prj"), "PROJCS[\"x\"]");
  RawFileRequest firstLook;
  firstLook.FrameFromFile = false;
  RawDescription d = DescribeRawFile(dir.File("dem_m2.raw"), firstLook, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_TRUE(d.World);
  EXPECT_FALSE(d.Placement);
  d = DescribeRawFile(dir.File("dem_m2.raw"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement && d.CoordinateSystem);
  EXPECT_EQ(d.Placement->Value.XllCorner, 100);
  EXPECT_EQ(d.Placement->Value.YllCorner, 194);
  EXPECT_EQ(d.Placement->Value.CellSize, 2);
  EXPECT_EQ(d.Placement->Source, FactSource::WorldFile);
  EXPECT_EQ(d.CoordinateSystem->Value, "PROJCS[\"x\"]");
  EXPECT_EQ(d.Type->Value, SampleType::UInt16);  // the name still tells it

  testing::WriteBytes(dir.File("dem.bil"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem.blw"), "2\n0\n0\n-2\n101\n199\n");
  testing::WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nNBITS 16\nULXMAP 0.5\nULYMAP 2.5\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  EXPECT_EQ(d.Placement->Source, FactSource::HeaderFile);
  EXPECT_EQ(d.Placement->Value.XllCorner, 0);
  EXPECT_FALSE(d.World);
}

}  // namespace
}  // namespace tarnelo
