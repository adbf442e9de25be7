// SRTM and NASADEM tiles: what their names and sizes say, and how that joins
// a raw file's description under what the user says.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors.h"
#include "raw_description.h"
#include "srtm_tile.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

TEST(SrtmTileNames, GiveTheSouthWestDegree) {
  const struct {
    const char* name;
    std::optional<std::pair<int, int>> degrees;  // latitude, longitude
  } cases[] = {
      {"N45E006.hgt", std::pair{45, 6}},
      {"s33w072.HGT", std::pair{-33, -72}},
      {"N38E050.SRTMGL1.hgt", std::pair{38, 50}},
      {"/data/tiles/S01W180.hgt", std::pair{-1, -180}},
      {"C:\\tiles\\N00E179_v3.hgt", std::pair{0, 179}},
      {"N89W001.hgt", std::pair{89, -1}},
      {"N45E006.raw", std::nullopt},
      {"N45E06.hgt", std::nullopt},
      {"X45E006.hgt", std::nullopt},
      {"N45E006x.hgt", std::nullopt},
      {"N45E0061.hgt", std::nullopt},
      // As browsers save a name twice, and as users copy a file.
      {"N57E011 (1).hgt", std::pair{57, 11}},
      {"N57E011-1.hgt", std::pair{57, 11}},
      {"N57E011 copy.hgt", std::pair{57, 11}},
      {"n57e011(2).HGT", std::pair{57, 11}},
      // Beyond the tiles' range, read as written: the size check refuses them.
      {"N90E000.hgt", std::pair{90, 0}},
      {"N45E180.hgt", std::pair{45, 180}},
      {"tile_N45E006.hgt", std::nullopt},
      {"N45E006.hgt.bak", std::nullopt},
      {".hgt", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto tile = ParseSrtmTileName(c.name);
    ASSERT_EQ(tile.has_value(), c.degrees.has_value()) << c.name;
    if (tile) {
      EXPECT_EQ(tile->Latitude, c.degrees->first) << c.name;
      EXPECT_EQ(tile->Longitude, c.degrees->second) << c.name;
    }
  }
}

TEST(SrtmTileSizes, RefuseDegreesBeyondTheTiles) {
  const auto bytes = std::uint64_t{1201} * 1201 * 2;
  for (const SrtmTileName name : {SrtmTileName{90, 0}, SrtmTileName{-91, 0}, SrtmTileName{0, 180},
                                  SrtmTileName{0, -181}}) {
    try {
      SrtmTileOfSize("X.hgt", name, bytes);
      ADD_FAILURE() << name.Latitude << " " << name.Longitude;
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find("beyond the tiles' range"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_NO_THROW(SrtmTileOfSize("X.hgt", SrtmTileName{-90, -180}, bytes));
  EXPECT_NO_THROW(SrtmTileOfSize("X.hgt", SrtmTileName{89, 179}, bytes));
}

// Samples sit on the degree lines, so the grid's corner lies half a cell
// west and south of the named degree.
TEST(SrtmTileSizes, GiveTheFrameAndTheCells) {
  const SrtmTileName name{-33, -72};
  for (const std::int32_t side : {1201, 3601, 7201}) {
    const auto bytes = static_cast<std::uint64_t>(side) * side * 2;
    const SrtmTile tile = SrtmTileOfSize("S33W072.hgt", name, bytes);
    EXPECT_EQ(tile.Side, side);
    EXPECT_EQ(tile.CellSize, 1.0 / (side - 1));
    EXPECT_EQ(tile.XllCorner, -72 - tile.CellSize / 2);
    EXPECT_EQ(tile.YllCorner, -33 - tile.CellSize / 2);
  }
  const struct {
    std::uint64_t bytes;
    const char* message;
  } refusals[] = {
      {3601ull * 1801 * 2,
       "SRTM tile \"S33W072.hgt\" holds 3601 lines of 1801 columns, whose cells are not square; "
       "an ESRI ASCII grid needs square cells"},
      {2884800,
       "SRTM tile \"S33W072.hgt\" holds 2884800 bytes; a tile holds 1201 x 1201, 3601 x 3601 or "
       "7201 x 7201 signed 16-bit samples (2884802, 25934402 or 103708802 bytes)"},
      {0, "holds 0 bytes; a tile holds"},
  };
  for (const auto& c : refusals) {
    try {
      SrtmTileOfSize("S33W072.hgt", name, c.bytes);
      ADD_FAILURE() << c.bytes << " bytes taken for a tile";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(SrtmTileDescriptions, AreEveryFactOfTheTileUnderTheUsersWord) {
  TempDir dir;
  const std::string path = dir.File("n45e006.hgt");
  WriteBytes(path, std::string(2884802, '\0'));
  // A frame-size file beside a tile is not read: the size tells the frame.
  WriteBytes(dir.File("n45e006.txt"), "not a frame");

  const RawDescription tile = DescribeRawFile(path, {}, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(tile.Kind, "SRTM tile");
  ASSERT_TRUE(tile.Frame && tile.Type && tile.NoData && tile.Placement && tile.CoordinateSystem &&
              tile.Unit);
  EXPECT_EQ(tile.Frame->Value.Lines, 1201);
  EXPECT_EQ(tile.Frame->Value.Columns, 1201);
  EXPECT_EQ(tile.Type->Value, SampleType::Int16);
  EXPECT_EQ(tile.Order.Value, ByteOrder::Big);
  EXPECT_EQ(tile.NoData->Value, -32768);
  EXPECT_EQ(tile.Placement->Value.CellWidth, 1.0 / 1200);
  EXPECT_EQ(tile.Placement->Value.West, 6 - 0.5 / 1200);
  EXPECT_EQ(tile.Placement->Value.South(1201), 45 - 0.5 / 1200);
  EXPECT_EQ(tile.CoordinateSystem->Value, "EPSG:4326");
  EXPECT_EQ(tile.Unit->Value, LengthUnit::Metre);
  for (const FactSource source : {tile.Frame->Source, tile.Type->Source, tile.Order.Source,
                                  tile.NoData->Source, tile.Placement->Source,
                                  tile.CoordinateSystem->Source, tile.Unit->Source}) {
    EXPECT_EQ(source, FactSource::SrtmTile);
  }

  RawFileRequest given;
  given.Type = SampleType::UInt16;
  given.Order = ByteOrder::Little;
  given.NoData = 0;
  given.Frame = FrameSize{601, 2402};
  const RawDescription said = DescribeRawFile(path, given, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(said.Type->Value, SampleType::UInt16);
  EXPECT_EQ(said.Order.Value, ByteOrder::Little);
  EXPECT_EQ(said.NoData->Value, 0);
  EXPECT_EQ(said.Frame->Value.Columns, 2402);
  EXPECT_EQ(said.Frame->Source, FactSource::Option);
  EXPECT_EQ(said.Placement->Source, FactSource::SrtmTile);

  // The desktop program reads it as a bare raw file.
  RawFileRequest bare;
  bare.SelfDescription = false;
  bare.FrameFromFile = false;
  const RawDescription plain = DescribeRawFile(path, bare, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_TRUE(plain.Kind.empty());
  EXPECT_FALSE(plain.Frame || plain.Type || plain.Placement || plain.CoordinateSystem);
}

// A ".hgt" of a tile's size under a name that gives no degrees is a tile
// without a place: its samples known, its place asked for; one of another
// size is no tile at all.
TEST(SrtmTileDescriptions, OfATileRenamedPastKnowingLeaveThePlaceOpen) {
  TempDir dir;
  const std::string path = dir.File("my tile.hgt");
  WriteBytes(path, std::string(std::size_t{1201} * 1201 * 2, '\0'));
  const RawDescription d = DescribeRawFile(path, {}, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(d.Kind, "SRTM tile whose name gives no place");
  ASSERT_TRUE(d.Frame && d.Type && d.NoData && d.Unit);
  EXPECT_EQ(d.Frame->Value.Lines, 1201);
  EXPECT_EQ(d.Type->Value, SampleType::Int16);
  EXPECT_EQ(d.Order.Value, ByteOrder::Big);
  EXPECT_EQ(d.NoData->Value, -32768);
  EXPECT_FALSE(d.Placement || d.CoordinateSystem);

  WriteBytes(path, std::string(100, '\0'));
  const RawDescription other = DescribeRawFile(path, {}, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_TRUE(other.Kind.empty());
  EXPECT_FALSE(other.Frame || other.Type);
}

}  // namespace
}  // namespace tarnelo
