// ESRI header files, both forms, and the one-line refusals of bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "errors.h"
#include "esri_header.h"
#include "raw_description.h"
#include "run_settlement.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

// Keys and words are matched in any case, and a blank or a tab may part them. The row sizes agree
// with the frame: 2401 columns x 2 bytes = 4802 for one band, and x 3 bands = 14406 for a whole
// line. The unknown last key is passed over.
TEST(EsriHeaders, BandInterleavedFormInAnyCase) {
  const EsriHeader h = ParseEsriHeader(
      "\xEF\xBB\xBFnrows 1201\r\nNCOLS\t2401\r\n\r\nNBands 3\r\nnbits 16\r\nPIXELTYPE SignedInt\r\n"
      "BYTEORDER M\r\nLAYOUT bsq\r\nSKIPBYTES 512\r\nBANDROWBYTES 4802\r\nTOTALROWBYTES 14406\r\n"
      "BANDGAPBYTES 0\r\nULXMAP -71.99958333333333\r\nULYMAP -32.00041666666667\r\n"
      "XDIM 0.000833333333333333\r\nYDIM 0.000833333333333333\r\nNODATA -9999\r\n"
      "PROJECTION GEOGRAPHIC\r\nSOMETHING else entirely\r\n",
      "dem.hdr");
  // These are optionals that the checks below dereference, so a key that was missed must end the
  // test here.
  ASSERT_TRUE(h.Rows && h.Columns && h.Bands && h.Bits && h.Pixels && h.Order && h.Layout &&
              h.SkipBytes && h.BandRowBytes && h.TotalRowBytes && h.BandGapBytes && h.West &&
              h.North && h.XDim && h.YDim && h.NoData);
  EXPECT_EQ(h.Rows->Value, 1201);
  EXPECT_EQ(h.Rows->Line, 1);
  EXPECT_EQ(h.Columns->Value, 2401);
  EXPECT_EQ(h.Bands->Value, 3);
  // The empty third line is counted, though it holds no key.
  EXPECT_EQ(h.Bands->Line, 4);
  EXPECT_EQ(h.Bits->Value, 16);
  EXPECT_EQ(h.Pixels->Value, PixelType::SignedInt);
  EXPECT_EQ(h.Order->Value, ByteOrder::Big);
  EXPECT_EQ(h.Layout->Value, BandLayout::Bsq);
  EXPECT_EQ(h.SkipBytes->Value, 512u);
  EXPECT_EQ(h.BandRowBytes->Value, 4802u);
  EXPECT_EQ(h.TotalRowBytes->Value, 14406u);
  EXPECT_EQ(h.BandGapBytes->Value, 0u);
  // ULXMAP is the centre of the upper-left cell and is kept as written here. The move by half a
  // cell to the corner is made when the raw file is described.
  EXPECT_EQ(h.West->Value, -71.99958333333333);
  EXPECT_EQ(h.North->Value, -32.00041666666667);
  EXPECT_EQ(h.XDim->Value, 0.000833333333333333);
  EXPECT_EQ(h.NoData->Value, -9999);
  // ULXMAP and ULYMAP give the upper side and cell centres, so there is no south value, and the
  // mark for corners stays off.
  EXPECT_FALSE(h.South || h.Corners);
}

TEST(EsriHeaders, GridFloatForm) {
  const EsriHeader h = ParseEsriHeader(
      "ncols         3601\nnrows         3601\nxllcorner     -106.00016666667\n"
      "yllcenter     36.999833333333\ncellsize      0.00027777777777778\n"
      "NODATA_value  -9999\nbyteorder     LSBFIRST\n",
      "dem.hdr");
  ASSERT_TRUE(h.West && h.South && h.XDim && h.YDim && h.NoData && h.Order);
  EXPECT_EQ(h.Columns->Value, 3601);
  EXPECT_EQ(h.West->Value, -106.00016666667);
  // The value of yllcenter is kept as written, even though the corner key beside it decides how it
  // is taken.
  EXPECT_EQ(h.South->Value, 36.999833333333);
  EXPECT_EQ(h.XDim->Value, 0.00027777777777778);
  // The single cellsize fills both the width and the height of a cell, so later steps need not
  // know which form the header had.
  EXPECT_EQ(h.YDim->Value, 0.00027777777777778);
  EXPECT_TRUE(h.Corners);  // xllcorner makes every side a corner, as GDAL reads it
  EXPECT_EQ(h.NoData->Value, -9999);
  EXPECT_EQ(h.Order->Value, ByteOrder::Little);
  // This form gives the lower side and no NBITS. The width of a sample has to be worked out later
  // from the size of the raw file.
  EXPECT_FALSE(h.North || h.Bits);
}

// Old Mac programs end lines with a lone CR; GDAL's reader takes them, and
// so does a "nan" no-data value, which GDAL writes for float rasters.
TEST(EsriHeaders, LoneCarriageReturnsEndLinesAndNanDeclaresNoVoid) {
  const EsriHeader h =
      ParseEsriHeader("NROWS 2\rNCOLS 3\r\rNBITS 16\r\nBYTEORDER I\rNODATA nan\r", "dem.hdr");
  ASSERT_TRUE(h.Rows && h.Columns && h.Bits && h.Order);
  EXPECT_EQ(h.Columns->Value, 3);
  EXPECT_EQ(h.Columns->Line, 2);
  EXPECT_EQ(h.Bits->Line, 4);
  EXPECT_EQ(h.Order->Line, 5);
  EXPECT_FALSE(h.NoData);
  try {
    ParseEsriHeader("NROWS 2\rNCOLS x\r", "dem.hdr");
    ADD_FAILURE();
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "header file \"dem.hdr\", line 2: NCOLS \"x\" is not a whole number");
  }
}

TEST(EsriHeaders, BadValuesAreNamedWithTheirLineAndKey) {
  const struct {
    const char* text;
    // The message quotes the key as the header spells it, so "ncols" stays in lower case.
    // 2147483648 is one above the greatest 32-bit count, 1e400 is beyond a double, and a key
    // without a value is quoted as empty. The literal with the control byte is split in two
    // because a hex escape would otherwise take in the 2 after it.
    const char* message;
  } cases[] = {
      {"NROWS abc\nNCOLS 3\n", "header file \"dem.hdr\", line 1: NROWS \"abc\" is not a whole number"},
      {"NROWS 2\nncols -3\n", "header file \"dem.hdr\", line 2: ncols \"-3\" is negative"},
      {"NROWS 2\nNCOLS 3.5\n", "line 2: NCOLS \"3.5\" is not a whole number"},
      {"NROWS 0\nNCOLS 3\n", "line 1: NROWS \"0\" is out of range (1 to 2147483647)"},
      {"NROWS 2147483648\nNCOLS 3\n", "line 1: NROWS \"2147483648\" is out of range"},
      {"NROWS 2\nNCOLS 3\nSKIPBYTES 99999999999999999999\n", "line 3: SKIPBYTES \"99999999999999999999\" is out of range"},
      {"NROWS 2\nNCOLS 3\nNBITS 12\n", "line 3: NBITS \"12\" is not 8, 16, 32 or 64"},
      {"NROWS 2\nNCOLS 3\nBYTEORDER X\n", "line 3: BYTEORDER \"X\" is not I, M, LSBFIRST or MSBFIRST"},
      {"NROWS 2\nNCOLS 3\nLAYOUT BIT\n", "line 3: LAYOUT \"BIT\" is not BIL, BIP or BSQ"},
      {"NROWS 2\nNCOLS 3\nPIXELTYPE COMPLEX\n", "PIXELTYPE \"COMPLEX\" is not SIGNEDINT, UNSIGNEDINT or FLOAT"},
      {"NROWS 2\nNCOLS 3\nULXMAP 1e400\n", "line 3: ULXMAP \"1e400\" is not a number"},
      {"NROWS 2\nNCOLS 3\nNODATA\n", "line 3: NODATA \"\" is not a number"},
      {"NROWS 2\nNCOLS 3\nXDIM 1\x01" "2\n", "line 3: XDIM \"1?2\" is not a number"},
      {"NROWS 2\n", "header file \"dem.hdr\" has no NCOLS"},
      {"", "header file \"dem.hdr\" has no NROWS"},
  };
  for (const auto& c : cases) {
    try {
      ParseEsriHeader(c.text, "dem.hdr");
      // No exception was thrown, so the bad text was accepted. This records the failure and lets
      // the remaining rows run.
      ADD_FAILURE() << c.text << " read";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      // The control byte in the XDIM row has to show as a question mark, and no message may run
      // over a second line.
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
  }
}

TEST(EsriHeaders, AnEnviHeaderIsToldApart) {
  // The word may be in any case and may have a byte order mark and blanks around it. The entries
  // after it are not looked at, so "envi" alone is enough.
  for (const char* text : {"ENVI\nsamples = 3\n", "envi\r\n", "\xEF\xBB\xBF  ENVI  \n"}) {
    EXPECT_TRUE(IsEnviHeader(text)) << text;
  }
  // The word has to stand alone, so "ENVIRONMENT" does not count, and it has to be on the first
  // line, so a line break before it rules it out.
  for (const char* text : {"NROWS 3\n", "", "ENVIRONMENT 1\n", "\nENVI\n"}) {
    EXPECT_FALSE(IsEnviHeader(text)) << text;
  }
}

// A raw file with a header file beside it, described: each fact from the
// header, or, where the header is silent, as GDAL reads it (and so marked).
struct HeaderCase {
  const char* name;
  const char* header;
  // The frame has 3 x 4 = 12 samples, so when a header gives neither NBITS nor PIXELTYPE, 12 bytes
  // mean a width of 1, 24 mean 2 and 48 mean 4.
  std::size_t rawBytes;
  SampleType type;
  // True when the header leaves part of the type open. NBITS 16 without PIXELTYPE is one such
  // case, even though its width is stated.
  bool typeAssumed;
  ByteOrder order;
  // True when there is no BYTEORDER; the order expected in those rows is big-endian.
  bool orderAssumed;
  // The ending can decide the type: NBITS 32 alone gives UInt32 beside "dem.bil" but Float32
  // beside "dem.flt".
  const char* rawName = "dem.bil";
};

TEST(EsriHeaderDescriptions, TakeEachFactOrGdalsReading) {
  // Without PIXELTYPE, a negative NODATA makes integers signed, since an unsigned sample could not
  // hold it. SignedWithoutNbitsAreBytes needs 12 bytes but has a file of 48, so a raw file longer
  // than its frame is accepted.
  const HeaderCase cases[] = {
      {"Complete", "NROWS 3\nNCOLS 4\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER I\n", 24,
       SampleType::Int16, false, ByteOrder::Little, false},
      {"WidthFromTheSizeOfOneByte", "NROWS 3\nNCOLS 4\n", 12, SampleType::UInt8, true,
       ByteOrder::Big, true},
      {"WidthFromTheSizeOfTwoBytes", "NROWS 3\nNCOLS 4\nBYTEORDER M\n", 24, SampleType::UInt16,
       true, ByteOrder::Big, false},
      {"WidthFromTheSizeOfFourBytesIsFloat", "NROWS 3\nNCOLS 4\n", 48, SampleType::Float32, true,
       ByteOrder::Big, true},
      {"SixteenBitsWithANegativeVoidAreSigned", "NROWS 3\nNCOLS 4\nNBITS 16\nNODATA -9999\n", 24,
       SampleType::Int16, true, ByteOrder::Big, true},
      {"SixteenBitsDeclaredUnsignedStaySo",
       "NROWS 3\nNCOLS 4\nNBITS 16\nPIXELTYPE UNSIGNEDINT\nNODATA 65535\n", 24, SampleType::UInt16,
       false, ByteOrder::Big, true},
      {"ThirtyTwoBitsUnsigned", "NROWS 3\nNCOLS 4\nNBITS 32\n", 48, SampleType::UInt32, true,
       ByteOrder::Big, true},
      {"DoubleFloats", "NROWS 3\nNCOLS 4\nNBITS 64\nPIXELTYPE FLOAT\nBYTEORDER I\n", 96,
       SampleType::Float64, false, ByteOrder::Little, false},
      {"GridFloat", "ncols 4\nnrows 3\nxllcorner 1\nyllcorner 2\ncellsize 0.5\nbyteorder LSBFIRST\n",
       48, SampleType::Float32, true, ByteOrder::Little, false},
      // Placement keys of either form say nothing of the samples.
      {"IntegersPlacedByGridFloatKeys",
       "NROWS 3\nNCOLS 4\nNBITS 32\nPIXELTYPE SIGNEDINT\nBYTEORDER I\nXLLCORNER 10\n"
       "YLLCORNER 20\nCELLSIZE 1\n",
       48, SampleType::Int32, false, ByteOrder::Little, false},
      {"BytesPlacedByGridFloatKeys", "NROWS 3\nNCOLS 4\nNBITS 8\nXLLCENTER 1\nYLLCENTER 1\n", 12,
       SampleType::UInt8, true, ByteOrder::Big, true},
      // PIXELTYPE without NBITS: bytes, or 32-bit floats, whatever the size.
      {"SignedWithoutNbitsAreBytes", "NROWS 3\nNCOLS 4\nPIXELTYPE SIGNEDINT\n", 48,
       SampleType::Int8, true, ByteOrder::Big, true},
      {"FloatWithoutNbitsIsFloat32", "NROWS 3\nNCOLS 4\nPIXELTYPE FLOAT\n", 48, SampleType::Float32,
       true, ByteOrder::Big, true},
      {"FltWithThirtyTwoBitsIsFloat", "NROWS 3\nNCOLS 4\nNBITS 32\n", 48, SampleType::Float32, true,
       ByteOrder::Big, true, "dem.flt"},
      {"ThirtyTwoBitsWithANegativeVoidAreSigned", "NROWS 3\nNCOLS 4\nNBITS 32\nNODATA -9999\n",
       48, SampleType::Int32, true, ByteOrder::Big, true},
      {"BytesWithANegativeVoidAreSigned", "NROWS 3\nNCOLS 4\nNBITS 8\nNODATA -1\n", 12,
       SampleType::Int8, true, ByteOrder::Big, true},
  };
  for (const HeaderCase& c : cases) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File(c.rawName), std::string(c.rawBytes, '\0'));
    // The header keeps the name "dem.hdr" whatever the ending of the raw file, so it is found by
    // the name without the extension.
    testing::WriteBytes(dir.File("dem.hdr"), c.header);
    const RawDescription d =
        DescribeRawFile(dir.File(c.rawName), {}, FrameSizeFileAbsence::OnlyWhenMissing);
    // The row's name is added to the checks because the loop sets no trace, and without it a
    // failure would not tell which header caused it.
    ASSERT_TRUE(d.Frame && d.Type) << c.name;
    EXPECT_EQ(d.Frame->Value.Lines, 3) << c.name;
    EXPECT_EQ(d.Frame->Value.Columns, 4) << c.name;
    EXPECT_EQ(d.Frame->Source, FactSource::HeaderFile) << c.name;
    EXPECT_EQ(d.Type->Value, c.type) << c.name;
    // The value alone does not show whether the header said it or it was filled in, so the flag is
    // checked beside it.
    EXPECT_EQ(d.Type->Assumed, c.typeAssumed) << c.name;
    EXPECT_EQ(d.Order.Value, c.order) << c.name;
    EXPECT_EQ(d.Order.Assumed, c.orderAssumed) << c.name;
    EXPECT_EQ(d.HeaderPath, dir.File("dem.hdr")) << c.name;
  }
}

// Upper-left cell centres become the lower-left corner; a GridFloat centre
// half a cell inside it; a ".prj" beside gives the coordinate system.
TEST(EsriHeaderDescriptions, PlaceTheGrid) {
  // One directory serves the whole test, and the steps build on each other: "dem.prj" stays beside
  // the raw file throughout, while the header is replaced before each new description.
  testing::TempDir dir;
  testing::WriteBytes(dir.File("dem.bil"), std::string(24, '\0'));
  testing::WriteBytes(dir.File("dem.hdr"),
                      "NROWS 3\nNCOLS 4\nNBITS 16\nULXMAP 100\nULYMAP 200\nXDIM 2\nYDIM 2\n");
  testing::WriteBytes(dir.File("dem.prj"), "PROJCS[\"x\"]");
  RawDescription d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement && d.CoordinateSystem);
  // The centre 100 less half a cell of 2 gives 99. The top edge is 200 + 1 = 201, and 3 lines of 2
  // below it lies the south edge at 195.
  EXPECT_EQ(d.Placement->Value.West, 99);
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 195);
  EXPECT_EQ(d.Placement->Value.CellWidth, 2);
  EXPECT_EQ(d.CoordinateSystem->Value, "PROJCS[\"x\"]");
  EXPECT_EQ(d.CoordinateSystem->Source, FactSource::ProjectionFile);

  testing::WriteBytes(dir.File("dem.hdr"),
                      "ncols 4\nnrows 3\nxllcenter 10\nyllcorner 20\ncellsize 0.5\n");
  // The new size is 12 samples x 4 bytes. The headers below without NBITS get their sample width
  // from it, so it must stay in step with their frame.
  testing::WriteBytes(dir.File("dem.bil"), std::string(48, '\0'));
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // As GDAL reads it: a corner key makes every key a corner.
  EXPECT_EQ(d.Placement->Value.West, 10);
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 20);

  testing::WriteBytes(dir.File("dem.hdr"),
                      "ncols 4\nnrows 3\nxllcenter 10\nyllcenter 20\ncellsize 0.5\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // With centre keys on both sides, half a cell of 0.5 is taken off: 10 - 0.25 = 9.75 to the west
  // and 20 - 0.25 = 19.75 to the south.
  EXPECT_EQ(d.Placement->Value.West, 9.75);
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 19.75);

  // CELLSIZE sizes the cells of ULXMAP and ULYMAP too.
  testing::WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nULXMAP 100\nULYMAP 200\nCELLSIZE 2\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // These are the same numbers as for the first header, where XDIM and YDIM gave the cell size of
  // 2.
  EXPECT_EQ(d.Placement->Value.West, 99);
  EXPECT_EQ(d.Placement->Value.South(d.Frame->Value.Lines), 195);
  EXPECT_EQ(d.Placement->Value.CellWidth, 2);

  // Sides GDAL writes for a degree grid, units in the last place apart, are
  // square; the written size is the width.
  testing::WriteBytes(dir.File("dem.hdr"),
                      "NROWS 3\nNCOLS 4\nULXMAP 10\nULYMAP 50\nXDIM 0.008333333333333337\n"
                      "YDIM 0.008333333333333333\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  // XDIM is the larger of the two by a few units in the last place, and it has to come through
  // exactly, neither rounded nor averaged with YDIM.
  EXPECT_EQ(d.Placement->Value.CellWidth, 0.008333333333333337);
  EXPECT_TRUE(d.Placement->Value.SquareCells());
  EXPECT_EQ(d.PlacementCells, "");

  // Beyond that, the user's cell size wins, with a warning of the far edges.
  testing::WriteBytes(dir.File("dem.hdr"),
                      "NROWS 3\nNCOLS 4\nULXMAP 10\nULYMAP 50\nXDIM 2\nYDIM 2.5\n");
  RawFileRequest sized;
  // The cell size in the request is what lets cells of 2 by 2.5 through. Uneven cells without it
  // are refused, as the refusal test below shows.
  sized.CellSize = 2;
  d = DescribeRawFile(dir.File("dem.bil"), sized, FrameSizeFileAbsence::OnlyWhenMissing);
  ASSERT_TRUE(d.Placement);
  RunRequest request;
  // The settlement gets the same raw request as the description, so both work with the user's cell
  // size.
  request.Raw = sized;
  ConversionParameters p;
  // SettleRun returns the warnings and writes the placement that will be used into p, which is
  // checked below.
  const SettledFacts settled = SettleRun(d, request, p);
  // The first warning is indexed next, so an empty list has to end the test here.
  ASSERT_EQ(settled.Warnings.size(), 1u);
  // Across, 4 columns x 2 is 8 with either size, so the east edge moves by 0. Upwards, 3 lines x 2
  // = 6 replaces 3 x 2.5 = 7.5, so the north edge drops by 1.5 above a south edge that stays at 50
  // + 1.25 - 7.5 = 43.75.
  EXPECT_NE(settled.Warnings[0].find("gives cells of 2 by 2.5 (XDIM, YDIM or CELLSIZE); with the "
                                     "cell size 2 given, the grid's east edge moves by 0 and its "
                                     "north edge by -1.5"),
            std::string::npos)
      << settled.Warnings[0];
  // The south edge stays where the file's cells put it.
  EXPECT_EQ(p.YllCorner(), 50 + 1.25 - 3 * 2.5);

  // A header that gives the frame makes any ".txt" beside irrelevant.
  testing::WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nNBITS 32\n");
  testing::WriteBytes(dir.File("dem.txt"), "notes on this survey\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(d.Frame->Value.Lines, 3);
  // The list shows that "dem.txt" was not read at all, which is more than its text having no
  // effect.
  EXPECT_EQ(d.ReadPaths, std::vector<std::string>({dir.File("dem.hdr"), dir.File("dem.prj")}));
  // The notes are removed so that the steps after this one do not have them beside the raw file.
  std::remove(dir.File("dem.txt").c_str());

  // Without ULXMAP and ULYMAP the header places nothing; what the user says
  // wins over the header.
  testing::WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nNBITS 32\nPIXELTYPE FLOAT\n");
  RawFileRequest given;
  given.Type = SampleType::Int32;
  // Lines come first, so this is 4 lines by 3 columns against the header's 3 by 4. Both have 12
  // samples, and at 4 bytes each they fill the same 48 bytes, so the size of the file cannot
  // decide between them.
  given.Frame = FrameSize{4, 3};
  d = DescribeRawFile(dir.File("dem.bil"), given, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_FALSE(d.Placement);
  EXPECT_EQ(d.Type->Value, SampleType::Int32);
  // The source is recorded with the value, so later steps can tell a fact the user gave from one
  // the header gave.
  EXPECT_EQ(d.Type->Source, FactSource::Option);
  EXPECT_EQ(d.Frame->Value.Lines, 4);

  // An ENVI header is no ESRI one.
  testing::WriteBytes(dir.File("dem.hdr"), "ENVI\nsamples = 4\nlines = 3\ndata type = 1\n");
  d = DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
  // The file has the same name and ending as before, so it is the first line of its text that
  // decides which kind of header it is.
  EXPECT_EQ(d.Kind, "ENVI raster with header file");
}

TEST(EsriHeaderDescriptions, WhatCannotBeReadIsRefused) {
  // Most of these headers parse and fail when their facts are put together. TOTALROWBYTES must
  // cover a whole line: 4 samples x 1 byte x 3 bands = 12, so 4 is too small, and 4 x 2 = 8 for
  // one band does not match 10. A size of 100 bytes is no whole multiple of 12 samples, so it
  // gives no width.
  const struct {
    const char* header;
    std::size_t rawBytes;
    const char* frameSizeFile;  // null: none
    const char* message;
  } cases[] = {
      {"NROWS 3\nNCOLS 4\nNBANDS 3\nNBITS 8\nTOTALROWBYTES 4\n", 36, nullptr,
       "line 5: TOTALROWBYTES is 4, but lines of 4 samples of u8 in 3 bands (BIL) take 12 bytes"},
      {"NROWS 3\nNCOLS 4\nNBITS 16\nTOTALROWBYTES 10\n", 30, nullptr,
       "line 4: TOTALROWBYTES is 10, but lines of 4 samples of u16 take 8 bytes"},
      {"NROWS 3\nNCOLS 4\nULXMAP 1\nULYMAP 1\nXDIM 1\nYDIM 2\n", 24, nullptr,
       "gives cells of 1 by 2 (XDIM, YDIM or CELLSIZE); an ESRI ASCII grid needs square cells"},
      {"NROWS 3\nNCOLS 4\nNBITS 16\nPIXELTYPE FLOAT\n", 24, nullptr,
       "gives NBITS 16 with PIXELTYPE FLOAT; floats take 32 or 64 bits"},
      {"NROWS 3\nNCOLS 4\n", 100, nullptr,
       "gives no NBITS, and the file's size fits no sample width (100 bytes for 12 samples)"},
      {"NROWS 3\nNCOLS 4\nNBITS 8\nPIXELTYPE UNSIGNEDINT\nNODATA -1\n", 12, nullptr,
       "line 5: NODATA -1 cannot be a sample of type u8"},
      {"NROWS 3\nNCOLS 4\nNBITS 64\n", 96, nullptr, "line 3: NBITS 64 holds only floats"},
      {"NROWS x\n", 12, nullptr, "line 1: NROWS \"x\" is not a whole number"},
      // The size's width counts the header bytes in, as GDAL's does: 2
      // bytes, for which the file is then too short.
      {"NROWS 3\nNCOLS 4\nSKIPBYTES 12\n", 24, nullptr,
       "holds 24 bytes, but a frame of 3 lines x 4 columns of 2-byte samples after 12 header bytes "
       "needs 36 bytes. Check NROWS, NCOLS, NBANDS, NBITS, PIXELTYPE and SKIPBYTES in header file"},
      // A slip in a key is pointed at.
      {"NROWS 3\nNCOL 4\nNBITS 8\n", 12, nullptr,
       "has no NCOLS (is \"NCOL\" on line 2 meant?)"},
      {"NROWS: 3\nNCOLS 4\nNBITS 8\n", 12, nullptr,
       "has no NROWS (is \"NROWS:\" on line 1 meant?)"},
  };
  for (const auto& c : cases) {
    // A new directory for each row keeps a header or raw file of an earlier row from being read in
    // its place.
    testing::TempDir dir;
    testing::WriteBytes(dir.File("dem.bil"), std::string(c.rawBytes, '\0'));
    testing::WriteBytes(dir.File("dem.hdr"), c.header);
    if (c.frameSizeFile) testing::WriteBytes(dir.File("dem.txt"), c.frameSizeFile);
    try {
      DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
      ADD_FAILURE() << c.header << " read";
    } catch (const ConversionError& error) {
      // The rows give only the telling part of each message, since the full text can also hold the
      // path of the temporary directory, which changes from run to run.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tarnelo
