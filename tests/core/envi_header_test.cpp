// ENVI header files: their entries with their lines, values in braces over
// several lines, and the one-line refusals of bad ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envi_header.h"
#include "errors.h"
#include "raw_description.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

// A header with what every one needs on lines 1 to 4, then `entries` from
// line 5 on.
std::string Header(const std::string& entries) {
  // The three fixed entries give 4 samples by 3 lines of data type 2, which is Int16, so one band
  // takes 4 x 3 x 2 = 24 bytes. The raw files written below are sized to that. No line break is
  // added after the entries, so a caller that leaves it out also tests a last line without one.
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
  // The checks below dereference these optionals, so an entry that was not read has to end the
  // test here.
  ASSERT_TRUE(h.Samples && h.Lines && h.Bands && h.HeaderOffset && h.Type && h.Interleave &&
              h.Order && h.DataIgnoreValue && h.MapInfo && h.CoordinateSystemString);
  // A value of 99 here would mean that the text inside the description's braces had been read as
  // entries of its own.
  EXPECT_EQ(h.Samples->Value, 1201);
  EXPECT_EQ(h.Samples->Line, 5);
  EXPECT_EQ(h.Lines->Value, 801);
  EXPECT_EQ(h.Lines->Line, 6);
  EXPECT_EQ(h.Bands->Value, 1);
  EXPECT_EQ(h.Bands->Line, 7);
  // The key is written with two blanks between its words, so a run of blanks has to match the
  // single one in "header offset".
  EXPECT_EQ(h.HeaderOffset->Value, 512u);
  EXPECT_EQ(h.HeaderOffset->Line, 8);
  // Code 12 is the unsigned 16-bit type, and its key has a tab where the blank would be.
  EXPECT_EQ(h.Type->Value, SampleType::UInt16);
  EXPECT_EQ(h.Type->Line, 10);
  EXPECT_EQ(h.Interleave->Value, BandLayout::Bil);
  EXPECT_EQ(h.Interleave->Line, 11);
  // Byte order 1 is big-endian in ENVI headers, and 0 is little-endian.
  EXPECT_EQ(h.Order->Value, ByteOrder::Big);
  EXPECT_EQ(h.Order->Line, 13);
  EXPECT_EQ(h.DataIgnoreValue->Value, -9999);
  // The map info's second line, 16, and the line without an equals sign, 14, both count towards
  // this number.
  EXPECT_EQ(h.DataIgnoreValue->Line, 19);
  // NaN samples are voids anyway; "nan" as the ignore value says nothing more.
  EXPECT_FALSE(ParseEnviHeader(Header("data ignore value = NaN\n"), "dem.hdr").DataIgnoreValue);
  // The outer braces and the blanks just inside them are gone, while the commas, quotes and square
  // brackets stay. The value is one string and is not split into elements as the map info is.
  EXPECT_EQ(h.CoordinateSystemString->Value,
            "PROJCS[\"WGS_1984_UTM_Zone_13N\",GEOGCS[\"GCS_WGS_1984\"]]");
  EXPECT_EQ(h.CoordinateSystemString->Line, 17);

  const EnviMapInfo& m = h.MapInfo->Value;
  // A value that runs over several lines is reported at the line of its key, 15, and not at the
  // line its brace closes on, 16.
  EXPECT_EQ(h.MapInfo->Line, 15);
  EXPECT_EQ(m.Projection, "UTM");
  EXPECT_EQ(m.ReferenceX, 1);
  EXPECT_EQ(m.ReferenceY, 1);
  EXPECT_EQ(m.Easting, 500000);
  EXPECT_EQ(m.Northing, 4000000);
  EXPECT_EQ(m.XSize, 30);
  EXPECT_EQ(m.YSize, 30);
  // The zone stands on the second line of the braces, so the elements have to run on across the
  // line break.
  EXPECT_EQ(m.UtmZone, 13);
  EXPECT_EQ(m.North, true);
  EXPECT_EQ(m.Datum, "WGS-84");
  // The element is written "units=Meters"; the part before the equals sign names it and is not
  // kept in the value.
  EXPECT_EQ(m.Units, "Meters");
}

// The elements after the first seven vary: UTM adds a zone and a hemisphere, the datum may be
// missing, and the keyed units and rotation may stand before the datum. A rotation of 0.0 is
// accepted, while the 30.0 and 45 used further down are refused.
TEST(EnviHeaders, MapInfoInItsForms) {
  const struct {
    const char* name;
    const char* mapInfo;
    // The initialisers follow the order of the list itself: projection, reference x and y,
    // easting, northing, pixel size x and y, zone, north, datum, units.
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
    // The projection keeps the spelling of the header. "utm" in lower case stays so, yet it is
    // still recognised, since its zone 7 and its hemisphere are read.
    EXPECT_EQ(m.Projection, c.expected.Projection);
    EXPECT_EQ(m.ReferenceX, c.expected.ReferenceX);
    EXPECT_EQ(m.ReferenceY, c.expected.ReferenceY);
    EXPECT_EQ(m.Easting, c.expected.Easting);
    EXPECT_EQ(m.Northing, c.expected.Northing);
    EXPECT_EQ(m.XSize, c.expected.XSize);
    // The parser accepts cells of 10 by 20. Square cells are demanded later, when the raw file is
    // described.
    EXPECT_EQ(m.YSize, c.expected.YSize);
    EXPECT_EQ(m.UtmZone, c.expected.UtmZone);
    // There are three outcomes here: true for north, false for south, and empty for a projection
    // that has no hemisphere. An empty value must not pass for south.
    EXPECT_EQ(m.North, c.expected.North);
    // A datum left out stays an empty string at this stage. WGS 84 is filled in by the
    // description, which also marks it as assumed.
    EXPECT_EQ(m.Datum, c.expected.Datum);
    EXPECT_EQ(m.Units, c.expected.Units);
  }
}

TEST(EnviHeaders, DataTypes) {
  const struct {
    const char* code;
    // Empty for a code that must be refused. The try block and the handler below both use this to
    // tell which outcome the row expects.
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
      // This is reached only when parsing returned, so an empty type means that a code meant to be
      // refused was read. The assertion also guards the dereference of c.type on the next line.
      ASSERT_TRUE(c.type) << "read";
      EXPECT_EQ(h.Type->Value, *c.type);
      EXPECT_EQ(h.Type->Line, 2);
    } catch (const ConversionError& error) {
      // Accepted rows have a null message, so the test must stop here before that null reaches
      // find.
      ASSERT_FALSE(c.type) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(EnviHeaders, BadHeadersAreRefusedInOneLineNamingTheLineAndKey) {
  const struct {
    const char* name;
    std::string text;
    // Part of the message is enough, as it is searched for and not compared whole. Keys appear in
    // the header's own spelling, such as "Samples", but with a run of blanks made single. A line
    // break of two bytes inside a value shows as one question mark, and a value of 61 characters
    // is cut to 40 and three dots.
    std::string message;
  } cases[] = {
      {"NotEnvi", "NROWS 3\nNCOLS 4\n", "header file \"dem.hdr\" does not begin with ENVI"},
      {"EnviNotFirst", "\nENVI\nsamples = 4\n", "header file \"dem.hdr\" does not begin with ENVI"},
      {"NoSamples", "ENVI\nlines = 3\ndata type = 1\n", "header file \"dem.hdr\" has no samples"},
      {"NoLines", "ENVI\nsamples = 3\ndata type = 1\n", "header file \"dem.hdr\" has no lines"},
      {"NoDataType", "ENVI\nsamples = 3\nlines = 1\n", "header file \"dem.hdr\" has no data type"},
      {"SamplesMisspelt", "ENVI\nsample = 3\nlines = 1\ndata type = 1\n",
       "header file \"dem.hdr\" has no samples (is \"sample\" on line 2 meant?)"},
      {"DataTypeRunTogether", "ENVI\nsamples = 3\nlines = 1\ndatatype = 1\n",
       "header file \"dem.hdr\" has no data type (is \"datatype\" on line 4 meant?)"},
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
      {"IgnoreValueNotANumber", Header("data ignore value = none\n"),
       "line 5: data ignore value \"none\" is not a number"},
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
       "line 5: interleave \"b?s?q\" is not bsq, bil or bip"},
      {"LongValueCut", Header("samples = " + std::string(60, '7') + "x\n"),
       "line 5: samples \"" + std::string(40, '7') + "...\" is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseEnviHeader(c.text, "dem.hdr");
      // Getting here means the header was parsed without an exception. The failure is recorded and
      // the loop goes on, so one run reports the other rows too.
      ADD_FAILURE() << "read";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      // Values are quoted in the messages, so a line break inside one could split the message. The
      // row with the broken "interleave" value is the one that puts this to the test.
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
  }
}

// What an ENVI header beside the raw file makes of it: the grid's corner
// from the reference pixel, and the coordinate system from the string it
// carries, else from the projection, zone and datum of its map info.
TEST(EnviHeaderDescriptions, PlaceTheGridAndNameItsSystem) {
  const struct {
    const char* name;
    const char* entries;
    // The top edge is the northing plus (reference y - 1) cells, and the south edge lies 3 lines
    // below it. For ReferenceElsewhere, west is 500000 - 2 x 10 = 499980, the top is 4000000 + 1 x
    // 10 = 4000010, and south is 4000010 - 3 x 10 = 3999980. A reference of 1.5 is the centre of
    // the first cell: 500015 - 0.5 x 30 = 500000.
    double xll, yll, cell;
    // For UTM on WGS 84 the code is 32600 plus the zone in the north and 32700 plus the zone in
    // the south, so zone 33 gives 32633 or 32733. On NAD83 it is 26900 plus the zone, so zone 10
    // gives 26910.
    const char* system;  // null: none
    const char* unknown = "";  // why none is written
  } cases[] = {
      {"UtmFromTheFirstCellsCorner", "map info = {UTM, 1, 1, 500000, 4000000, 30, 30, 33, North, WGS-84}\n",
       500000, 3999910, 30, "EPSG:32633"},
      {"UtmFromACellsCentreInTheSouth",
       "map info = {UTM, 1.5, 1.5, 500015, 4000015, 30, 30, 33, South, WGS-84, units=Meters}\n",
       500000, 3999940, 30, "EPSG:32733"},
      {"ReferenceElsewhere", "map info = {UTM, 3, 2, 500000, 4000000, 10, 10, 10, North, NAD83}\n",
       499980, 3999980, 10, "EPSG:26910"},
      {"Geographic", "map info = {Geographic Lat/Lon, 1, 1, -72, -32, 0.25, 0.25, WGS-84}\n", -72, -32.75,
       0.25, "EPSG:4326"},
      {"UnknownDatum", "map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, Potsdam}\n", 0, 0, 30, nullptr,
       "map info datum \"Potsdam\" is not one PROJ is known to name"},
      // Datums beyond the three with codes of their own: PROJ composes the
      // zone on the datum's geographic system.
      {"UtmOnEuropean1950", "map info = {UTM, 1, 1, 0, 90, 30, 30, 32, North, European 1950}\n", 0, 0,
       30, "urn:ogc:def:crs,crs:EPSG::4230,cs:EPSG::4400,coordinateOperation:EPSG::16032"},
      {"GeographicOnWgs72", "map info = {Geographic Lat/Lon, 1, 1, 10, 3, 1, 1, WGS-72}\n", 10, 0, 1,
       "EPSG:4322"},
      // Units: a ".prj" in the file's linear unit; arc minutes and seconds
      // read as degrees, as GDAL reads them.
      {"UtmInFeet", "map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, WGS-84, units=Feet}\n", 0, 0, 30,
       "urn:ogc:def:crs,crs:EPSG::4326,cs:EPSG::4495,coordinateOperation:EPSG::16033"},
      {"UtmInKilometres", "map info = {UTM, 1, 1, 0, 1.5, 0.5, 0.5, 33, South, units=Km}\n", 0, 0,
       0.5, "urn:ogc:def:crs,crs:EPSG::4326,cs:EPSG::4406,coordinateOperation:EPSG::16133"},
      {"GeographicInSeconds",
       "map info = {Geographic Lat/Lon, 1, 1, 36000, 18090, 30, 30, WGS-84, units=Seconds}\n", 10,
       5, 30.0 / 3600, "EPSG:4326"},
      // Degrees first, then the lines' height: GDAL's arithmetic, to the last bit.
      {"GeographicInSecondsToTheLastBit",
       "map info = {Geographic Lat/Lon, 1, 1, 0, 90955.8, 4, 4, WGS-84, units=Seconds}\n", 0,
       90955.8 / 3600 - 3 * (4.0 / 3600), 4.0 / 3600, "EPSG:4326"},
      {"UtmInYards", "map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, WGS-84, units=Yards}\n", 0, 0,
       30, nullptr, "map info units \"Yards\" have no EPSG coordinate system"},
      {"StringPreferred",
       "map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, WGS-84}\ncoordinate system string = "
       "{PROJCS[\"mine\"]}\n",
       0, 0, 30, "PROJCS[\"mine\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each row keeps the files of one row from being found beside the raw
    // file of the next.
    testing::TempDir dir;
    testing::WriteBytes(dir.File("dem.img"), std::string(24, '\0'));
    testing::WriteBytes(dir.File("dem.hdr"), Header(c.entries));
    // The empty request stands for a user who gave nothing, so the facts checked below have to
    // come from the header.
    const RawDescription d = DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
    // This holds for the rows without a coordinate system too: an unknown datum or unit does not
    // keep the grid from being placed.
    ASSERT_TRUE(d.Placement);
    // The doubles are compared exactly, so the expected values have to be computed in the same
    // order of steps as the code's. In GeographicInSeconds, 36000 / 3600 gives 10, and 18090 /
    // 3600 - 3 x 30 / 3600 gives 5.
    EXPECT_EQ(d.Placement->Value.West, c.xll);
    // The south edge depends on the number of lines, so it is asked for with the frame's count, 3
    // here.
    EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), c.yll);
    EXPECT_EQ(d.Placement->Value.CellWidth, c.cell);
    ASSERT_EQ(d.CoordinateSystem.has_value(), c.system != nullptr);
    // Rows that name a system expect an empty reason here, so a reason left standing beside a
    // system that was found would fail.
    EXPECT_EQ(d.CoordinateSystemUnknown, c.unknown);
    if (!c.system) continue;
    // Systems come in two forms. Names begin with the E of "EPSG:" or the u of "urn:", and the
    // check after this one tells them by that first letter. Projection text, as in
    // StringPreferred, is expected unchanged both here and in ProjectionText.
    EXPECT_EQ(d.CoordinateSystem->Value, c.system);
    // A system named by its code alone has its text made elsewhere.
    EXPECT_EQ(d.ProjectionText, c.system[0] == 'E' || c.system[0] == 'u' ? std::string()
                                                                         : std::string(c.system));
  }
}

// A datum left out is taken as WGS 84, and said to be assumed.
TEST(EnviHeaderDescriptions, AMissingDatumIsAssumed) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("dem.img"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem.hdr"),
                      Header("map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North}\n"));
  const RawDescription d =
      DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.CoordinateSystem);
  // This is the same code that a header naming WGS-84 gets for zone 33 north, so the Assumed flag
  // is what tells the two apart.
  EXPECT_EQ(d.CoordinateSystem->Value, "EPSG:32633");
  EXPECT_TRUE(d.CoordinateSystem->Assumed);
}

// The header's system wins over a ".prj" beside, which is kept for the
// comparison that decides what is written.
TEST(EnviHeaderDescriptions, AProjectionFileBesideIsWeighedNotTaken) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("dem.img"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem.hdr"),
                      Header("map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, WGS-84}\n"));
  testing::WriteBytes(dir.File("dem.prj"), "PROJCS[\"stale\"]");
  // This is not const because the same variable takes the second description further down.
  RawDescription d =
      DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.CoordinateSystem);
  EXPECT_EQ(d.CoordinateSystem->Value, "EPSG:32633");
  EXPECT_EQ(d.CoordinateSystem->Source, FactSource::HeaderFile);
  EXPECT_EQ(d.ProjectionBesidePath, dir.File("dem.prj"));
  // The text is kept as well as the path, so a later comparison need not read the file again.
  EXPECT_EQ(d.ProjectionBesideText, "PROJCS[\"stale\"]");
  // The order matters in this comparison: the header is listed before the projection file.
  EXPECT_EQ(d.ReadPaths, std::vector<std::string>({dir.File("dem.hdr"), dir.File("dem.prj")}));

  // Without a system in the header, the ".prj" beside names it.
  testing::WriteBytes(dir.File("dem.hdr"),
                      Header("map info = {UTM, 1, 1, 0, 90, 30, 30, 33, North, Potsdam}\n"));
  // Only the header was rewritten, and "dem.prj" still lies in the directory. "Potsdam" yields no
  // system, so the projection file is used instead of being merely kept for comparison.
  d = DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.CoordinateSystem);
  EXPECT_EQ(d.CoordinateSystem->Source, FactSource::ProjectionFile);
  // With the projection file now the source itself, there is no second system to weigh it against,
  // so the path for that stays empty.
  EXPECT_TRUE(d.ProjectionBesidePath.empty());
}

TEST(EnviHeaderDescriptions, TheNameWithItsExtensionComesFirstAndFactsAreItsOwn) {
  testing::TempDir dir;
  // The size fits the header written last: 16 bytes to skip, then 3 lines x 4 samples x 4 bytes x
  // 2 bands = 96, so 112 in all. The other header would describe 24 bytes of Int16.
  testing::WriteBytes(dir.File("dem.img"), std::string(16 + 3 * 4 * 4 * 2, '\0'));
  testing::WriteBytes(dir.File("dem.hdr"), Header(""));  // ignored: the other comes first
  testing::WriteBytes(dir.File("dem.img.hdr"),
                      "ENVI\nsamples = 4\nlines = 3\nbands = 2\ndata type = 4\ninterleave = bip\n"
                      "header offset = 16\nbyte order = 1\ndata ignore value = -3.4028234664e+038\n");
  const RawDescription d = DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(d.HeaderPath, dir.File("dem.img.hdr"));
  // Order, Skip and Bands are read below without such a check because they are no optionals; they
  // hold a value even when a header is silent.
  ASSERT_TRUE(d.Frame && d.Type && d.NoData);
  EXPECT_EQ(d.Frame->Value.Lines, 3);
  EXPECT_EQ(d.Frame->Value.Columns, 4);
  EXPECT_EQ(d.Type->Value, SampleType::Float32);
  EXPECT_EQ(d.Order.Value, ByteOrder::Big);
  EXPECT_EQ(d.Skip.Value, 16u);
  EXPECT_EQ(d.Bands.Value.Count, 2);
  EXPECT_EQ(d.Bands.Value.Layout, BandLayout::Bip);
  // The header declares two bands and the empty request chooses neither, so the choice is still
  // open. Describing the file reports this and does not fail on it.
  EXPECT_TRUE(d.BandUnpicked());
  // ENVI's text of the lowest float lies a hair beyond it: it means it.
  EXPECT_EQ(d.NoData->Value, -3.4028234663852886e+38);
  // The chosen header has no map info, so the grid has no position, and none is made up for it.
  EXPECT_FALSE(d.Placement);
}

TEST(EnviHeaderDescriptions, WhatCannotBeReadIsRefused) {
  // Some of these entries parse well and fail only against the rest of the facts: cells of 30 by
  // 20 are not square, and 40000 is above 32767, the greatest Int16. A second band doubles the 24
  // bytes needed to 48, which the file does not have.
  const struct {
    const char* entries;
    const char* message;
  } cases[] = {
      {"map info = {UTM, 1, 1, 0, 0, 30, 20, 33, North}\n",
       "line 5: map info gives cells of 30 by 20 (pixel size x and y); an ESRI ASCII grid needs "
       "square cells"},
      {"data ignore value = 40000\n", "line 5: data ignore value 40000 cannot be a sample of type i16"},
      {"map info = {UTM, 1, 1, 0, 0, 30, 30, 33, North, rotation=45}\n", "line 5: map info gives a rotation"},
      // The file is too short for what the header says: its keys are named.
      {"bands = 2\n",
       "is too short: it holds 24 bytes, but a frame of 3 lines x 4 columns of 2-byte samples in 2 "
       "bands needs 48 bytes. Check samples, lines, bands, data type and header offset in header "
       "file"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    // The 24 bytes fit the frame that Header gives, so the entry of the row is the one thing that
    // can cause the refusal.
    testing::WriteBytes(dir.File("dem.img"), std::string(24, '\0'));
    testing::WriteBytes(dir.File("dem.hdr"), Header(c.entries));
    try {
      DescribeRawFile(dir.File("dem.img"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
      ADD_FAILURE() << c.entries << " read";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tarnelo
