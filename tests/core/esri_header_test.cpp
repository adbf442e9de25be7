// ESRI header files, both forms, and the one-line refusals of bad ones.
#include <gtest/gtest.h>

#include <string>

#include "errors.h"
#include "esri_header.h"

namespace tarnelo {
namespace {

TEST(EsriHeaders, BandInterleavedFormInAnyCase) {
  const EsriHeader h = ParseEsriHeader(
      "\xEF\xBB\xBFnrows 1201\r\nNCOLS\t2401\r\n\r\nNBands 3\r\nnbits 16\r\nPIXELTYPE SignedInt\r\n"
      "BYTEORDER M\r\nLAYOUT bsq\r\nSKIPBYTES 512\r\nBANDROWBYTES 4802\r\nTOTALROWBYTES 14406\r\n"
      "BANDGAPBYTES 0\r\nULXMAP -71.99958333333333\r\nULYMAP -32.00041666666667\r\n"
      "XDIM 0.000833333333333333\r\nYDIM 0.000833333333333333\r\nNODATA -9999\r\n"
      "PROJECTION GEOGRAPHIC\r\nSOMETHING else entirely\r\n",
      "dem.hdr");
  ASSERT_TRUE(h.Rows && h.Columns && h.Bands && h.Bits && h.Pixels && h.Order && h.Layout &&
              h.SkipBytes && h.BandRowBytes && h.TotalRowBytes && h.BandGapBytes && h.UlxMap &&
              h.UlyMap && h.XDim && h.YDim && h.NoData);
  EXPECT_EQ(h.Rows->Value, 1201);
  EXPECT_EQ(h.Rows->Line, 1);
  EXPECT_EQ(h.Columns->Value, 2401);
  EXPECT_EQ(h.Bands->Value, 3);
  EXPECT_EQ(h.Bands->Line, 4);
  EXPECT_EQ(h.Bits->Value, 16);
  EXPECT_EQ(h.Pixels->Value, PixelType::SignedInt);
  EXPECT_EQ(h.Order->Value, ByteOrder::Big);
  EXPECT_EQ(h.Layout->Value, BandLayout::Bsq);
  EXPECT_EQ(h.SkipBytes->Value, 512u);
  EXPECT_EQ(h.BandRowBytes->Value, 4802u);
  EXPECT_EQ(h.TotalRowBytes->Value, 14406u);
  EXPECT_EQ(h.BandGapBytes->Value, 0u);
  EXPECT_EQ(h.UlxMap->Value, -71.99958333333333);
  EXPECT_EQ(h.UlyMap->Value, -32.00041666666667);
  EXPECT_EQ(h.XDim->Value, 0.000833333333333333);
  EXPECT_EQ(h.NoData->Value, -9999);
  EXPECT_FALSE(h.CellSize || h.XllCorner || h.YllCenter);
}

TEST(EsriHeaders, GridFloatForm) {
  const EsriHeader h = ParseEsriHeader(
      "ncols         3601\nnrows         3601\nxllcorner     -106.00016666667\n"
      "yllcenter     36.999833333333\ncellsize      0.00027777777777778\n"
      "NODATA_value  -9999\nbyteorder     LSBFIRST\n",
      "dem.hdr");
  ASSERT_TRUE(h.XllCorner && h.YllCenter && h.CellSize && h.NoData && h.Order);
  EXPECT_EQ(h.Columns->Value, 3601);
  EXPECT_EQ(h.XllCorner->Value, -106.00016666667);
  EXPECT_EQ(h.YllCenter->Value, 36.999833333333);
  EXPECT_EQ(h.CellSize->Value, 0.00027777777777778);
  EXPECT_EQ(h.NoData->Value, -9999);
  EXPECT_EQ(h.Order->Value, ByteOrder::Little);
  EXPECT_FALSE(h.XllCenter || h.YllCorner || h.Bits);
}

TEST(EsriHeaders, BadValuesAreNamedWithTheirLineAndKey) {
  const struct {
    const char* text;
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
      {"NROWS 2\nNCOLS 3\nXDIM 1\r2\n", "line 3: XDIM \"1?2\" is not a number"},
      {"NROWS 2\n", "header file \"dem.hdr\" has no NCOLS"},
      {"", "header file \"dem.hdr\" has no NROWS"},
  };
  for (const auto& c : cases) {
    try {
      ParseEsriHeader(c.text, "dem.hdr");
      ADD_FAILURE() << c.text << " read";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
  }
}

TEST(EsriHeaders, AnEnviHeaderIsToldApart) {
  for (const char* text : {"ENVI\nsamples = 3\n", "envi\r\n", "\xEF\xBB\xBF  ENVI  \n"}) {
    EXPECT_TRUE(IsEnviHeader(text)) << text;
  }
  for (const char* text : {"NROWS 3\n", "", "ENVIRONMENT 1\n", "\nENVI\n"}) {
    EXPECT_FALSE(IsEnviHeader(text)) << text;
  }
}

}  // namespace
}  // namespace tarnelo
