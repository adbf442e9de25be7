// ENVI header files: their entries with their lines, values in braces over
// several lines, and the one-line refusals of bad ones.
#include <gtest/gtest.h>

#include <string>

#include "envi_header.h"
#include "errors.h"

namespace tarnelo {
namespace {

// A header with what every one needs on lines 1 to 4, then `entries` from
// line 5 on.
std::string Header(const std::string& entries) {
  return "ENVI\nsamples = 4\nlines = 3\ndata type = 2\n" + entries;
}

TEST(EnviHeaders, ARealisticHeaderWithValuesOverSeveralLines) {
  const EnviHeader h = ParseEnviHeader(
      "\xEF\xBB\xBF"
      "ENVI\r\n"                                                         // 1
      "description = {\r\n"                                              // 2
      "  DEM of the valley, samples = 99\r\n"                            // 3
      "  lines = 99 [Mon Jun 03 10:12:44 2019]}\r\n"                     // 4
      "Samples = 1201\r\n"                                               // 5
      "LINES   =  801\r\n"                                               // 6
      "bands = 1\r\n"                                                    // 7
      "header  offset = 512\r\n"                                         // 8
      "file type = ENVI Standard\r\n"                                    // 9
      "Data\tType = 12\r\n"                                              // 10
      "interleave = BIL\r\n"                                             // 11
      "sensor type = Unknown\r\n"                                        // 12
      "Byte Order = 1\r\n"                                               // 13
      "stray words without an equals sign\r\n"                           // 14
      "map info = {UTM, 1.000, 1.000, 500000.000, 4000000.000, 3.0000000000e+001,\r\n"  // 15
      "  3.0000000000e+001, 13, North, WGS-84, units=Meters}\r\n"        // 16
      "coordinate system string = { PROJCS[\"WGS_1984_UTM_Zone_13N\",GEOGCS[\"GCS_WGS_1984\"]] }\r\n"  // 17
      "wavelength units = Unknown\r\n"                                   // 18
      "data ignore value = -9999\r\n"                                    // 19
      "band names = {\r\n"                                               // 20
      " Band 1}\r\n",                                                    // 21
      "dem.hdr");
  ASSERT_TRUE(h.Samples && h.Lines && h.Bands && h.HeaderOffset && h.Type && h.Interleave &&
              h.Order && h.DataIgnoreValue && h.MapInfo && h.CoordinateSystemString);
  EXPECT_EQ(h.Samples->Value, 1201);
  EXPECT_EQ(h.Samples->Line, 5);
  EXPECT_EQ(h.Lines->Value, 801);
  EXPECT_EQ(h.Lines->Line, 6);
  EXPECT_EQ(h.Bands->Value, 1);
  EXPECT_EQ(h.Bands->Line, 7);
  EXPECT_EQ(h.HeaderOffset->Value, 512u);
  EXPECT_EQ(h.HeaderOffset->Line, 8);
  EXPECT_EQ(h.Type->Value, SampleType::UInt16);
  EXPECT_EQ(h.Type->Line, 10);
  EXPECT_EQ(h.Interleave->Value, BandLayout::Bil);
  EXPECT_EQ(h.Interleave->Line, 11);
  EXPECT_EQ(h.Order->Value, ByteOrder::Big);
  EXPECT_EQ(h.Order->Line, 13);
  EXPECT_EQ(h.DataIgnoreValue->Value, -9999);
  EXPECT_EQ(h.DataIgnoreValue->Line, 19);
  EXPECT_EQ(h.CoordinateSystemString->Value,
            "PROJCS[\"WGS_1984_UTM_Zone_13N\",GEOGCS[\"GCS_WGS_1984\"]]");
  EXPECT_EQ(h.CoordinateSystemString->Line, 17);

  const EnviMapInfo& m = h.MapInfo->Value;
  EXPECT_EQ(h.MapInfo->Line, 15);
  EXPECT_EQ(m.Projection, "UTM");
  EXPECT_EQ(m.ReferenceX, 1);
  EXPECT_EQ(m.ReferenceY, 1);
  EXPECT_EQ(m.Easting, 500000);
  EXPECT_EQ(m.Northing, 4000000);
  EXPECT_EQ(m.XSize, 30);
  EXPECT_EQ(m.YSize, 30);
  EXPECT_EQ(m.UtmZone, 13);
  EXPECT_EQ(m.North, true);
  EXPECT_EQ(m.Datum, "WGS-84");
  EXPECT_EQ(m.Units, "Meters");
}

TEST(EnviHeaders, MapInfoInItsForms) {
  const struct {
    const char* name;
    const char* mapInfo;
    EnviMapInfo expected;
  } cases[] = {
      {"Geographic",
       "{Geographic Lat/Lon, 1.0000, 1.0000, -106.00013888889, 37.00013888889, "
       "2.7777777778e-004, 2.7777777778e-004, WGS-84, units=Degrees}",
       {"Geographic Lat/Lon", 1, 1, -106.00013888889, 37.00013888889, 2.7777777778e-004,
        2.7777777778e-004, std::nullopt, std::nullopt, "WGS-84", "Degrees"}},
      {"UtmSouthWithoutDatumOrUnits", "{utm, 1.5, 2.5, 300000, 7000000, 10, 20, 7, south}",
       {"utm", 1.5, 2.5, 300000, 7000000, 10, 20, 7, false, "", ""}},
      {"UnitsBeforeTheDatumAndNoRotation",
       "{Lambert, 1, 1, 10, 20, 5, 5, units = Feet, rotation=0.0, NAD-83}",
       {"Lambert", 1, 1, 10, 20, 5, 5, std::nullopt, std::nullopt, "NAD-83", "Feet"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EnviHeader h = ParseEnviHeader(Header(std::string("map info = ") + c.mapInfo), "dem.hdr");
    ASSERT_TRUE(h.MapInfo);
    const EnviMapInfo& m = h.MapInfo->Value;
    EXPECT_EQ(h.MapInfo->Line, 5);
    EXPECT_EQ(m.Projection, c.expected.Projection);
    EXPECT_EQ(m.ReferenceX, c.expected.ReferenceX);
    EXPECT_EQ(m.ReferenceY, c.expected.ReferenceY);
    EXPECT_EQ(m.Easting, c.expected.Easting);
    EXPECT_EQ(m.Northing, c.expected.Northing);
    EXPECT_EQ(m.XSize, c.expected.XSize);
    EXPECT_EQ(m.YSize, c.expected.YSize);
    EXPECT_EQ(m.UtmZone, c.expected.UtmZone);
    EXPECT_EQ(m.North, c.expected.North);
    EXPECT_EQ(m.Datum, c.expected.Datum);
    EXPECT_EQ(m.Units, c.expected.Units);
  }
}

TEST(EnviHeaders, DataTypes) {
  const struct {
    const char* code;
    std::optional<SampleType> type;
    const char* message;  // when refused
  } cases[] = {
      {"1", SampleType::UInt8, nullptr},
      {"2", SampleType::Int16, nullptr},
      {"3", SampleType::Int32, nullptr},
      {"4", SampleType::Float32, nullptr},
      {"5", SampleType::Float64, nullptr},
      {"12", SampleType::UInt16, nullptr},
      {"13", SampleType::UInt32, nullptr},
      {"6", std::nullopt,
       "line 2: data type 6 is complex (two 32-bit floats), which an ESRI ASCII grid cannot hold"},
      {"9", std::nullopt, "data type 9 is double complex (two 64-bit floats), which an ESRI"},
      {"14", std::nullopt, "data type 14 is 64-bit signed integers, which an ESRI"},
      {"15", std::nullopt, "data type 15 is 64-bit unsigned integers, which an ESRI"},
      {"0", std::nullopt, "data type \"0\" is not an ENVI data type (1, 2, 3, 4, 5, 12 or 13)"},
      {"7", std::nullopt, "data type \"7\" is not an ENVI data type"},
      {"4.0", std::nullopt, "data type \"4.0\" is not an ENVI data type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text = std::string("ENVI\ndata type = ") + c.code + "\nsamples = 1\nlines = 1\n";
    try {
      const EnviHeader h = ParseEnviHeader(text, "dem.hdr");
      ASSERT_TRUE(c.type) << "read";
      EXPECT_EQ(h.Type->Value, *c.type);
      EXPECT_EQ(h.Type->Line, 2);
    } catch (const ConversionError& error) {
      ASSERT_FALSE(c.type) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(EnviHeaders, BadHeadersAreRefusedInOneLineNamingTheLineAndKey) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"NotEnvi", "NROWS 3\nNCOLS 4\n", "header file \"dem.hdr\" does not begin with ENVI"},
      {"EnviNotFirst", "\nENVI\nsamples = 4\n", "header file \"dem.hdr\" does not begin with ENVI"},
      {"NoSamples", "ENVI\nlines = 3\ndata type = 1\n", "header file \"dem.hdr\" has no samples"},
      {"NoLines", "ENVI\nsamples = 3\ndata type = 1\n", "header file \"dem.hdr\" has no lines"},
      {"NoDataType", "ENVI\nsamples = 3\nlines = 1\n", "header file \"dem.hdr\" has no data type"},
      {"SamplesNotWhole", "ENVI\nSamples = 3.5\n",
       "header file \"dem.hdr\", line 2: Samples \"3.5\" is not a whole number"},
      {"LinesNegative", "ENVI\nlines = -3\n", "line 2: lines \"-3\" is negative"},
      {"LinesZero", "ENVI\nlines = 0\n", "line 2: lines \"0\" is out of range (1 to 2147483647)"},
      {"TooManyBands", Header("bands = 65536\n"), "line 5: bands \"65536\" is out of range (1 to 65535)"},
      {"OffsetTooLarge", Header("header   offset = 9223372036854775808\n"),
       "line 5: header offset \"9223372036854775808\" is out of range (0 to 9223372036854775807)"},
      {"ByteOrder", Header("byte order = 2\n"),
       "line 5: byte order \"2\" is not 0 (little-endian) or 1 (big-endian)"},
      {"Interleave", Header("interleave = bis\n"), "line 5: interleave \"bis\" is not bsq, bil or bip"},
      {"IgnoreValueNotANumber", Header("data ignore value = nan\n"),
       "line 5: data ignore value \"nan\" is not a number"},
      {"UnclosedBrace", Header("band names = {\nBand 1,\nBand 2\n"),
       "line 5: band names has no closing brace"},
      {"LinesCountedInsideBraces", Header("description = {\n\n}\nmap info = {UTM}\n"),
       "line 8: map info has 1 element, fewer than the 7 it needs"},
      {"Rotation", Header("map info = {UTM, 1, 1, 0, 0, 30, 30, 13, North, rotation=30.0}\n"),
       "line 5: map info gives a rotation; a rotated grid cannot be written as an ESRI ASCII grid"},
      {"TooFewMapElements", Header("map info = {Geographic Lat/Lon, 1, 1, -106, 37, 0.5}\n"),
       "line 5: map info has 6 elements, fewer than the 7 it needs"},
      {"MapNumber", Header("map info = {UTM, 1, 1, 5OOOOO, 0, 30, 30, 13, North}\n"),
       "line 5: map info easting \"5OOOOO\" is not a number"},
      {"PixelSize", Header("map info = {UTM, 1, 1, 0, 0, 30, -30, 13, North}\n"),
       "line 5: map info pixel size y \"-30\" is not above 0"},
      {"UtmWithoutZone", Header("map info = {UTM, 1, 1, 0, 0, 30, 30, WGS-84}\n"),
       "line 5: map info gives UTM without its zone and hemisphere"},
      {"UtmZone", Header("map info = {UTM, 1, 1, 0, 0, 30, 30, 61, North}\n"),
       "line 5: map info UTM zone \"61\" is not from 1 to 60"},
      {"Hemisphere", Header("map info = {UTM, 1, 1, 0, 0, 30, 30, 13, N}\n"),
       "line 5: map info UTM hemisphere \"N\" is not North or South"},
      {"ValueWithLineBreaksAndControlsShownOnOneLine", Header("interleave = {b\r\ns\x01q}\n"),
       "line 5: interleave \"b??s?q\" is not bsq, bil or bip"},
      {"LongValueCut", Header("samples = " + std::string(60, '7') + "x\n"),
       "line 5: samples \"" + std::string(40, '7') + "...\" is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseEnviHeader(c.text, "dem.hdr");
      ADD_FAILURE() << "read";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace tarnelo
